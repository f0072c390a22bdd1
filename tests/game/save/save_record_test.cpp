/*
 * Checks the bytes of a save record in memory, without files. WriteSaveRecord turns a SaveData
 * into bytes, and ReadSaveRecord turns them back or throws a SaveRecordError that carries the
 * offset of the trouble. The writer is held to fixed offsets, while Message builds the same layout
 * piece by piece to give the reader forms that the writer does not make. Offsets behind the
 * library name shift by N, the size of that name with its length prefix, so many tests compute N
 * or fix the name.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "game/save/save_record_layout.h"
#include "game/save/save_record_reader.h"
#include "game/save/save_record_writer.h"

using namespace Keltrona::SaveLoad;

namespace {

// Shifting the bytes together gives the same result on any host byte order. Each byte is widened
// to unsigned first, since moving 0x80 up by 24 bits would not fit a signed int.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

// The integers all differ, so two swapped fields would be noticed. The value 0x80000001 sets the
// highest and the lowest bit, which shows up mistakes in byte order and sign.
SaveData EveryFieldSet() {
  SaveData d;
  d.money = 123456789;
  d.levelCount = 42;
  d.lastLevelIndex = 7;
  d.unlockProgress = 60;
  d.inUseHatIndex = 3;
  d.unlockHatInfos = static_cast<int32_t>(0x80000001u);
  d.mute = true;
  d.haptic = true;
  return d;
}

// Assembles messages record by record, for files the writer would never make.
class Message {
 public:
  Message& Byte(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Message& Int32(int32_t v) {
    // Writes the lowest byte first. The cast to unsigned makes negative values well defined: -1
    // becomes four bytes of 0xFF.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Message& String(const std::string& s) {
    Byte(static_cast<uint8_t>(s.size()));  // every name here is shorter than 128
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // Type 0, the root id, -1 and then version 1.0 as two integers, 17 bytes in all. The root id
  // must equal the id given to Object, and both default to 1.
  Message& Header(int32_t root = 1) { return Byte(0).Int32(root).Int32(-1).Int32(1).Int32(0); }
  Message& Library(int32_t id, const std::string& name) { return Byte(12).Int32(id).String(name); }
  // The SaveData class record with the given member order (indices into the layout) and values.
  Message& Object(const std::vector<size_t>& order, const SaveData& d, int32_t id = 1, int32_t library = 2) {
    // Type 5, then id, class name and member count. All names come next, then all kinds, all types
    // and the library id, and only then the values; each list follows the same member order.
    Byte(5).Int32(id).String("SaveData").Int32(static_cast<int32_t>(order.size()));
    for (size_t m : order) String(std::string(SaveRecordLayout::kMembers[m].name));
    // Kind 0 marks a primitive member, the only kind the reader accepts here.
    for (size_t i = 0; i < order.size(); ++i) Byte(0);
    for (size_t m : order) Byte(SaveRecordLayout::kMembers[m].type);
    Int32(library);
    for (size_t m : order) {
      const int32_t v = SaveRecordLayout::GetMember(d, m);
      // A boolean takes one byte and an integer four, so a wrong choice would shift every value
      // after it.
      if (SaveRecordLayout::kMembers[m].type == SaveRecordLayout::kBoolean) {
        Byte(static_cast<uint8_t>(v));
      } else {
        Int32(v);
      }
    }
    return *this;
  }
  Message& End() { return Byte(11); }

  std::vector<uint8_t> bytes;
};

const std::vector<size_t> kDeclaredOrder{0, 1, 2, 3, 4, 5, 6, 7};

TEST(SaveRecordWriterTest, LaysOutTheRecordsByteForByte) {
  const SaveData d = EveryFieldSet();
  const std::vector<uint8_t> b = WriteSaveRecord(d);
  const std::string_view library = SaveRecordLayout::kLibraryName;
  // From 128 on the length prefix takes two bytes, and the 1 in N below would be wrong.
  ASSERT_LT(library.size(), 128u);
  const size_t N = 1 + library.size();
  // The sum is 17 for the header, 5 for library type and id, 18 for the start of the class, 88 for
  // names, 16 for kinds and types, 4 for the library id, 26 for values and 1 for the end.
  ASSERT_EQ(b.size(), 175 + N);

  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(Int32At(b, 1), 1);
  EXPECT_EQ(Int32At(b, 5), -1);
  EXPECT_EQ(Int32At(b, 9), 1);
  EXPECT_EQ(Int32At(b, 13), 0);
  EXPECT_EQ(b[17], 12);
  EXPECT_EQ(Int32At(b, 18), 2);
  EXPECT_EQ(b[22], library.size());
  EXPECT_EQ(std::string(b.begin() + 23, b.begin() + 22 + N), library);
  EXPECT_EQ(b[22 + N], 5);
  EXPECT_EQ(Int32At(b, 23 + N), 1);
  EXPECT_EQ(b[27 + N], 8);
  EXPECT_EQ(std::string(b.begin() + 28 + N, b.begin() + 36 + N), "SaveData");
  EXPECT_EQ(Int32At(b, 36 + N), 8);
  // Walks the names one by one, each a length byte and its letters: 6 for "money", 11 for
  // "levelCount", and so on up to 88.
  size_t at = 40 + N;
  for (const char* name : {"money", "levelCount", "lastLevelIndex", "unlockProgress", "inUseHatIndex", "unlockHatInfos",
                           "mute", "haptic"}) {
    const std::string expected(name);
    // A wrong length would misplace every later name, so the test stops here.
    ASSERT_EQ(b[at], expected.size()) << name;
    EXPECT_EQ(std::string(b.begin() + at + 1, b.begin() + at + 1 + expected.size()), expected);
    at += 1 + expected.size();
  }
  EXPECT_EQ(at, 128 + N) << "the eight names take 88 bytes";
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 128 + N, b.begin() + 136 + N), std::vector<uint8_t>(8, 0));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 136 + N, b.begin() + 144 + N), (std::vector<uint8_t>{8, 8, 8, 8, 8, 8, 1, 1}));
  // The class refers back to the library by the id that stands at byte 18.
  EXPECT_EQ(Int32At(b, 144 + N), 2);
  EXPECT_EQ(Int32At(b, 148 + N), 123456789);
  EXPECT_EQ(Int32At(b, 152 + N), 42);
  EXPECT_EQ(Int32At(b, 156 + N), 7);
  EXPECT_EQ(Int32At(b, 160 + N), 60);
  EXPECT_EQ(Int32At(b, 164 + N), 3);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 168 + N, b.begin() + 172 + N), (std::vector<uint8_t>{0x01, 0, 0, 0x80}))
      << "little-endian";
  EXPECT_EQ(b[172 + N], 1);
  EXPECT_EQ(b[173 + N], 1);
  EXPECT_EQ(b[174 + N], 11);

  // The same bytes, assembled record by record from the layout.
  const std::vector<uint8_t> assembled =
      Message().Header().Library(2, std::string(library)).Object(kDeclaredOrder, d).End().bytes;
  EXPECT_EQ(b, assembled);
}

TEST(SaveRecordWriterTest, ALongLibraryNameTakesATwoByteLengthPrefix) {
  // Lengths up to 127 fit in one prefix byte; 130 is just beyond that.
  const std::string library(130, 'k');
  const std::vector<uint8_t> b = WriteSaveRecord(EveryFieldSet(), library);
  const size_t N = 2 + library.size();
  ASSERT_EQ(b.size(), 175 + N);
  EXPECT_EQ(b[22], 0x82);  // 130 = 0b1'0000010: low seven bits first, high bit set
  EXPECT_EQ(b[23], 0x01);
  EXPECT_EQ(b[22 + N], 5);
  EXPECT_EQ(ReadSaveRecord(b), EveryFieldSet());
}

TEST(SaveRecordReaderTest, RoundTrips) {
  // Covers both ends of the integer range and negative values; the fields not set here keep their
  // defaults.
  SaveData extremes;
  extremes.money = INT32_MAX;
  extremes.levelCount = INT32_MIN;
  extremes.lastLevelIndex = -1;
  extremes.unlockHatInfos = -1;
  extremes.haptic = true;
  for (const SaveData& d : {SaveData{}, EveryFieldSet(), extremes}) {
    EXPECT_EQ(ReadSaveRecord(WriteSaveRecord(d)), d);
    EXPECT_EQ(ReadSaveRecord(WriteSaveRecord(d, "Any.Other.Module, Version=3.1.0.0")), d);
  }
}

TEST(SaveRecordReaderTest, FindsTheMembersByNameInAnyOrderAndAcceptsAnyLibrary) {
  const SaveData d = EveryFieldSet();
  // Root id 7 and library id 40 show that ids are matched with each other, not fixed at 1 and 2.
  // The library name may even be empty.
  const std::vector<uint8_t> reversed =
      Message().Header(7).Library(40, "").Object({7, 6, 5, 4, 3, 2, 1, 0}, d, 7, 40).End().bytes;
  EXPECT_EQ(ReadSaveRecord(reversed), d);
  // The object belongs to library 2, the second one declared, so the reader must remember more
  // than the first.
  const std::vector<uint8_t> twoLibraries =
      Message().Header().Library(3, "Unrelated").Library(2, "Game").Object(kDeclaredOrder, d).End().bytes;
  EXPECT_EQ(ReadSaveRecord(twoLibraries), d);
}

TEST(SaveRecordReaderTest, NeverReadsPastAnyCut) {
  const std::vector<uint8_t> whole = WriteSaveRecord(EveryFieldSet());
  for (size_t length = 0; length < whole.size(); ++length) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    try {
      ReadSaveRecord(cut);
      ADD_FAILURE() << "a file cut to " << length << " bytes was read";
    } catch (const SaveRecordError& e) {
      // The offset may equal the length, when a value should start exactly at the cut, but must
      // never lie beyond it.
      EXPECT_LE(e.Offset(), length) << e.what();
    }
  }
}

// A valid file with the short library name "Lib" (N = 4), so the offsets below are fixed.
std::vector<uint8_t> ValidFile() { return WriteSaveRecord(EveryFieldSet(), "Lib"); }

// Overwrites single bytes without changing the length, so every offset keeps its meaning.
std::vector<uint8_t> Patched(std::initializer_list<std::pair<size_t, uint8_t>> patches) {
  std::vector<uint8_t> b = ValidFile();
  for (auto [at, value] : patches) b[at] = value;
  return b;
}

TEST(SaveRecordReaderTest, RejectsAnythingElseSayingWhereAndWhy) {
  // The cases need this base: 175 + 4 = 179 bytes, readable as it stands. Otherwise a case could
  // be refused for a reason other than its patch.
  ASSERT_EQ(ValidFile().size(), 179u);
  ASSERT_EQ(ReadSaveRecord(ValidFile()), EveryFieldSet());
  std::vector<uint8_t> trailing = ValidFile();
  trailing.push_back(0);
  const SaveData d = EveryFieldSet();
  std::vector<size_t> duplicate = kDeclaredOrder;
  // The list still has eight entries, so the member count passes and the repeated name is what
  // gets refused. The names start at 44 and "money" takes 6 bytes, so the second one is at 50.
  duplicate[1] = 0;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // Where the faulty item starts, which need not be the patched byte. Changing byte 39, the last
    // letter of the class name, is reported at 31, where the name's length prefix stands.
    size_t offset;
    // Only a part of the message, so the rest of the wording may change freely.
    const char* says;
  };
  const std::vector<Case> cases{
      {"empty", {}, 0, "the data is empty"},
      {"another first record", Patched({{0, 12}}), 0, "type 12 (binary library), not a serialization header"},
      {"another version", Patched({{9, 2}}), 9, "format version 2.0, expected 1.0"},
      {"an array after the header", Patched({{17, 7}}), 17, "record of type 7 (binary array)"},
      {"a record type nobody knows", Patched({{17, 200}}), 17, "type 200 (unknown)"},
      {"a library id that is not positive", Patched({{18, 0xFF}, {19, 0xFF}, {20, 0xFF}, {21, 0xFF}}), 18,
       "library id -1 is not positive"},
      {"a library name running past the end", Patched({{22, 0xFF}}), 22, "but only"},
      {"an object that is not the root", Patched({{27, 5}}), 27, "the object's id is 5"},
      {"a class name running past the end", Patched({{31, 0xFF}}), 31, "the class name is said to be"},
      {"another class", Patched({{39, 'b'}}), 31, "of class 'SaveDatb', not 'SaveData'"},
      {"seven members", Patched({{40, 7}}), 40, "has 7 members, expected 8"},
      {"an unknown member", Patched({{49, 'z'}}), 44, "no member 'monez'"},
      {"a member twice", Message().Header().Library(2, "Lib").Object(duplicate, d).End().bytes, 50,
       "member 'money' appears twice"},
      {"a member that is not primitive", Patched({{132, 2}}), 132, "'money' is of kind 2"},
      {"an integer of another type", Patched({{140, 9}}), 140, "'money' has primitive type 9, expected Int32 (8)"},
      {"a boolean stored as an integer", Patched({{146, 8}}), 146, "'mute' has primitive type Int32 (8), expected Boolean (1)"},
      {"an undeclared library", Patched({{148, 3}}), 148, "library 3, which was not declared"},
      {"a boolean that is neither 0 nor 1", Patched({{176, 2}}), 176, "'mute' holds 2"},
      {"bytes after the message end", trailing, 179, "1 bytes follow the message end"},
      {"no message end", Message().Header().Library(2, "Lib").Object(kDeclaredOrder, d).Byte(0x0F).bytes, 178,
       "record of type 15"},
      {"the message ends with no object", Message().Header().Library(2, "Lib").End().bytes, 26,
       "ends before any SaveData object"},
      {"a second object", Message().Header().Library(2, "Lib").Object(kDeclaredOrder, d).Object(kDeclaredOrder, d).End().bytes,
       178, "a second object"},
      {"a length prefix of six bytes", Message().Header().Byte(12).Int32(2).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x01).bytes,
       22, "not a valid count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadSaveRecord(c.bytes);
      ADD_FAILURE() << "read without error";
    } catch (const SaveRecordError& e) {
      EXPECT_EQ(e.Offset(), c.offset) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      // rfind from position 0 can match only at the start, so the message must begin with the
      // offset.
      EXPECT_EQ(std::string(e.what()).rfind("byte " + std::to_string(c.offset) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST(SaveRecordReaderTest, ShowsForeignTextSafely) {
  // Bytes 32 and 33 are the "S" and the first "a" of the class name. The message must show them as
  // escapes, or a line break in a file would split it.
  std::vector<uint8_t> b = Patched({{32, 0x01}, {33, '\n'}});
  try {
    ReadSaveRecord(b);
    FAIL();
  } catch (const SaveRecordError& e) {
    EXPECT_NE(std::string(e.what()).find("'\\x01\\x0aveData'"), std::string::npos) << e.what();
  }
}

}  // namespace

/*
 * Parses a save file's bytes into a SaveData, or throws SaveRecordError at the first thing that
 * does not fit. ReadSaveRecord checks the header, then loops over the records and hands the class
 * record to ReadSaveDataObject. Both advance the same Cursor, whose position says what comes next,
 * so the reads must stay in file order. Offsets are saved before a field is read, so that an error
 * found afterwards still names where the field starts. Names, types and versions are checked
 * against SaveRecordLayout, which the writer uses too.
 */
#include "game/save/save_record_reader.h"

#include <array>
#include <string_view>
#include <vector>

#include "game/save/save_record_layout.h"

namespace Keltrona::SaveLoad {

SaveRecordError::SaveRecordError(size_t offset, const std::string& problem)
    : std::runtime_error("byte " + std::to_string(offset) + ": " + problem), offset_(offset) {}

namespace {

using namespace SaveRecordLayout;

// Text from the file, made safe to show in one log line.
std::string Quoted(std::string_view text) {
  // A name in the file can be as long as the data that follows it, so only its first 64 bytes are
  // shown. With each of them escaped to four characters, plus quotes and dots, the result is at
  // most 261 characters.
  constexpr size_t kShown = 64;
  std::string out = "'";
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Quote and backslash are escaped as well, so the text cannot appear to end early or imitate
    // an escape. A line feed comes out as \x0a. The unsigned type matters: a negative char would
    // give a wrong index into kHex.
    if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  if (text.size() > kShown) out += "...";
  return out + "'";
}

std::string RecordTypeName(uint8_t type) {
  // The position in the table is the record type number, so entries must keep their places: 5 is
  // "class with members and types" and 21 is "method call".
  static constexpr std::array<const char*, 23> kNames{
      "serialization header", "class with id", "system class with members", "class with members",
      "system class with members and types", "class with members and types", "binary object string",
      "binary array", "member primitive typed", "member reference", "object null", "message end",
      "binary library", "object null multiple 256", "object null multiple", "array single primitive",
      "array single object", "array single string", "", "", "", "method call", "method return"};
  const char* name = type < kNames.size() ? kNames[type] : "";
  return std::to_string(type) + (*name ? std::string(" (") + name + ")" : std::string(" (unknown)"));
}

// A forward reader over bytes it does not own. pos_ never passes the end, so the subtraction in
// Remaining() cannot wrap, and a read checks what is left before it touches the data.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Offset() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }

  [[noreturn]] void Fail(size_t at, const std::string& problem) const { throw SaveRecordError(at, problem); }

  uint8_t Byte(const char* what) {
    Need(1, what);
    return bytes_[pos_++];
  }

  int32_t Int32(const char* what) {
    Need(4, what);
    uint32_t bits = 0;
    // Lowest byte first: 2C 01 00 00 gives 300. The bits are gathered unsigned because the fourth
    // byte may reach the sign bit; FF FF FF FF becomes -1 in the final cast.
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(bits);
  }

  // A length-prefixed string: a count of 1 to 5 bytes, seven bits each, then that many bytes.
  std::string_view String(const char* what) {
    const size_t start = pos_;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      if (Remaining() == 0) Fail(pos_, std::string("the data ends inside the length prefix of the ") + what);
      const uint8_t part = bytes_[pos_++];
      // The fifth byte supplies bits 28 to 30 only, which keeps the length within a positive
      // int32. The limit also rules out a continuation bit, so the loop ends here at the latest.
      // For a two-byte example, AC 02 is 44 + (2 << 7) = 300.
      if (i == 4 && part > 0x07) Fail(start, std::string("the length prefix of the ") + what + " is not a valid count");
      length |= static_cast<uint32_t>(part & 0x7Fu) << (7 * i);
      if ((part & 0x80u) == 0) break;
    }
    // Comparing with what remains, rather than adding the length to pos_, leaves nothing to
    // overflow however large the count is.
    if (length > Remaining()) {
      Fail(start, std::string("the ") + what + " is said to be " + std::to_string(length) +
                      " bytes long, but only " + std::to_string(Remaining()) + " bytes follow");
    }
    // A view into the file's bytes, not a copy: it is valid only while those bytes are. A length
    // of 0 gives an empty view.
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return text;
  }

 private:
  void Need(size_t count, const char* what) const {
    if (Remaining() < count) {
      Fail(pos_, std::string("the data ends where the ") + what + " should be (" + std::to_string(count) +
                     " bytes needed, " + std::to_string(Remaining()) + " left)");
    }
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Null for a type the record does not use; the caller then prints the bare number.
const char* PrimitiveTypeName(uint8_t type) {
  switch (type) {
    case kBoolean: return "Boolean (1)";
    case kInt32: return "Int32 (8)";
    default: return nullptr;
  }
}

// Reads the class record after its type byte: id, class name, member count, then all names, all
// kinds, all types, the library id and last the values. The four lists run in the file's member
// order, which the names establish. A failure throws, so a half-filled record is never returned.
SaveData ReadSaveDataObject(Cursor& in, int32_t rootId, const std::vector<int32_t>& libraries) {
  const size_t idAt = in.Offset();
  const int32_t objectId = in.Int32("object id");
  if (objectId != rootId) {
    in.Fail(idAt, "the object's id is " + std::to_string(objectId) + ", but the header names " +
                      std::to_string(rootId) + " as the root object");
  }
  const size_t nameAt = in.Offset();
  const std::string_view className = in.String("class name");
  if (className != kClassName) {
    in.Fail(nameAt, "the object is of class " + Quoted(className) + ", not " + Quoted(kClassName));
  }
  const size_t countAt = in.Offset();
  const int32_t count = in.Int32("member count");
  if (count != static_cast<int32_t>(kMembers.size())) {
    in.Fail(countAt, "class SaveData has " + std::to_string(count) + " members, expected " +
                         std::to_string(kMembers.size()));
  }

  // order[i]: which of our members the file's i-th member is.
  std::array<size_t, kMembers.size()> order{};
  std::array<bool, kMembers.size()> seen{};
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const size_t at = in.Offset();
    const std::string_view name = in.String("member name");
    // One past the last index stands for "no match".
    size_t found = kMembers.size();
    for (size_t m = 0; m < kMembers.size(); ++m) {
      if (kMembers[m].name == name) found = m;
    }
    if (found == kMembers.size()) in.Fail(at, "class SaveData has no member " + Quoted(name));
    // Exactly eight names, none unknown and none repeated, means that every member is there, so no
    // separate search for absent ones is needed.
    if (seen[found]) in.Fail(at, "member " + Quoted(name) + " appears twice");
    seen[found] = true;
    // If the file lists "mute" first, order[0] is 6: the first type must then be Boolean, and the
    // first value goes to data.mute.
    order[i] = found;
  }
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const size_t at = in.Offset();
    const uint8_t kind = in.Byte("member kind");
    if (kind != kBinaryTypePrimitive) {
      in.Fail(at, "member " + Quoted(kMembers[order[i]].name) + " is of kind " + std::to_string(kind) +
                      ", expected 0 (primitive)");
    }
  }
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const size_t at = in.Offset();
    const uint8_t type = in.Byte("member's primitive type");
    const Member& member = kMembers[order[i]];
    // The type decides how many bytes the value takes, one for a Boolean and four for an Int32.
    // Accepting a different one would misplace every value after it.
    if (type != member.type) {
      const char* actual = PrimitiveTypeName(type);
      in.Fail(at, "member " + Quoted(member.name) + " has primitive type " +
                      (actual ? std::string(actual) : std::to_string(type)) + ", expected " +
                      PrimitiveTypeName(member.type));
    }
  }
  const size_t libraryAt = in.Offset();
  const int32_t libraryId = in.Int32("library id of the class");
  bool declared = false;
  // Only libraries already read count, so the library record has to come before the class that
  // refers to it.
  for (int32_t id : libraries) declared = declared || id == libraryId;
  if (!declared) in.Fail(libraryAt, "the class refers to library " + std::to_string(libraryId) + ", which was not declared");

  SaveData data;
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const Member& member = kMembers[order[i]];
    if (member.type == kBoolean) {
      const size_t at = in.Offset();
      const uint8_t value = in.Byte("value of a boolean member");
      if (value > 1) in.Fail(at, "boolean member " + Quoted(member.name) + " holds " + std::to_string(value) + ", not 0 or 1");
      SetMember(data, order[i], value);
    } else {
      SetMember(data, order[i], in.Int32("value of an integer member"));
    }
  }
  return data;
}

}  // namespace

// Between the header and the message end it takes one object and any number of libraries. The loop
// ends only by returning at the message end or by throwing, and each round consumes at least the
// type byte.
SaveData ReadSaveRecord(std::span<const uint8_t> bytes) {
  Cursor in(bytes);
  if (bytes.empty()) in.Fail(0, "the data is empty");
  const uint8_t first = in.Byte("record type");
  if (first != kSerializationHeader) {
    in.Fail(0, "the first record is of type " + RecordTypeName(first) + ", not a serialization header (0)");
  }
  const int32_t rootId = in.Int32("root object id");
  // Read only to move past it; any header id is accepted.
  in.Int32("header id");
  const size_t versionAt = in.Offset();
  const int32_t major = in.Int32("major version");
  const int32_t minor = in.Int32("minor version");
  if (major != kMajorVersion || minor != kMinorVersion) {
    in.Fail(versionAt, "format version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");
  }

  std::vector<int32_t> libraries;
  bool haveObject = false;
  SaveData data;
  for (;;) {
    const size_t at = in.Offset();
    if (in.Remaining() == 0) in.Fail(at, "the data ends before the message end record");
    const uint8_t type = in.Byte("record type");
    switch (type) {
      case kBinaryLibrary: {
        const size_t idAt = in.Offset();
        const int32_t id = in.Int32("library id");
        in.String("library name");  // any name: earlier builds may have written another
        // The id is checked after the name has been read, but the error still points at the id
        // through idAt.
        if (id <= 0) in.Fail(idAt, "library id " + std::to_string(id) + " is not positive");
        for (int32_t known : libraries) {
          if (known == id) in.Fail(idAt, "library id " + std::to_string(id) + " is declared twice");
        }
        libraries.push_back(id);
        break;
      }
      case kClassWithMembersAndTypes:
        if (haveObject) in.Fail(at, "a second object follows the SaveData object");
        data = ReadSaveDataObject(in, rootId, libraries);
        haveObject = true;
        break;
      case kMessageEnd:
        if (!haveObject) in.Fail(at, "the message ends before any SaveData object");
        // The message end must be the last byte, so a complete record with something appended is
        // refused too.
        if (in.Remaining() != 0) in.Fail(in.Offset(), std::to_string(in.Remaining()) + " bytes follow the message end");
        return data;
      // Other records cannot be skipped: nothing here knows how long they are, so the start of the
      // next one could not be found.
      default:
        in.Fail(at, "record of type " + RecordTypeName(type) + " where a library, the SaveData object or the message end should be");
    }
  }
}

}  // namespace Keltrona::SaveLoad

/*
 * Builds the whole save file in memory in one forward pass: WriteSaveRecord appends header,
 * library, class record and end mark to a ByteWriter, then hands out its buffer. Member names,
 * types and order come from the same table ReadSaveRecord checks against.
 */
#include "game/save/save_record_writer.h"

#include <utility>

namespace Keltrona::SaveLoad {
namespace {

class ByteWriter {
 public:
  explicit ByteWriter(size_t capacity) { bytes_.reserve(capacity); }

  void Byte(uint8_t value) { bytes_.push_back(value); }
  void Int32(int32_t value) {
    // Shifted as unsigned, so negative values need no special case: 300 gives 2C 01 00 00 and -1
    // gives four FF bytes.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(bits >> shift));
  }
  // The variable-length count: seven bits per byte, low bits first, high bit on all but the last.
  void String(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    // The test comes last so that an empty string still writes its count, a single 0. A length of
    // 300 gives AC 02.
    do {
      uint8_t part = length & 0x7Fu;
      length >>= 7;
      if (length != 0) part |= 0x80u;
      bytes_.push_back(part);
    } while (length != 0);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  // Moves the buffer out, so this is the writer's last call.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> WriteSaveRecord(const SaveData& data, std::string_view libraryName) {
  using namespace SaveRecordLayout;
  // The fixed part is 175 bytes; the other 5 cover the longest length prefix, so the buffer need
  // not grow.
  ByteWriter out(180 + libraryName.size());

  out.Byte(kSerializationHeader);
  out.Int32(kRootObjectId);
  out.Int32(kHeaderId);
  out.Int32(kMajorVersion);
  out.Int32(kMinorVersion);

  out.Byte(kBinaryLibrary);
  out.Int32(kLibraryId);
  out.String(libraryName);

  out.Byte(kClassWithMembersAndTypes);
  out.Int32(kRootObjectId);
  out.String(kClassName);
  out.Int32(static_cast<int32_t>(kMembers.size()));
  for (const Member& m : kMembers) out.String(m.name);
  for (size_t i = 0; i < kMembers.size(); ++i) out.Byte(kBinaryTypePrimitive);
  for (const Member& m : kMembers) out.Byte(m.type);
  // Must repeat the id declared in the library record above, since the reader refuses an
  // undeclared one.
  out.Int32(kLibraryId);
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const int32_t value = GetMember(data, i);
    if (kMembers[i].type == kBoolean) {
      out.Byte(value != 0 ? 1 : 0);
    } else {
      out.Int32(value);
    }
  }

  out.Byte(kMessageEnd);
  return out.Take();
}

}  // namespace Keltrona::SaveLoad

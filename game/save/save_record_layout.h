#pragma once
// The save file's record layout: one MS-NRBF message holding one SaveData object. Shared by the
// writer and the reader so the two cannot drift apart.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/save/save_data.h"

namespace Keltrona::SaveLoad::SaveRecordLayout {

// The library (module) name this build writes. Readers accept any name, so files written under an
// earlier name still load.
inline constexpr std::string_view kLibraryName = "Keltrona.Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kClassName = "SaveData";

// Ids this writer uses; a reader takes whatever ids the file declares.
inline constexpr int32_t kRootObjectId = 1;
inline constexpr int32_t kHeaderId = -1;
inline constexpr int32_t kLibraryId = 2;
inline constexpr int32_t kMajorVersion = 1;
inline constexpr int32_t kMinorVersion = 0;

enum RecordType : uint8_t {
  kSerializationHeader = 0,
  kClassWithMembersAndTypes = 5,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
};

inline constexpr uint8_t kBinaryTypePrimitive = 0;

enum PrimitiveType : uint8_t {
  kBoolean = 1,
  kInt32 = 8,
};

struct Member {
  std::string_view name;
  PrimitiveType type;
};

// The members in declared order, which is also the order the writer puts them in.
inline constexpr std::array<Member, 8> kMembers{{
    {"money", kInt32},
    {"levelCount", kInt32},
    {"lastLevelIndex", kInt32},
    {"unlockProgress", kInt32},
    {"inUseHatIndex", kInt32},
    {"unlockHatInfos", kInt32},
    {"mute", kBoolean},
    {"haptic", kBoolean},
}};

// Member i of a record as an integer (booleans as 0 or 1), and back.
inline int32_t GetMember(const SaveData& data, size_t index) {
  switch (index) {
    case 0: return data.money;
    case 1: return data.levelCount;
    case 2: return data.lastLevelIndex;
    case 3: return data.unlockProgress;
    case 4: return data.inUseHatIndex;
    case 5: return data.unlockHatInfos;
    case 6: return data.mute ? 1 : 0;
    default: return data.haptic ? 1 : 0;
  }
}

inline void SetMember(SaveData& data, size_t index, int32_t value) {
  switch (index) {
    case 0: data.money = value; break;
    case 1: data.levelCount = value; break;
    case 2: data.lastLevelIndex = value; break;
    case 3: data.unlockProgress = value; break;
    case 4: data.inUseHatIndex = value; break;
    case 5: data.unlockHatInfos = value; break;
    case 6: data.mute = value != 0; break;
    default: data.haptic = value != 0; break;
  }
}

}  // namespace Keltrona::SaveLoad::SaveRecordLayout

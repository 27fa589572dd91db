#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vo
{

struct ReplayRecording;

// The ghost file (".TzGhostBin"): the version, then the five counted arrays of a recording,
// all little-endian without padding. Ghost files come from disk and from other players, so
// the reader accepts only a recording that agrees with itself: counts within the bytes left
// and the format's limits, one name index per create action and one state per update action,
// name indices, slots and tick ends in range, and no bytes after the names.
class GhostFile
{
public:
    static constexpr uint32_t Version = 500001;
    // The recording stops once it holds this many actions after a tick; the last tick may
    // carry it further, by at most this much again.
    static constexpr uint32_t MaxActions = 2 * 131072;
    // The recording stops after the 8193rd tick.
    static constexpr uint32_t MaxTicks = 8193;
    // A replay makes at most MaxCreates objects in all and holds at most MaxLiveObjects at
    // once, so ten ghosts beside a race stay far below the world's 10,000 object slots.
    static constexpr uint32_t MaxCreates = 4096;
    static constexpr uint32_t MaxLiveObjects = 16;
    // A name's bytes with its terminating NUL.
    static constexpr uint32_t MaxNameBytes = 500;

    // The file's bytes for the recording.
    static void Write(const ReplayRecording& recording, std::vector<uint8_t>& bytes);
    // Written whole through a temporary file, or not at all: a failed save keeps the old file.
    static bool Save(const std::string& path, const ReplayRecording& recording);

    // The recording of the bytes; false with the reason, and the recording unspecified, when
    // the bytes are not a whole, consistent ghost file.
    static bool Read(const uint8_t* data, size_t size, ReplayRecording& recording, std::string& reason);
    // The file's bytes; false when it cannot be opened or read.
    static bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes);
};

} // namespace Vo

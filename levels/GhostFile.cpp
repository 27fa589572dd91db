/*
 * Turns a ReplayRecording into the bytes of a ghost file and back. Write lays out actions, tick
 * ends, creation name indices, object states and names, each array after its 32-bit count, and
 * Save hands the finished buffer to the disk. Read walks the same order through a ByteReader,
 * checks each count before sizing an array by it, then has CheckIndices and CheckActions compare
 * the arrays with each other. ReadBytes only loads a file; its bytes still have to pass Read. A
 * change of layout must be made in Write and Read alike.
 */
#include "levels/GhostFile.h"

#include "levels/ReplayRecording.h"
#include "platform/PathResolver.h"
#include "platform/WriteFileAtomically.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

// Put and Get copy values as they lie in memory, so the host's byte order becomes the file's.
static_assert(std::endian::native == std::endian::little, "ghost files are little-endian");

namespace Vo
{

namespace
{

// These must match what Write puts out: an action's type and slot, and a state's seven floats of 4
// bytes. GetCount's check of the bytes left rests on them.
constexpr size_t ActionBytes = 4;
constexpr size_t StateBytes = 28;

// Appends to a vector it does not own, which must outlive it.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<uint8_t>& bytes) : bytes(bytes) {}

    // The width written is that of T, which is why Write casts each size to uint32_t first.
    template <typename T> void Put(T value)
    {
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }

private:
    std::vector<uint8_t>& bytes;
};

// Reads memory it does not own. Skip must not be given more than Left(): size - at is unsigned and
// would wrap if at passed size.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : data(data), size(size) {}

    template <typename T> bool Get(T& value)
    {
        if (size - at < sizeof(T))
            return false;
        // A value can start at any offset, so it is copied out rather than read through a cast
        // pointer.
        std::memcpy(&value, data + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
    size_t Left() const { return size - at; }
    const uint8_t* Here() const { return data + at; }
    void Skip(size_t bytes) { at += bytes; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// A count of elements of that size: false when the bytes left cannot hold them or the count
// passes the limit.
bool GetCount(ByteReader& in, size_t elementBytes, uint32_t limit, uint32_t& count)
{
    // Dividing the bytes left avoids a product that could overflow: 10 bytes left hold 2 elements
    // of 4 bytes. After a true result the fixed-size elements cannot run short, so Read ignores
    // the results of those Get calls.
    return in.Get(count) && count <= limit && count <= in.Left() / elementBytes;
}

bool Finite(const ReplayObjectState& state)
{
    for (float value : {state.orientation.w, state.orientation.x, state.orientation.y, state.orientation.z,
                        state.position.x, state.position.y, state.position.z})
        if (!std::isfinite(value))
            return false;
    return true;
}

// Playback takes the slots of created objects exactly as recording handed them out: a freed
// slot again, last freed first, else the next new one. Destroy actions free only live slots;
// updates and animations name slots already handed out.
bool CheckActions(const ReplayRecording& recording, std::string& reason)
{
    size_t creates = 0;
    size_t updates = 0;
    // live has one entry per slot ever handed out; freeSlots is a stack of those empty at the
    // moment.
    std::vector<bool> live;
    std::vector<uint16_t> freeSlots;
    for (const ReplayAction& action : recording.actions)
    {
        const uint16_t slot = action.slot;
        switch (action.type)
        {
        case ReplayAction::Create:
        {
            // After creating 0 and 1 and destroying 0, then 1, the next creates must name 1, 0 and
            // then 2.
            const size_t expected = freeSlots.empty() ? live.size() : freeSlots.back();
            if (slot != expected)
            {
                reason = "a create action breaks the slot order";
                return false;
            }
            if (++creates > GhostFile::MaxCreates)
            {
                reason = "it creates more than " + std::to_string(GhostFile::MaxCreates) + " objects";
                return false;
            }
            // With no free slot, each slot handed out is live, so the size of live is the number
            // of objects held.
            if (freeSlots.empty() && live.size() == GhostFile::MaxLiveObjects)
            {
                reason =
                    "it holds more than " + std::to_string(GhostFile::MaxLiveObjects) + " objects at once";
                return false;
            }
            if (freeSlots.empty())
                live.push_back(true);
            else
            {
                // The top of the stack is this very slot, as the order check has shown.
                freeSlots.pop_back();
                live[slot] = true;
            }
            break;
        }
        case ReplayAction::Destroy:
            if (slot >= live.size() || !live[slot])
            {
                reason = "a destroy action names a slot without an object";
                return false;
            }
            live[slot] = false;
            freeSlots.push_back(slot);
            break;
        case ReplayAction::Update:
        case ReplayAction::AnimationForward:
        case ReplayAction::AnimationBackward:
            if (slot >= live.size())
            {
                reason = "an action names a slot never handed out";
                return false;
            }
            // Only updates have an entry in objectStates, so animations are not counted.
            updates += action.type == ReplayAction::Update;
            break;
        default:
            reason = "an action of an unknown type";
            return false;
        }
    }
    if (creates != recording.creationNameIndices.size())
        reason = "the create actions and the creation name indices differ in number";
    else if (updates != recording.objectStates.size())
        reason = "the update actions and the object states differ in number";
    // The two comparisons above report through reason alone, so it must come in empty for a good
    // recording to pass.
    return reason.empty();
}

bool CheckIndices(const ReplayRecording& recording, std::string& reason)
{
    uint32_t previous = 0;
    // Each end is a position in the actions: 3, 3, 7 gives the first tick actions 0 to 2, the
    // second none and the third 3 to 6. Equal neighbours are therefore allowed.
    for (uint32_t end : recording.tickEnds)
    {
        if (end < previous || end > recording.actions.size())
        {
            reason = "a tick end lies outside the actions or before the previous one";
            return false;
        }
        previous = end;
    }
    for (uint16_t index : recording.creationNameIndices)
        if (index >= recording.names.size())
        {
            reason = "a creation name index lies beyond the names";
            return false;
        }
    return true;
}

} // namespace

void GhostFile::Write(const ReplayRecording& recording, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    // 24 is the version and the five counts at 4 bytes each. The names are not included, so the
    // buffer may still grow for them.
    bytes.reserve(24 + recording.actions.size() * ActionBytes + recording.tickEnds.size() * 4 +
                  recording.creationNameIndices.size() * 2 + recording.objectStates.size() * StateBytes);
    ByteWriter out(bytes);
    out.Put(Version);
    out.Put(static_cast<uint32_t>(recording.actions.size()));
    for (const ReplayAction& action : recording.actions)
    {
        out.Put(action.type);
        out.Put(action.slot);
    }
    out.Put(static_cast<uint32_t>(recording.tickEnds.size()));
    for (uint32_t end : recording.tickEnds)
        out.Put(end);
    out.Put(static_cast<uint32_t>(recording.creationNameIndices.size()));
    for (uint16_t index : recording.creationNameIndices)
        out.Put(index);
    out.Put(static_cast<uint32_t>(recording.objectStates.size()));
    for (const ReplayObjectState& state : recording.objectStates)
        for (float value : {state.orientation.w, state.orientation.x, state.orientation.y,
                            state.orientation.z, state.position.x, state.position.y, state.position.z})
            out.Put(value);
    out.Put(static_cast<uint32_t>(recording.names.size()));
    for (const std::string& name : recording.names)
    {
        // The length counts the NUL: a name of three letters is written as 4, the letters and a 0.
        out.Put(static_cast<uint32_t>(name.size() + 1));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
    }
}

bool GhostFile::Save(const std::string& path, const ReplayRecording& recording)
{
    std::vector<uint8_t> bytes;
    Write(recording, bytes);
    return Platform::WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool GhostFile::Read(const uint8_t* data, size_t size, ReplayRecording& recording, std::string& reason)
{
    recording.Clear();
    ByteReader in(data, size);
    uint32_t version = 0;
    if (!in.Get(version))
    {
        reason = "cut short before its version";
        return false;
    }
    if (version != Version)
    {
        reason = "Invalid Version " + std::to_string(version);
        return false;
    }
    uint32_t count = 0;
    if (!GetCount(in, ActionBytes, MaxActions, count))
    {
        reason = "its action count is too large or cut short";
        return false;
    }
    // Sized only after GetCount, so a damaged count cannot ask for more elements than the data
    // holds.
    recording.actions.resize(count);
    for (ReplayAction& action : recording.actions)
        in.Get(action.type), in.Get(action.slot);
    if (!GetCount(in, 4, MaxTicks, count))
    {
        reason = "its tick count is too large or cut short";
        return false;
    }
    recording.tickEnds.resize(count);
    for (uint32_t& end : recording.tickEnds)
        in.Get(end);
    // Each creation index belongs to a create action and each state to an update, so the number of
    // actions bounds both counts.
    if (!GetCount(in, 2, static_cast<uint32_t>(recording.actions.size()), count))
    {
        reason = "its creation count is too large or cut short";
        return false;
    }
    recording.creationNameIndices.resize(count);
    for (uint16_t& index : recording.creationNameIndices)
        in.Get(index);
    if (!GetCount(in, StateBytes, static_cast<uint32_t>(recording.actions.size()), count))
    {
        reason = "its state count is too large or cut short";
        return false;
    }
    recording.objectStates.resize(count);
    for (ReplayObjectState& state : recording.objectStates)
    {
        for (float* value : {&state.orientation.w, &state.orientation.x, &state.orientation.y,
                             &state.orientation.z, &state.position.x, &state.position.y, &state.position.z})
            in.Get(*value);
        if (!Finite(state))
        {
            reason = "an object state is not a finite number";
            return false;
        }
    }
    // Each name takes at least its length and its NUL.
    if (!GetCount(in, 5, static_cast<uint32_t>(recording.creationNameIndices.size()), count))
    {
        reason = "its name count is too large or cut short";
        return false;
    }
    recording.names.resize(count);
    for (std::string& name : recording.names)
    {
        uint32_t length = 0;
        // A length of 0 has to be refused here, because the next check looks at the byte at length
        // - 1.
        if (!in.Get(length) || length == 0 || length > in.Left())
        {
            reason = "a name is cut short";
            return false;
        }
        if (length > MaxNameBytes || in.Here()[length - 1] != 0)
        {
            reason = "a name is longer than " + std::to_string(MaxNameBytes) + " bytes or lacks its NUL";
            return false;
        }
        // Copies up to the first NUL, which the check above guarantees within length. The bytes a,
        // NUL, b, NUL have length 4 but give a name of size 1, and 2 is not 4.
        name.assign(reinterpret_cast<const char*>(in.Here()));
        // A NUL inside the name would read back as a shorter name than the file holds.
        if (name.size() + 1 != length)
        {
            reason = "a name holds a NUL before its end";
            return false;
        }
        in.Skip(length);
    }
    if (in.Left() != 0)
    {
        reason = "bytes follow the names";
        return false;
    }
    return CheckIndices(recording, reason) && CheckActions(recording, reason);
}

bool GhostFile::ReadBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(Platform::ResolvePath(path), std::ios::binary);
    if (!file)
        return false;
    // Cleared only once the file is open, so a failed open leaves the caller's bytes as they were.
    bytes.clear();
    // In blocks: byte by byte, a long recording takes milliseconds to read.
    char block[16384];
    // A partial last block makes read fail but still counts: 20,000 bytes arrive as 16,384 and
    // 3,616, then a gcount of 0 ends the loop. Reaching the end is no error, so only bad() decides
    // the result.
    while (file.read(block, sizeof block) || file.gcount() > 0)
        bytes.insert(bytes.end(), block, block + file.gcount());
    return !file.bad();
}

} // namespace Vo

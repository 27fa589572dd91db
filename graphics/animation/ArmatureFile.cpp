// Reading armature files: a chunk container with one "BASEPOSE" chunk (the bones in their
// bind pose) and any number of "ACTION" chunks (keyframed tracks per bone). The actions are
// sampled at load into every bone's local pose at every frame.
#include "graphics/animation/ArmatureDataHandle.h"

#include "graphics/resources/ChunkReader.h"
#include "graphics/resources/PayloadCursor.h"
#include "hexmoor/math/Mtx33.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace
{

// A frame count past this is taken for damage: keys are kept for every bone at every frame.
constexpr int32_t MaxFrameCount = 1 << 20;

// Bones without a channel hold their bind pose at every frame, so a few bytes of an action
// can ask for any number of keys. The keys of all actions together (a bone at a frame, 32
// bytes) are bounded by the file's size: a small allowance, then a few per byte, which a file
// whose bones are mostly animated never comes near.
constexpr uint64_t KeysAnyFileMayHold = 1 << 16;
constexpr uint64_t KeysPerFileByte = 8;

bool KeysFitFile(const ArmatureData& data, uint64_t fileBytes)
{
    const uint64_t budget = KeysAnyFileMayHold + KeysPerFileByte * fileBytes;
    uint64_t keys = 0;
    for (const ArmatureAction& action : data.actions)
        if (action.frameCount > 0)
            keys += static_cast<uint64_t>(action.frameCount) * data.bones.size();
    return keys <= budget;
}

// A second skeleton in one file is refused: its names would rename the first one's bones.
bool ReadBasePose(const Hx::Chunk& chunk, ArmatureData& data)
{
    Hx::PayloadCursor in(chunk);
    uint32_t count = 0;
    if (!data.bones.empty() || !in.Value(count) || count > in.Left())
        return false;
    std::vector<std::string> names(count);
    for (std::string& name : names)
        if (!in.Text(name))
            return false;
    if (in.Left() < static_cast<uint64_t>(count) * 72)
        return false;
    data.boneNames = std::move(names);
    for (uint32_t i = 0; i < count; ++i)
    {
        ArmatureBone bone;
        in.Bytes(bone.bind.m, 64);
        in.Value(bone.length);
        in.Value(bone.parent);
        data.bones.push_back(bone);
    }
    return true;
}

int TrackKind(uint8_t letter, const std::string& type)
{
    if (type == "float4" && letter == 'Q')
        return ActionTrack_Rotation;
    if (type == "float3" && letter == 'P')
        return ActionTrack_Position;
    if (type == "float" && letter == 'S')
        return ActionTrack_Scale;
    return ActionTrack_Ignored;
}

uint32_t KeySize(int kind)
{
    static const uint32_t sizes[] = {16, 12, 4};
    return sizes[kind];
}

bool ReadTrack(Hx::PayloadCursor& in, int32_t frameCount, ActionTrack& track)
{
    uint8_t letter = 0;
    std::string type;
    if (!in.Value(letter) || !in.Text(type) || !in.Value(track.byteSize) || in.Left() < track.byteSize)
        return false;
    track.kind = TrackKind(letter, type);
    // Sampling reads a key of every frame.
    if (track.kind != ActionTrack_Ignored && frameCount > 0 &&
        track.byteSize / KeySize(track.kind) < static_cast<uint32_t>(frameCount))
        return false;
    track.values.resize(track.byteSize);
    // An empty track has neither bytes to copy nor a buffer to copy them into.
    if (track.byteSize > 0)
        in.Bytes(track.values.data(), track.byteSize);
    if (track.kind == ActionTrack_Rotation)
        for (uint32_t offset = 0; offset + 16 <= track.byteSize; offset += 16)
        {
            float q[4];
            std::memcpy(q, track.values.data() + offset, 16);
            const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (float& component : q)
                component /= length;
            std::memcpy(track.values.data() + offset, q, 16);
        }
    return true;
}

bool ReadAction(const Hx::Chunk& chunk, ArmatureData& data)
{
    Hx::PayloadCursor in(chunk);
    ArmatureAction action;
    int32_t channelCount = 0;
    if (!in.Text(action.name) || !in.Value(action.frameCount) || !in.Value(action.frameRate) ||
        !in.Value(channelCount) || action.frameCount > MaxFrameCount)
        return false;
    // Every channel takes at least its eight header bytes.
    if (channelCount > 0 && static_cast<uint64_t>(channelCount) * 8 > in.Left())
        return false;
    for (int32_t c = 0; c < channelCount; ++c)
    {
        ActionChannel channel;
        int32_t trackCount = 0;
        if (!in.Value(channel.bone) || !in.Value(trackCount))
            return false;
        // A track takes at least a letter, a NUL and its size.
        if (trackCount > 0 && static_cast<uint64_t>(trackCount) * 6 > in.Left())
            return false;
        for (int32_t t = 0; t < trackCount; ++t)
        {
            ActionTrack track;
            if (!ReadTrack(in, action.frameCount, track))
                return false;
            channel.tracks.push_back(std::move(track));
        }
        action.channels.push_back(std::move(channel));
    }
    data.actions.push_back(std::move(action));
    return true;
}

void DecomposeLocalBind(ArmatureBone& bone)
{
    const Hx::Mtx44& m = bone.localBind;
    Hx::Mtx33 rotation(m.m[0], m.m[1], m.m[2], m.m[4], m.m[5], m.m[6], m.m[8], m.m[9], m.m[10]);
    float lengths[3];
    for (int c = 0; c < 3; ++c)
    {
        lengths[c] = rotation.GetColumn(c).Length();
        for (int r = 0; r < 3; ++r)
            rotation.m[r * 3 + c] /= lengths[c];
    }
    bone.localRotation = Hx::Quat::FromMtx33(rotation);
    bone.localScale = lengths[0];
    bone.localPosition = Hx::Vec3(m.m[3], m.m[7], m.m[11]);
}

// Parents before children whatever the file's order. A parent out of range or a cycle is
// refused: nothing would end the walk up the chain.
const char* ComputeBindPose(ArmatureData& data)
{
    const size_t count = data.bones.size();
    for (const ArmatureBone& bone : data.bones)
        if (bone.parent < -1 || bone.parent >= static_cast<int32_t>(count))
            return "bad armature file: a bone's parent is out of range";
    std::vector<char> done(count, 0);
    std::vector<int32_t> chain;
    for (size_t i = 0; i < count; ++i)
    {
        chain.clear();
        for (int32_t at = static_cast<int32_t>(i); at != -1 && !done[at]; at = data.bones[at].parent)
        {
            if (chain.size() == count)
                return "bad armature file: the bones' parents form a cycle";
            chain.push_back(at);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        {
            ArmatureBone& bone = data.bones[*it];
            bone.inverseBind = bone.bind.InverseAffine();
            bone.localBind = bone.parent == -1 ? bone.bind : data.bones[bone.parent].inverseBind * bone.bind;
            done[*it] = 1;
            DecomposeLocalBind(bone);
        }
    }
    return nullptr;
}

template <typename T> T Key(const ActionTrack& track, int frame)
{
    T value;
    std::memcpy(&value, track.values.data() + static_cast<size_t>(frame) * sizeof(T), sizeof(T));
    return value;
}

const char* BuildActionKeys(ArmatureData& data, ArmatureAction& action)
{
    const int32_t frames = action.frameCount;
    action.keys.assign(data.bones.size(), BoneKeys());
    if (frames <= 0)
        return nullptr;
    for (size_t b = 0; b < data.bones.size(); ++b)
    {
        const ArmatureBone& bone = data.bones[b];
        action.keys[b].positions.assign(frames, bone.localPosition);
        action.keys[b].rotations.assign(frames, bone.localRotation);
        action.keys[b].scales.assign(frames, bone.localScale);
    }
    for (const ActionChannel& channel : action.channels)
    {
        if (channel.bone < 0 || channel.bone >= static_cast<int32_t>(data.bones.size()))
            return "bad armature file: a channel names a bone that does not exist";
        const ArmatureBone& bone = data.bones[channel.bone];
        BoneKeys& keys = action.keys[channel.bone];
        for (int32_t i = 0; i < frames; ++i)
        {
            Hx::Vec3 position;
            Hx::Quat rotation(1, 0, 0, 0);
            float scale = 1.0f;
            for (const ActionTrack& track : channel.tracks)
            {
                if (track.kind == ActionTrack_Rotation)
                    rotation = Key<Hx::Quat>(track, i);
                else if (track.kind == ActionTrack_Position)
                    position = Key<Hx::Vec3>(track, i);
                else if (track.kind == ActionTrack_Scale)
                    scale = Key<float>(track, i);
            }
            keys.positions[i] = bone.localBind.MultVec(position);
            keys.rotations[i] = bone.localRotation * rotation;
            keys.scales[i] = bone.localScale * scale;
        }
    }
    return nullptr;
}

} // namespace

bool LoadArmatureFile(const char* path, ArmatureDataHandle& handle)
{
    handle.data.reset();
    handle.data.reset(new (std::nothrow) ArmatureData);
    if (!handle.data)
    {
        handle.error = "Failed to allocate initial memory";
        return false;
    }
    Hx::ChunkReader reader;
    if (!path || !reader.OpenFile(path))
    {
        handle.error = "failed to open file";
        return false;
    }
    ArmatureData& data = *handle.data;
    const char* fault = nullptr;
    uint64_t fileBytes = 0;
    Hx::Chunk chunk;
    while (!fault && reader.NextChunk(chunk))
    {
        fileBytes += chunk.name.size() + 1 + sizeof(uint32_t) + chunk.size;
        if (chunk.name == "BASEPOSE" && !ReadBasePose(chunk, data))
            fault = "bad armature file: a BASEPOSE chunk holds less than it announces";
        else if (chunk.name == "ACTION" && !ReadAction(chunk, data))
            fault = "bad armature file: an ACTION chunk holds less than it announces";
    }
    if (!fault && !KeysFitFile(data, fileBytes))
        fault = "bad armature file: its actions ask for more keys than the file can hold";
    if (!fault)
        fault = ComputeBindPose(data);
    for (size_t a = 0; !fault && a < data.actions.size(); ++a)
        fault = BuildActionKeys(data, data.actions[a]);
    if (fault)
    {
        handle.data.reset(new (std::nothrow) ArmatureData);
        handle.error = fault;
        return false;
    }
    return true;
}

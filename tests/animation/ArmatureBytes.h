/*
 * Builds armature files in memory as strings. Put and PutText append single fields, BasePose and
 * Action fill a payload with them, and Chunk puts the name and size in front; a test joins the
 * chunks in the order it wants. Counts and indices are written as given, so broken files can be
 * made too.
 */
#pragma once
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

// Armature files written byte by byte, as the tool writes them, for the reading tests.
namespace ArmatureBytes
{

// Copies the value's bytes as they lie in memory, so T must be plain data, and its type sets the
// field's width.
template <typename T> void Put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

inline void PutText(std::string& out, const std::string& text)
{
    out += text;
    out += '\0';
}

inline std::string Chunk(const std::string& name, const std::string& payload)
{
    std::string out;
    PutText(out, name);
    // Counts the payload alone: a chunk "NOTES" holding "x" stores 1 and takes 6 + 4 + 1 = 11
    // bytes.
    Put(out, static_cast<uint32_t>(payload.size()));
    return out + payload;
}

struct Bone
{
    std::string name;
    Hx::Vec3 head;
    // Index into the same list of bones, or -1 for a root.
    int32_t parent;
    float length = 1.0f;
};

// Bones with an unturned bind pose at their heads.
inline std::string BasePose(const std::vector<Bone>& bones)
{
    std::string payload;
    Put(payload, static_cast<uint32_t>(bones.size()));
    for (const Bone& bone : bones)
        PutText(payload, bone.name);
    for (const Bone& bone : bones)
    {
        // Row by row, with the head in the last column: elements 3, 7 and 11.
        const float bind[16] = {1, 0, 0, bone.head.x, 0, 1, 0, bone.head.y, 0, 0, 1, bone.head.z, 0, 0, 0, 1};
        for (float value : bind)
            Put(payload, value);
        Put(payload, bone.length);
        Put(payload, bone.parent);
    }
    return Chunk("BASEPOSE", payload);
}

// One track: its letter, type and the floats of every key.
struct Track
{
    char letter;
    std::string type;
    std::vector<float> values;
};

struct Channel
{
    int32_t bone;
    std::vector<Track> tracks;
};

inline std::string Action(const std::string& name, int32_t frames, float rate,
                          const std::vector<Channel>& channels)
{
    std::string payload;
    PutText(payload, name);
    Put(payload, frames);
    Put(payload, rate);
    Put(payload, static_cast<int32_t>(channels.size()));
    for (const Channel& channel : channels)
    {
        Put(payload, channel.bone);
        Put(payload, static_cast<int32_t>(channel.tracks.size()));
        for (const Track& track : channel.tracks)
        {
            Put(payload, static_cast<uint8_t>(track.letter));
            PutText(payload, track.type);
            // In bytes, not floats: three keys of four floats give 48.
            Put(payload, static_cast<uint32_t>(track.values.size() * 4));
            for (float value : track.values)
                Put(payload, value);
        }
    }
    return Chunk("ACTION", payload);
}

// w, x, y, z of a turn about Z.
inline std::vector<float> TurnZ(float degrees)
{
    // A quaternion holds half the angle, so 90 degrees gives w = z = 0.7071.
    const float half = degrees * 3.14159265f / 360.0f;
    return {std::cos(half), 0.0f, 0.0f, std::sin(half)};
}

} // namespace ArmatureBytes

#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The bytes of an armature file: `bones` bones of length 1 along +Y, each the child of the one
// before, and one action of `frames` keys at 8 frames a second whose quaternion for bone i at key
// f is `key(i, f)`.
inline std::string ChainArmatureFile(int bones, const std::string& action, int frames,
                                     const std::function<std::array<float, 4>(int, int)>& key)
{
    const auto put = [](std::string& out, const auto& value)
    { out.append(reinterpret_cast<const char*>(&value), sizeof value); };
    const auto putText = [](std::string& out, const std::string& text)
    {
        out += text;
        out += '\0';
    };
    const auto chunk = [&](const std::string& name, const std::string& payload)
    {
        std::string out;
        putText(out, name);
        put(out, static_cast<uint32_t>(payload.size()));
        return out + payload;
    };
    std::string base;
    put(base, static_cast<uint32_t>(bones));
    for (int i = 0; i < bones; ++i)
        putText(base, "bone" + std::to_string(i));
    for (int i = 0; i < bones; ++i)
    {
        const float bind[16] = {1, 0, 0, 0, 0, 1, 0, static_cast<float>(i), 0, 0, 1, 0, 0, 0, 0, 1};
        for (float value : bind)
            put(base, value);
        put(base, 1.0f);
        put(base, static_cast<int32_t>(i - 1));
    }
    std::string keys;
    putText(keys, action);
    put(keys, static_cast<int32_t>(frames));
    put(keys, 8.0f);
    put(keys, static_cast<int32_t>(bones));
    for (int i = 0; i < bones; ++i)
    {
        put(keys, static_cast<int32_t>(i));
        put(keys, static_cast<int32_t>(1));
        put(keys, static_cast<uint8_t>('Q'));
        putText(keys, "float4");
        put(keys, static_cast<uint32_t>(frames * 16));
        for (int f = 0; f < frames; ++f)
            for (float value : key(i, f))
                put(keys, value);
    }
    return chunk("BASEPOSE", base) + chunk("ACTION", keys);
}

#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

// The vocabulary of the sound-engine layer: what the game addresses sounds by, and what the
// engine hands back. Ids are 32-bit hashes of lower-cased names (see NameHash.h), except sound
// objects, which are the game's own 64-bit numbers.
namespace Snd
{

using EventId = uint32_t;
using ParameterId = uint32_t;
using StateGroupId = uint32_t;
using StateId = uint32_t;
using BankId = uint32_t;
using PlayingId = uint32_t;
using GameObjectId = uint64_t;

constexpr PlayingId InvalidPlayingId = 0;
// The "every object" of SetRTPCValue and StopAll.
constexpr GameObjectId AllGameObjects = ~GameObjectId(0);

enum class Result
{
    Success,
    Fail,
    NotInitialized,
    FileNotFound,
    InvalidFile,
    AlreadyLoaded,
    UnknownId,
    UnknownObject,
};

// What a posted event may report back, by the numbers the game passes as flags.
enum CallbackType : unsigned
{
    Callback_EndOfEvent = 0x0001,
    Callback_MusicBeat = 0x0100,
    Callback_MusicBar = 0x0200,
    Callback_MusicEntry = 0x0400,
    Callback_MusicExit = 0x0800,
};

struct CallbackInfo
{
    void* cookie = nullptr;
    GameObjectId object = 0;
    PlayingId playingId = InvalidPlayingId;
    EventId eventId = 0;
};

// Called on the main thread from RenderAudio.
using EventCallback = void (*)(CallbackType type, const CallbackInfo& info);

// A point or direction in the game's world: right-handed, any axis up.
struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// Where the mix goes: the system's default device (OpenAL Soft's null output where the
// environment asks for it, and a null output of our own when no device opens), the loopback
// device, which mixes only when RenderSamples asks for samples (tests), or a null output whose
// time moves only as the game's does (deterministic runs, at any speed).
enum class Output
{
    Device,
    Loopback,
    Stepped,
};

struct InitSettings
{
    Output output = Output::Device;
    // The loopback's sample rate.
    int sampleRate = 48000;
    // Where faults in banks, files and calls are told; standard error when empty.
    std::function<void(const std::string& text)> report;
    // Where life-cycle news goes (the developer log); nowhere when empty.
    std::function<void(const std::string& text)> inform;
};

} // namespace Snd

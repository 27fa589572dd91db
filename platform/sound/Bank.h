#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Snd
{

// What a game parameter's curve drives, on a bus (every voice through it) or on one sound.
enum class CurveTarget
{
    Volume,     // a gain factor
    Pitch,      // a pitch factor
    LowPass,    // the high-frequency gain of the dry path, 1 for none
    ReverbSend, // the gain of the send into a reverb
};

// One sound bank as read from its file. Every object has the id the game addresses it by
// (its explicit id, or the hash of its name) and the hash of its name, by which the other
// objects of this or a later bank refer to it. References are kept as name hashes and are
// looked up when a sound plays, so a bank may name buses and parameters of another bank.
struct Bank
{
    struct Named
    {
        std::string name;
        uint32_t id = 0;
        uint32_t nameId = 0;
    };

    struct Bus : Named
    {
        uint32_t parent = 0; // 0 for a top bus
        float volume = 1.0f;
    };

    struct CurvePoint
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    struct Curve
    {
        CurveTarget target = CurveTarget::Volume;
        uint32_t bus = 0;               // the bus it acts on, or 0
        uint32_t sound = 0;             // the sound or container it acts on, or 0
        uint32_t reverb = 0;            // the reverb a ReverbSend curve feeds
        std::vector<CurvePoint> points; // sorted by x, at least one

        // Piecewise linear between the points, flat beyond the ends.
        float Evaluate(float x) const;
    };

    struct GameParameter : Named
    {
        float defaultValue = 0.0f;
        std::vector<Curve> curves;
    };

    struct BusLevel
    {
        uint32_t bus = 0;
        float volume = 1.0f;
    };

    struct State : Named
    {
        std::vector<BusLevel> levels;
    };

    struct StateGroup : Named
    {
        uint32_t defaultState = 0;
        float transition = 0.0f; // seconds for a bus to reach the new state's level
        std::vector<State> states;
    };

    // EFX reverb properties, OpenAL's defaults unless the bank says otherwise.
    struct Reverb : Named
    {
        float density = 1.0f;
        float diffusion = 1.0f;
        float gain = 0.32f;
        float gainHF = 0.89f;
        float decayTime = 1.49f;
        float decayHFRatio = 0.83f;
        float reflectionsGain = 0.05f;
        float reflectionsDelay = 0.007f;
        float lateReverbGain = 1.26f;
        float lateReverbDelay = 0.011f;
    };

    struct Sound : Named
    {
        std::string file; // relative to the bank's folder
        bool loop = false;
        bool is3D = false;
        float minDistance = 1.0f;   // full volume up to here
        float maxDistance = 100.0f; // silent from here on, falling linearly in between
        float volume = 1.0f;
        float pitch = 1.0f;
        float volumeVariation = 0.0f; // each play takes volume x a factor in [1 - v, 1]
        float pitchVariation = 0.0f;  // and pitch x a factor in [1 - v, 1 + v]
        uint32_t bus = 0;
    };

    // Plays one of its sounds: a random one, or each in turn.
    struct Container : Named
    {
        bool random = true;
        std::vector<uint32_t> sounds;
    };

    enum class ActionType
    {
        Play,        // target: sound or container
        Stop,        // target: sound or container; global or on the posting object
        SetStemGain, // target: music track; stem, value, fade
        PlayMusic,   // target: music track; fade
        SetState,    // target: state group; state
    };

    struct Action
    {
        ActionType type = ActionType::Play;
        uint32_t target = 0;
        uint32_t detail = 0; // the stem or the state
        bool global = false;
        float value = 0.0f;
        float fade = 0.0f; // seconds
    };

    struct Event : Named
    {
        std::vector<Action> actions;
    };

    struct Stem : Named
    {
        std::string file;
        float gain = 1.0f;
    };

    // Stems that play in step; beat 0 falls `offset` seconds into the files.
    struct MusicTrack : Named
    {
        float tempo = 120.0f; // beats per minute
        int beatsPerBar = 4;
        float offset = 0.0f;
        bool loop = true;
        uint32_t bus = 0;
        std::vector<Stem> stems;
    };

    std::vector<Bus> buses;
    std::vector<GameParameter> parameters;
    std::vector<StateGroup> stateGroups;
    std::vector<Reverb> reverbs;
    std::vector<Sound> sounds;
    std::vector<Container> containers;
    // The sounds' files are only opened when the bank loads, and each is decoded when its
    // sound first plays (a bank of many long lines need not be held from the start).
    bool onDemand = false;
    std::vector<Event> events;
    std::vector<MusicTrack> tracks;
};

} // namespace Snd

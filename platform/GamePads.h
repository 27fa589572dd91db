#pragma once
#include <cstdint>

namespace Platform
{

// One pad reading in the XInput form: button bits, sticks with up positive, triggers 0..255.
struct PadReading
{
    enum Button : uint16_t
    {
        DpadUp = 0x0001,
        DpadDown = 0x0002,
        DpadLeft = 0x0004,
        DpadRight = 0x0008,
        Start = 0x0010,
        Back = 0x0020,
        LeftThumb = 0x0040,
        RightThumb = 0x0080,
        LeftShoulder = 0x0100,
        RightShoulder = 0x0200,
        A = 0x1000,
        B = 0x2000,
        X = 0x4000,
        Y = 0x8000,
    };

    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

// Four pad slots over SDL game controllers, standing in for XInput user indices 0..3.
class GamePads
{
public:
    static constexpr int SlotCount = 4;

    // Opens newly attached controllers into free slots and frees the slots of removed ones.
    static void Detect();
    // Takes in the controllers' current state once per frame, for every slot's Read after it.
    static void Update();
    // False when the slot has no pad (or the index is outside 0..3).
    static bool Read(int slot, PadReading& reading);
    // Motor speeds 0..65535; held for a short while, so callers re-send while rumbling.
    static void SetRumble(int slot, uint16_t leftMotor, uint16_t rightMotor);
    static void CloseAll();

    // The SDL conversions, apart for testing: SDL's stick Y grows downwards and its
    // triggers run 0..32767.
    static int16_t StickYFromSdl(int16_t value);
    static uint8_t TriggerFromSdl(int16_t value);
};

} // namespace Platform

/*
 * Keeps up to four open SDL controllers in a file-wide slot array and turns their state into
 * XInput-style readings. Detect fills and frees the slots, Update refreshes SDL's view of the
 * pads, and Read and SetRumble then work on one slot by its index. A pad keeps its slot for as
 * long as it stays attached, so newcomers do not shift the others.
 */
#include "platform/GamePads.h"

#include <SDL.h>

namespace Platform
{
namespace
{

// An entry is either null or a controller opened by Detect, which closes it once it is detached;
// CloseAll closes the rest.
SDL_GameController* slots[GamePads::SlotCount] = {};

bool SlotHolds(SDL_JoystickID id)
{
    // Compares instance ids because device indices shift as devices come and go, while an instance
    // id lasts for the whole connection.
    for (SDL_GameController* controller : slots)
        if (controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id)
            return true;
    return false;
}

} // namespace

int16_t GamePads::StickYFromSdl(int16_t value)
{
    // Negating -32768 would give 32768, one past the int16_t range, so that input shares 32767
    // with -32767.
    return value == -32768 ? 32767 : static_cast<int16_t>(-value);
}

uint8_t GamePads::TriggerFromSdl(int16_t value)
{
    if (value <= 0)
        return 0;
    // The product is computed in int and the fraction dropped: 16384 * 255 / 32767 gives 127, and
    // 32767 gives 255.
    return static_cast<uint8_t>(value * 255 / 32767);
}

void GamePads::Detect()
{
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    SDL_GameControllerUpdate();
    // Removed pads are closed first, so that their slots are free for the devices opened below.
    for (SDL_GameController*& controller : slots)
    {
        if (controller && !SDL_GameControllerGetAttached(controller))
        {
            SDL_GameControllerClose(controller);
            controller = nullptr;
        }
    }
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
    {
        if (!SDL_IsGameController(device) || SlotHolds(SDL_JoystickGetDeviceInstanceID(device)))
            continue;
        for (SDL_GameController*& controller : slots)
        {
            if (!controller)
            {
                // A failed open leaves the slot null, so a later Detect can try again. With four
                // slots taken, a further device is passed over.
                controller = SDL_GameControllerOpen(device);
                break;
            }
        }
    }
}

void GamePads::Update()
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_GameControllerUpdate();
}

bool GamePads::Read(int slot, PadReading& reading)
{
    // On failure the reading keeps its old contents.
    if (slot < 0 || slot >= SlotCount || !slots[slot] || !SDL_GameControllerGetAttached(slots[slot]))
        return false;
    SDL_GameController* pad = slots[slot];
    struct
    {
        SDL_GameControllerButton button;
        uint16_t bit;
    } const buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadReading::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadReading::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadReading::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadReading::DpadRight},
        {SDL_CONTROLLER_BUTTON_START, PadReading::Start},
        {SDL_CONTROLLER_BUTTON_BACK, PadReading::Back},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadReading::LeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadReading::RightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadReading::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadReading::RightShoulder},
        {SDL_CONTROLLER_BUTTON_A, PadReading::A},
        {SDL_CONTROLLER_BUTTON_B, PadReading::B},
        {SDL_CONTROLLER_BUTTON_X, PadReading::X},
        {SDL_CONTROLLER_BUTTON_Y, PadReading::Y},
    };
    reading.buttons = 0;
    for (const auto& entry : buttons)
        if (SDL_GameControllerGetButton(pad, entry.button))
            reading.buttons |= entry.bit;
    reading.thumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    reading.thumbLY = StickYFromSdl(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    reading.thumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    reading.thumbRY = StickYFromSdl(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    reading.leftTrigger = TriggerFromSdl(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    reading.rightTrigger = TriggerFromSdl(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    return true;
}

void GamePads::SetRumble(int slot, uint16_t leftMotor, uint16_t rightMotor)
{
    // SDL stops the rumble after 250 milliseconds unless it is sent again.
    if (slot >= 0 && slot < SlotCount && slots[slot])
        SDL_GameControllerRumble(slots[slot], leftMotor, rightMotor, 250);
}

void GamePads::CloseAll()
{
    for (SDL_GameController*& controller : slots)
    {
        if (controller)
            SDL_GameControllerClose(controller);
        // Nulling the slot lets CloseAll run twice and lets a later Detect open the pad afresh.
        controller = nullptr;
    }
}

} // namespace Platform

/*
 * Gathers device events or a replayed frame into one table of input codes and derives key state,
 * mouse motion, pad axes and named actions from it. The Handle functions only note events in
 * pressed and releaseMask, and VUpdate folds them into current once per update, so state changes
 * at that point and not when an event arrives. Inside VUpdate the order matters: raw state,
 * filters, copy to previous, merge, pads, recorder, actions, then the event arrays are reset.
 * While a replay is set, the Handle functions return early and ApplyReplayFrame fills the same
 * arrays instead.
 */
#include "hexmoor/input/Input_.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/IInputFilter.h"
#include "hexmoor/input/InputRecorder.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/Message_System.h"
#include "platform/GamePads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Hx
{
namespace
{

// Each pad owns a block of codes starting at PadCodeBase + xpad_OFFSET * pad: offsets 0 to 13 are
// buttons, 14 to 21 stick directions, 22 and 23 triggers. UpdatePads writes this layout and
// GetAnalogSource decodes it, so the two must change together.
constexpr int PadCodeBase = xpad1_DPAD_U;
constexpr int StickDeadZone = 8331;
// 24436 is 32767 - 8331, the travel left outside the dead zone. Changing StickDeadZone means
// changing this too, or full deflection no longer gives 1.
constexpr float StickRangeInverse = 1.0f / 24436.0f;

bool ValidPad(int pad)
{
    return pad >= 0 && pad < Input_::PadCount;
}

// The cast to 16 bits restores the sign: bytes 0x88 0xFF combine to 0xFF88, which is -120.
int16_t ReadLittleEndian16(const uint8_t* bytes)
{
    return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

// Every axis other than 0 and 1 gives z, so callers must keep to 0..2.
float* AxisOf(Vec3& v, int axis)
{
    return axis == 0 ? &v.x : axis == 1 ? &v.y : &v.z;
}

// The 3D mouse's axis codes follow the report exactly: down while past the threshold.
void SetFollowing(unsigned char* pressed, unsigned char* releaseMask, int code, bool on)
{
    pressed[code] = on ? 1 : 0;
    releaseMask[code] = on ? 1 : 0;
}

// CaptureFrame and ApplyReplayFrame index the pads of both types with the same counter.
static_assert(InputFrame::PadCount == Input_::PadCount, "a recording keeps every pad");

// A pad's fields in the order of a recording's axes.
constexpr float Input_::Pad::*PadAxisFields[InputFrame::AxisCount] = {&Input_::Pad::lx, &Input_::Pad::ly,
                                                                      &Input_::Pad::rx, &Input_::Pad::ry,
                                                                      &Input_::Pad::lt, &Input_::Pad::rt};

} // namespace

// Set by the constructor and cleared by the destructor. The static functions that use it test for
// null first, so they can be called before the object exists or after it is gone.
Input_* Input_::instance = nullptr;

Input_::Input_()
{
    // In releaseMask 1 means "not released" and 0 means "released". Left at the member's zeros, it
    // would strip every code in the first merge.
    std::memset(releaseMask, 1, sizeof releaseMask);
    instance = this;
}

Input_::~Input_()
{
    for (int p = 0; p < PadCount; ++p)
    {
        // The read only tests that the pad still answers; the motors are stopped just for pads
        // that were ever given a rumble state.
        Platform::PadReading reading;
        if (Platform::GamePads::Read(p, reading) && pads[p].rumbleActive)
            Platform::GamePads::SetRumble(p, 0, 0);
    }
    // The filters are owned here. After VShutdown the list is empty, so nothing is deleted twice.
    for (IInputFilter* filter : filters)
        delete filter;
    // If another object has been constructed since, it is the registered one and must stay so.
    if (instance == this)
        instance = nullptr;
}

void Input_::VReadConfig(ConfigFile& config)
{
    config.SetSection("Dev");
    // The switch gates GetKeyState and its triggered and released forms. Actions and the GetFirst
    // functions ignore it.
    devKeys = config.ReadBool("DevKeys", false);
}

// Returns the key, pad and 3D mouse state to rest but keeps bindings and filters.
void Input_::VInitialize()
{
    std::memset(current, 0, sizeof current);
    std::memset(previous, 0, sizeof previous);
    std::memset(pressed, 0, sizeof pressed);
    std::memset(releaseMask, 1, sizeof releaseMask);
    for (Pad& pad : pads)
        pad = Pad();
    rotation3D.ZeroThis();
    translation3D.ZeroThis();
    buttons3D = 0;
    rumbleEnabled = true;
    // Must follow the reset of the pads above, which clears the connected flags that this call
    // sets.
    DetectXPads();
    typedCharacter = 0;
    lastTypedCharacter = 0;
}

void Input_::VShutdown()
{
    for (IInputFilter* filter : filters)
        delete filter;
    filters.clear();
}

void Input_::VUpdate(float)
{
    // deltaX still holds the motion published by the last update plus what has arrived since. With
    // 5 published and 3 more added it is 8, and 8 - 5 leaves 3; with no new motion the next update
    // gives 3 - 3 = 0.
    deltaX -= lastDeltaX;
    lastDeltaX = deltaX;
    deltaY -= lastDeltaY;
    lastDeltaY = deltaY;

    // A wheel notch lasts one frame.
    for (int code = mouse_SCROLL_U; code <= mouse_SCROLL_R; ++code)
        current[code] = rawHeld[code] = 0;

    // Both branches leave rawHeld as the state before filtering. A replay computes pressed and
    // releaseMask from the recorded frame, while live input already has them from the Handle
    // functions.
    if (replay)
        ApplyReplayFrame();
    else
        for (int code = 0; code < INPUT_KEY_BUFFER_SIZE; ++code)
            rawHeld[code] = (rawHeld[code] | pressed[code]) & releaseMask[code];
    // Filters run after rawHeld is settled and before current is merged, so an event they take is
    // hidden from the game but still reaches the recorder.
    for (IInputFilter* filter : filters)
        filter->Filter(pressed, releaseMask);

    // The copy has to come before the merge and the pad poll, since a trigger or release is the
    // difference between the two arrays. Wheel codes were cleared in current beforehand, so
    // notches in successive frames each count as triggered and no wheel release is seen.
    std::memcpy(previous, current, sizeof current);
    // A release wins over a press of the same frame: a tap between two updates never shows.
    for (int code = 0; code < INPUT_KEY_BUFFER_SIZE; ++code)
        current[code] = (current[code] | pressed[code]) & releaseMask[code];

    // Pads are polled straight into current, bypassing the event arrays. During a replay the poll
    // would overwrite the recorded pad state.
    if (!replay)
        UpdatePads();
    // Captured after the pad poll so that the frame holds this update's buttons and axes.
    if (recorder)
        recorder->Capture(CaptureFrame());
    UpdateActions();
    if (logChanges)
        LogChanges();

    // A typed character is visible from this update to the next. If several arrive in between, the
    // last one wins.
    lastTypedCharacter = typedCharacter;
    typedCharacter = 0;
    std::memset(pressed, 0, sizeof pressed);
    std::memset(releaseMask, 1, sizeof releaseMask);
}

// Values up to and including 8331 either way give 0, and the rest is shifted so that output starts
// from 0 at the edge instead of jumping. 32767 gives 24436 / 24436 = 1, while -32768 gives -24437
// / 24436, a hair beyond -1.
float Input_::StickValue(int16_t raw)
{
    if (std::abs(static_cast<int>(raw)) <= StickDeadZone)
        return 0.0f;
    return raw > 0 ? static_cast<float>(raw - StickDeadZone) * StickRangeInverse
                   : static_cast<float>(raw + StickDeadZone) * StickRangeInverse;
}

void Input_::UpdatePads()
{
    Platform::GamePads::Update();
    for (int p = 0; p < PadCount; ++p)
    {
        Pad& pad = pads[p];
        if (!pad.connected)
            continue;
        Platform::PadReading reading;
        if (!Platform::GamePads::Read(p, reading))
        {
            // The pad is not polled again until its flag is set anew, as DetectXPads does.
            pad.connected = false;
            continue;
        }
        // Once a rumble call has set rumbleActive, the strengths are sent on every update. Pausing
        // sends zeros but keeps the stored strengths, so they return when the pause ends. A
        // strength of 0.5 is sent as 32767.
        if (pad.rumbleActive)
        {
            if (pad.rumblePaused)
                Platform::GamePads::SetRumble(p, 0, 0);
            else
                Platform::GamePads::SetRumble(p, static_cast<uint16_t>(pad.rumbleCoarse * 65535.0f),
                                              static_cast<uint16_t>(pad.rumbleFine * 65535.0f));
        }
        pad.lx = StickValue(reading.thumbLX);
        pad.ly = StickValue(reading.thumbLY);
        pad.rx = StickValue(reading.thumbRX);
        pad.ry = StickValue(reading.thumbRY);
        // Triggers have no dead zone: 0..255 maps linearly to 0..1.
        pad.lt = reading.leftTrigger / 255.0f;
        pad.rt = reading.rightTrigger / 255.0f;

        const int base = PadCodeBase + xpad_OFFSET * p;
        // The order is that of the pad codes: entry i drives code base + i.
        static const uint16_t buttonBits[14] = {Platform::PadReading::DpadUp,
                                                Platform::PadReading::DpadDown,
                                                Platform::PadReading::DpadLeft,
                                                Platform::PadReading::DpadRight,
                                                Platform::PadReading::Start,
                                                Platform::PadReading::Back,
                                                Platform::PadReading::LeftThumb,
                                                Platform::PadReading::RightThumb,
                                                Platform::PadReading::LeftShoulder,
                                                Platform::PadReading::RightShoulder,
                                                Platform::PadReading::A,
                                                Platform::PadReading::B,
                                                Platform::PadReading::X,
                                                Platform::PadReading::Y};
        for (int i = 0; i < 14; ++i)
            current[base + i] = (reading.buttons & buttonBits[i]) ? 1 : 0;
        // The digital stick directions use the raw values, not the dead-zoned ones.
        const int16_t axes[4] = {reading.thumbLX, reading.thumbLY, reading.thumbRX, reading.thumbRY};
        // Each axis has two codes, negative first: a = 1 (thumbLY) writes base + 16 and base + 17.
        // The threshold lies beyond the dead zone, so a raw 9000 gives an analog value of about
        // 0.027 while both direction codes stay up.
        for (int a = 0; a < 4; ++a)
        {
            current[base + 14 + 2 * a] = axes[a] < -10000 ? 1 : 0;
            current[base + 15 + 2 * a] = axes[a] > 10000 ? 1 : 0;
        }
        // A trigger counts as a button from 76 of 255 upwards, though its analog value moves
        // sooner.
        current[base + 22] = reading.leftTrigger > 75 ? 1 : 0;
        current[base + 23] = reading.rightTrigger > 75 ? 1 : 0;
    }
}

// Turns the next recorded frame into what the devices would have delivered. The counter is raised
// before use, so the first update after SetReplay takes frame 1.
void Input_::ApplyReplayFrame()
{
    // What changed since the codes last held are this frame's events: the filters (the tweak
    // bars in editor mode) see them and may take them, as they do the devices' events.
    const InputFrame& frame = replay->GetFrame(++replayFrame);
    for (int code = 0; code < INPUT_KEY_BUFFER_SIZE; ++code)
    {
        const unsigned char held = frame.held.test(code) ? 1 : 0;
        // Comparing with rawHeld turns held states into events: newly held gives a press, no
        // longer held gives a release, and no change gives neither. VUpdate has just cleared
        // rawHeld for the wheel codes, so a notch held in two successive frames is pressed twice.
        pressed[code] = held && !rawHeld[code];
        releaseMask[code] = !held && rawHeld[code] ? 0 : 1;
        rawHeld[code] = held;
    }
    // The pointer's move and the line's own motion (a drag that goes nowhere on screen, as
    // while the pointer is confined) together make the frame's mouse motion.
    int moveX = frame.mouseDX;
    int moveY = frame.mouseDY;
    if (frame.pointerSet)
    {
        // A line that leaves the pointer where the one before put it leaves it where the game
        // may have moved it since.
        if (!replayLineSet || frame.pointerX != replayLineX || frame.pointerY != replayLineY)
        {
            pointerSet = true;
            pointerX = frame.pointerX;
            pointerY = frame.pointerY;
        }
        // The first pointer position has nothing to be measured from and adds no motion. Later,
        // going from 100 to 110 with a mouseDX of 2 gives a moveX of 12.
        if (replayLineSet)
        {
            moveX += frame.pointerX - replayLineX;
            moveY += frame.pointerY - replayLineY;
        }
        replayLineSet = true;
        replayLineX = frame.pointerX;
        replayLineY = frame.pointerY;
    }
    for (int p = 0; p < PadCount; ++p)
    {
        // Recorded axes already went through StickValue when they were captured, so they are
        // copied without applying the dead zone again.
        pads[p].connected = frame.connected[p];
        for (int axis = 0; axis < InputFrame::AxisCount; ++axis)
            pads[p].*PadAxisFields[axis] = frame.axes[p][axis];
    }
    // Replaces the result of VUpdate's subtraction. Both fields get the same value, as they do
    // after a live update.
    deltaX = lastDeltaX = moveX;
    deltaY = lastDeltaY = moveY;
    if (Message_System::Exists())
        for (const std::string& path : replay->GetDrops(replayFrame))
        {
            // This frame's codes are not merged into current yet when the drop goes out. The
            // message is a local object and lives only for the call.
            FileDrop drop(path);
            Message_System::GetInstance()->Send(&drop);
        }
}

// rawHeld supplies keys a filter may have taken, and current adds the pad codes, which a live poll
// writes nowhere else.
InputFrame Input_::CaptureFrame() const
{
    InputFrame frame;
    // What the devices said, before the filters hid what the tweak bars took: a replay runs
    // the filters again.
    for (int code = 1; code < INPUT_KEY_BUFFER_SIZE; ++code)
        frame.held.set(code, (rawHeld[code] | current[code]) != 0);
    for (int p = 0; p < PadCount; ++p)
    {
        frame.connected[p] = pads[p].connected;
        for (int axis = 0; axis < InputFrame::AxisCount; ++axis)
            frame.axes[p][axis] = pads[p].*PadAxisFields[axis];
    }
    frame.pointerSet = pointerSet;
    frame.pointerX = pointerX;
    frame.pointerY = pointerY;
    return frame;
}

void Input_::UpdateActions()
{
    // The state arrays are read directly, so actions work whatever the DevKeys switch says.
    for (auto& [name, action] : digitalActions)
    {
        // The flags are rebuilt from nothing each update and OR-ed over the bindings, with edges
        // judged for each key alone. With two keys bound and one let go while the other stays
        // held, down and released are both true.
        action.down = action.triggered = action.released = false;
        for (const DigitalKeyBinding& binding : action.bindings)
        {
            const int c = binding.code;
            action.down |= current[c] != 0;
            action.triggered |= current[c] && !previous[c];
            action.released |= previous[c] && !current[c];
        }
    }

    for (auto& [name, action] : analogActions)
    {
        // The binding with the largest magnitude wins and a tie keeps the earlier one. An axis at
        // -0.6 with scale 1 gives -0.6; a held key of scale 0.5 cannot replace it, but one of
        // scale 1 can.
        float value = 0.0f;
        for (const AnalogKeyBinding& binding : action.bindings)
        {
            if (binding.axis)
            {
                const float candidate = *binding.axis * binding.scale;
                if (std::fabs(candidate) > std::fabs(value))
                    value = candidate;
            }
            else if (std::fabs(binding.scale) > std::fabs(value))
            {
                // With both keys held, or neither, this binding leaves the value found so far.
                const bool negative = current[binding.negativeCode] != 0;
                const bool positive = current[binding.positiveCode] != 0;
                if (negative && !positive)
                    value = -binding.scale;
                else if (positive && !negative)
                    value = binding.scale;
            }
        }
        action.value = value;
    }
}

bool Input_::GetDevKeysEnabled()
{
    return instance && instance->devKeys;
}

void Input_::SetDevKeysEnabled(bool enabled)
{
    if (instance)
        instance->devKeys = enabled;
}

// Answers false for every code while the DevKeys switch is off.
bool Input_::GetKeyState(int code)
{
    return instance && instance->devKeys && IsValidInputCode(code) && instance->current[code];
}

// True for a single update per press, because the next VUpdate copies current into previous.
bool Input_::GetKeyStateTriggered(int code)
{
    return instance && instance->devKeys && IsValidInputCode(code) && instance->current[code] &&
           !instance->previous[code];
}

bool Input_::GetKeyStateReleased(int code)
{
    return instance && instance->devKeys && IsValidInputCode(code) && !instance->current[code] &&
           instance->previous[code];
}

namespace
{

// Scans 393 down to 256, then 254 down to 1: pads and the 3D mouse before the keyboard.
template <typename Test> int FirstKey(Test test)
{
    for (int code = INPUT_KEY_BUFFER_SIZE - 1; code >= mouse_BUTTON1; --code)
        if (test(code))
            return code;
    for (int code = 254; code >= 1; --code)
        if (test(code))
            return code;
    // 0 stands for "no key", which is why no scan looks at code 0.
    return 0;
}

} // namespace

// Works whatever the DevKeys switch says. When several codes are held, the highest one found by
// the scan is returned.
int Input_::GetFirstPressedKey()
{
    if (!instance)
        return 0;
    return FirstKey([](int c) { return instance->current[c] != 0; });
}

int Input_::GetFirstTriggeredKey()
{
    if (!instance)
        return 0;
    return FirstKey([](int c) { return instance->current[c] && !instance->previous[c]; });
}

int Input_::GetFirstReleasedKey()
{
    if (!instance)
        return 0;
    return FirstKey([](int c) { return !instance->current[c] && instance->previous[c]; });
}

const char* Input_::GetKeyName(int code)
{
    return GetInputKeyName(code);
}

// Clearing both arrays makes held keys vanish without a release being reported. Pending events,
// rawHeld and the action flags are untouched, so actions keep their last state until the next
// update.
void Input_::WipeKeystateBuffers()
{
    if (!instance)
        return;
    std::memset(instance->current + 1, 0, INPUT_KEY_BUFFER_SIZE - 1);
    std::memset(instance->previous + 1, 0, INPUT_KEY_BUFFER_SIZE - 1);
}

// Read after VUpdate this is the motion since the update before. HandleMouseMotion adds to the
// same field, so the value can grow until the next update.
int Input_::GetMouseDeltaX()
{
    return instance ? instance->deltaX : 0;
}

int Input_::GetMouseDeltaY()
{
    return instance ? instance->deltaY : 0;
}

Vec2 Input_::GetPointerPosition()
{
    return instance ? Vec2(static_cast<float>(instance->pointerX), static_cast<float>(instance->pointerY))
                    : Vec2();
}

// Fractions are cut toward zero, so 10.9 becomes 10. The move adds nothing to the mouse delta.
void Input_::SetPointerPosition(const Vec2& point)
{
    if (!instance)
        return;
    instance->pointerSet = true;
    instance->pointerX = static_cast<int>(point.x);
    instance->pointerY = static_cast<int>(point.y);
}

const Vec3& Input_::Get3DMouseRot()
{
    static const Vec3 zero;
    // The reference points into the instance, so it must not be kept beyond the instance's life.
    return instance ? instance->rotation3D : zero;
}

const Vec3& Input_::Get3DMouseTrans()
{
    static const Vec3 zero;
    return instance ? instance->translation3D : zero;
}

const Input_::Pad* Input_::GetPad(int pad)
{
    return instance && ValidPad(pad) ? &instance->pads[pad] : nullptr;
}

// The pointer to member selects the field, so the null and range checks for all six axis getters
// sit in GetPad.
float Input_::PadAxis(int pad, float Pad::*axis)
{
    const Pad* p = GetPad(pad);
    return p ? p->*axis : 0.0f;
}

float Input_::GetXPadAxisLX(int pad)
{
    return PadAxis(pad, &Pad::lx);
}

float Input_::GetXPadAxisLY(int pad)
{
    return PadAxis(pad, &Pad::ly);
}

float Input_::GetXPadAxisRX(int pad)
{
    return PadAxis(pad, &Pad::rx);
}

float Input_::GetXPadAxisRY(int pad)
{
    return PadAxis(pad, &Pad::ry);
}

float Input_::GetXPadAxisLTrig(int pad)
{
    return PadAxis(pad, &Pad::lt);
}

float Input_::GetXPadAxisRTrig(int pad)
{
    return PadAxis(pad, &Pad::rt);
}

// Only stores the strength; the next UpdatePads sends it if the pad is connected. The clamp keeps
// the later scaling by 65535 within 16 bits.
void Input_::SetXPadRumbleFine(float value, int pad)
{
    if (!instance || !ValidPad(pad) || !instance->rumbleEnabled)
        return;
    instance->pads[pad].rumbleFine = std::clamp(value, 0.0f, 1.0f);
    instance->pads[pad].rumbleActive = true;
}

void Input_::SetXPadRumbleCoarse(float value, int pad)
{
    if (!instance || !ValidPad(pad) || !instance->rumbleEnabled)
        return;
    instance->pads[pad].rumbleCoarse = std::clamp(value, 0.0f, 1.0f);
    instance->pads[pad].rumbleActive = true;
}

void Input_::PauseRumble(bool paused, int pad)
{
    if (!instance || !ValidPad(pad))
        return;
    instance->pads[pad].rumblePaused = paused;
    // Marks the pad active so that UpdatePads sends the paused or resumed state.
    instance->pads[pad].rumbleActive = true;
}

void Input_::ClearRumble()
{
    if (!instance)
        return;
    for (Pad& pad : instance->pads)
    {
        if (!pad.connected)
            continue;
        pad.rumbleFine = 0.0f;
        pad.rumbleCoarse = 0.0f;
        // The flag stays set so that the next UpdatePads actually sends the zeros.
        pad.rumbleActive = true;
        std::printf("clearing rumble\n");
    }
}

bool Input_::GetRumbleEnabled()
{
    return instance && instance->rumbleEnabled;
}

// Switching rumble off also stills the motors: once off, nobody sets them to zero again.
void Input_::SetRumbleEnabled(bool enabled)
{
    if (!instance)
        return;
    instance->rumbleEnabled = enabled;
    if (enabled)
        return;
    for (Pad& pad : instance->pads)
    {
        pad.rumbleFine = 0.0f;
        pad.rumbleCoarse = 0.0f;
        // Needed because the setters return early while rumble is off: this flag is what gets the
        // zeros to the motors at the next poll.
        pad.rumbleActive = true;
    }
}

void Input_::BindDigital(const std::string& name, int code)
{
    if (!instance)
        return;
    // UpdateActions indexes the state arrays with the bound code unchecked, so a bad code must be
    // stopped here.
    if (!IsValidInputCode(code))
    {
        Debug::Warning(2, __FILE__, __LINE__, "Hx::Input_::BindDigital",
                       "input code %d of action '%s' is out of range", code, name.c_str());
        return;
    }
    instance->digitalActions[name].bindings.push_back({code});
}

void Input_::ClearDigital(const std::string& name)
{
    if (instance)
        instance->digitalActions.erase(name);
}

// Removes the code from every action. An action left without bindings stays in the map and reads
// false from the next update on.
void Input_::ClearDigitalKey(int code)
{
    if (!instance)
        return;
    for (auto& [name, action] : instance->digitalActions)
        std::erase_if(action.bindings, [code](const DigitalKeyBinding& b) { return b.code == code; });
}

bool Input_::GetDigital(const std::string& name)
{
    // Looking up an unknown name inserts an action without bindings, so queries can add entries to
    // the map.
    return instance && instance->digitalActions[name].down;
}

bool Input_::GetDigitalTriggered(const std::string& name)
{
    return instance && instance->digitalActions[name].triggered;
}

bool Input_::GetDigitalReleased(const std::string& name)
{
    return instance && instance->digitalActions[name].released;
}

void Input_::BindAnalog(const std::string& name, int negativeCode, int positiveCode, float scale)
{
    if (!instance)
        return;
    if (!IsValidInputCode(negativeCode) || !IsValidInputCode(positiveCode))
    {
        Debug::Warning(2, __FILE__, __LINE__, "Hx::Input_::BindAnalog",
                       "input codes %d, %d of action '%s' are out of range", negativeCode, positiveCode,
                       name.c_str());
        return;
    }
    // The negative code alone decides whether the binding is analog. If it stands for an axis,
    // UpdateActions reads that live value, which carries its own sign, and consults neither code.
    instance->analogActions[name].bindings.push_back(
        {negativeCode, positiveCode, GetAnalogSource(negativeCode), scale});
}

void Input_::ClearAnalog(const std::string& name)
{
    if (instance)
        instance->analogActions.erase(name);
}

void Input_::ClearAnalogKey(int code)
{
    if (!instance)
        return;
    // A binding goes as a whole when either of its two codes matches.
    for (auto& [name, action] : instance->analogActions)
        std::erase_if(action.bindings, [code](const AnalogKeyBinding& b)
                      { return b.negativeCode == code || b.positiveCode == code; });
}

float Input_::GetAnalog(const std::string& name)
{
    return instance ? instance->analogActions[name].value : 0.0f;
}

const float* Input_::GetAnalogSource(int code)
{
    if (!instance)
        return nullptr;
    // The range starts at pad 1's first stick code, so its buttons never get here; the buttons of
    // the other pads end in the default case. Code PadCodeBase + xpad_OFFSET + 16 gives pad index
    // 1, offset 16, and so the ly of pads[1].
    if (code >= xpad1_AXIS_LX_N && code <= xpad4_TRIGGER_R)
    {
        const int pad = (code - PadCodeBase) / xpad_OFFSET;
        const int offset = (code - PadCodeBase) % xpad_OFFSET;
        Pad& p = instance->pads[pad];
        switch (offset)
        {
        case 14:
        case 15:
            return &p.lx;
        case 16:
        case 17:
            return &p.ly;
        case 18:
        case 19:
            return &p.rx;
        case 20:
        case 21:
            return &p.ry;
        case 22:
            return &p.lt;
        case 23:
            return &p.rt;
        default:
            return nullptr;
        }
    }
    // Two codes share an axis, positive first: differences 0 and 1 give x, 2 and 3 give y, 4 and 5
    // give z.
    if (code >= mouse3d_ROT_X_P && code <= mouse3d_ROT_Z_N)
        return AxisOf(instance->rotation3D, (code - mouse3d_ROT_X_P) / 2);
    if (code >= mouse3d_TRANS_X_P && code <= mouse3d_TRANS_Z_N)
        return AxisOf(instance->translation3D, (code - mouse3d_TRANS_X_P) / 2);
    return nullptr;
}

// Takes ownership: the filter is later deleted here, so it must come from new and be added only
// once. Without an instance it is not stored and remains the caller's. Filters run in the order
// they were added.
void Input_::AddInputFilter(IInputFilter* filter)
{
    if (instance && filter)
        instance->filters.push_back(filter);
}

// Repeated down events for a held key change nothing, as they set the same flag and current
// already holds the key.
void Input_::HandleKey(int virtualKey, bool down)
{
    if (!instance || instance->replay || virtualKey <= 0 || virtualKey > 255)
        return;
    if (down)
        instance->pressed[virtualKey] = 1;
    else
        instance->releaseMask[virtualKey] = 0;
}

void Input_::HandleMouseButton(int code, bool down)
{
    if (!instance || instance->replay || code < mouse_BUTTON1 || code > mouse_BUTTON5)
        return;
    if (down)
        instance->pressed[code] = 1;
    else
        instance->releaseMask[code] = 0;
}

void Input_::HandleMouseWheel(int x, int y)
{
    if (!instance || instance->replay)
        return;
    // The size of the turn is dropped: y = 3 presses the up code once. Each direction clears its
    // opposite, so the last turn before an update wins. No release is needed because VUpdate
    // clears the wheel codes.
    if (y != 0)
    {
        instance->pressed[mouse_SCROLL_U] = y > 0;
        instance->pressed[mouse_SCROLL_D] = y < 0;
    }
    if (x != 0)
    {
        instance->pressed[mouse_SCROLL_R] = x > 0;
        instance->pressed[mouse_SCROLL_L] = x < 0;
    }
}

void Input_::HandleMouseMotion(int dx, int dy)
{
    if (!instance || instance->replay)
        return;
    instance->deltaX += dx;
    instance->deltaY += dy;
}

void Input_::HandlePointer(int x, int y)
{
    if (!instance || instance->replay)
        return;
    instance->pointerSet = true;
    instance->pointerX = x;
    instance->pointerY = y;
}

void Input_::Handle3DMouseReport(const uint8_t* report, size_t size)
{
    if (!instance || instance->replay || !report || size < 1)
        return;
    unsigned char* pressed = instance->pressed;
    unsigned char* releaseMask = instance->releaseMask;
    switch (report[0])
    {
    case 1:
    case 2:
    {
        // The id byte and three 16-bit axes make 7 bytes. A shorter report is dropped whole and
        // leaves the last values standing.
        if (size < 7)
            return;
        const bool translation = report[0] == 1;
        Vec3& values = translation ? instance->translation3D : instance->rotation3D;
        const int firstCode = translation ? mouse3d_TRANS_X_P : mouse3d_ROT_X_P;
        for (int axis = 0; axis < 3; ++axis)
        {
            // Bytes 0x90 0x01 read as 400, which scales to 1.0. The digital codes switch beyond
            // 120 either way, that is beyond 0.3 after scaling.
            const int16_t value = ReadLittleEndian16(report + 1 + 2 * axis);
            *AxisOf(values, axis) = value * 0.0025f;
            SetFollowing(pressed, releaseMask, firstCode + 2 * axis, value > 120);
            SetFollowing(pressed, releaseMask, firstCode + 2 * axis + 1, value < -120);
        }
        break;
    }
    case 3:
    {
        if (size < 5)
            return;
        // The last byte is widened to unsigned before the shift, since shifting it into the top
        // bit of an int would touch the sign.
        instance->buttons3D =
            report[1] | (report[2] << 8) | (report[3] << 16) | (static_cast<uint32_t>(report[4]) << 24);
        // Only the low 21 bits have codes; the higher ones are kept in buttons3D alone.
        for (int bit = 0; bit <= 20; ++bit)
            SetFollowing(pressed, releaseMask, mouse3d_F1 + bit, (instance->buttons3D >> bit) & 1);
        break;
    }
    default:
        break;
    }
}

void Input_::SetTypedCharacter(char character)
{
    if (instance && !instance->replay)
        instance->typedCharacter = character;
}

char Input_::GetLastTypedCharacter()
{
    return instance ? instance->lastTypedCharacter : 0;
}

void Input_::DetectXPads()
{
    Platform::GamePads::Detect();
    // A replay says which pads are connected.
    if (!instance || instance->replay)
        return;
    for (int p = 0; p < PadCount; ++p)
    {
        Platform::PadReading reading;
        // Only whether the read succeeds matters here; the values are left for the next
        // UpdatePads.
        instance->pads[p].connected = Platform::GamePads::Read(p, reading);
    }
}

void Input_::SetLogChanges(bool enabled)
{
    if (instance)
        instance->logChanges = enabled;
}

// Starting and ending a replay both reset the frame counter, pointer and mouse motion, so nothing
// from one source leaks into the other. The recording is read on every update and must outlive its
// use here.
void Input_::SetReplay(const InputRecording* recording)
{
    if (!instance)
        return;
    instance->replay = recording;
    instance->replayFrame = 0;
    // What is held now is let go by the replay's first frame unless that frame holds it too.
    std::memcpy(instance->rawHeld, instance->current, sizeof instance->rawHeld);
    // Forgets the last recorded position, so the first pointer line of the new replay places the
    // pointer without producing motion.
    instance->replayLineSet = false;
    instance->pointerSet = false;
    instance->pointerX = instance->pointerY = 0;
    instance->deltaX = instance->deltaY = instance->lastDeltaX = instance->lastDeltaY = 0;
}

void Input_::SetRecorder(InputRecorder* recorder)
{
    if (instance)
        instance->recorder = recorder;
}

// Relies on previous and current as VUpdate has just left them. Wheel codes are logged only as
// "down", because they are cleared before previous is copied.
void Input_::LogChanges() const
{
    for (int code = 1; code < INPUT_KEY_BUFFER_SIZE; ++code)
        if (current[code] != previous[code])
            std::printf("[input] %3d %-22s %s\n", code, GetInputKeyName(code), current[code] ? "down" : "up");
}

} // namespace Hx

/*
 * Offers each frame's input to the tweak bars and removes from the caller's arrays whatever a bar
 * accepts. The pointer position goes first, then mouse buttons, then keys, which are translated
 * from input codes to the bars' own numbers and sent with a modifier mask. Character keys are
 * shifted before they are sent, while function keys keep their number. The developer-keys switch
 * is forced on for the whole pass and restored at its end.
 */
#include "hexmoor/input/AtbInputPumpAndFilter.h"

#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "platform/tweakbar/TweakBarInput.h"

namespace Hx
{
namespace
{

constexpr int ShiftBits = 0x0003;

struct KeyValue
{
    int code;
    int key;
};

const KeyValue MouseButtons[] = {{mouse_BUTTON1, 1}, {mouse_BUTTON2, 3}, {mouse_BUTTON3, 2}};

const KeyValue KeyTable[] = {
    {key_BACK, 8},         {key_TAB, 9},          {key_CLEAR, 12},    {key_RETURN, 13},
    {key_PAUSE, 19},       {key_ESCAPE, 27},      {key_SPACE, 32},    {key_DELETE, 127},
    {key_UP, 273},         {key_DOWN, 274},       {key_RIGHT, 275},   {key_LEFT, 276},
    {key_INSERT, 277},     {key_HOME, 278},       {key_END, 279},     {key_PAGEUP, 280},
    {key_PAGEDOWN, 281},   {key_NUMPAD0, '0'},    {key_NUMPAD1, '1'}, {key_NUMPAD2, '2'},
    {key_NUMPAD3, '3'},    {key_NUMPAD4, '4'},    {key_NUMPAD5, '5'}, {key_NUMPAD6, '6'},
    {key_NUMPAD7, '7'},    {key_NUMPAD8, '8'},    {key_NUMPAD9, '9'}, {key_MULTIPLY, '*'},
    {key_ADD, '+'},        {key_SUBTRACT, '-'},   {key_DECIMAL, '.'}, {key_DIVIDE, '/'},
    {key_COLON, ';'},      {key_PLUS, '='},       {key_COMMA, ','},   {key_MINUS, '-'},
    {key_PERIOD, '.'},     {key_SLASH, '/'},      {key_TILDA, '`'},   {key_OPEN_BRAC, '['},
    {key_BACKSLASH, '\\'}, {key_CLOSE_BRAC, ']'}, {key_QUOTE, '\''},
};

// Restores the input system's developer-keys switch on every way out.
class DevKeysForced
{
public:
    // The former setting is saved rather than assumed off, so a switch that was already on stays
    // on afterwards.
    DevKeysForced() : saved(Input_::GetDevKeysEnabled()) { Input_::SetDevKeysEnabled(true); }
    ~DevKeysForced() { Input_::SetDevKeysEnabled(saved); }

private:
    bool saved;
};

} // namespace

String AtbInputPumpAndFilter::GetName()
{
    static const String name("AtbInputPumpAndFilter");
    return name;
}

int AtbInputPumpAndFilter::ShiftCharacter(int key)
{
    if (key >= 'a' && key <= 'z')
        return key - 'a' + 'A';
    // The two strings run in parallel: '2' stands at index 7 of the first, and index 7 of the
    // second is '@'. Keys found in neither step, such as 273 for the up arrow, come back
    // unchanged.
    static const char from[] = "',-./0123456789;=[\\]`";
    static const char to[] = "\"<_>?)!@#$%^&*(:+{|}~";
    for (int i = 0; from[i]; ++i)
        if (key == from[i])
            return to[i];
    return key;
}

void AtbInputPumpAndFilter::Filter(unsigned char* pressed, unsigned char* releaseMask)
{
    DevKeysForced devKeys;
    // The variable is created as "0" when missing, so both arrays stay untouched until something
    // sets it to a non-zero number.
    NamedVariable* editorMode = NamedVariables::GetInstance()->GetOrCreate("EditorMode", "0");
    if (!editorMode || editorMode->GetInt() == 0)
        return;

    Platform::TweakBarInput& bars = Platform::TweakBarInput::Current();
    // The pointer first: the bars decide on a press by what stands under it now.
    const Vec2 cursor = Input_::GetPointerPosition();
    bars.MouseMotion(static_cast<int>(cursor.x), static_cast<int>(cursor.y));
    for (const KeyValue& button : MouseButtons)
    {
        // The bars are asked only about a button that was pressed this frame, and only a press
        // they take is cleared.
        if (pressed[button.code] && bars.MouseButton(1, button.key))
            pressed[button.code] = 0;
        // A zero entry in the mask means a release, so writing 1 hides it from the game.
        if (releaseMask[button.code] == 0 && bars.MouseButton(0, button.key))
            releaseMask[button.code] = 1;
    }

    // Modifiers come from the current state, which this frame's events have not reached yet.
    int modifiers = 0;
    if (Input_::GetKeyState(key_SHIFT))
        modifiers |= ShiftBits;
    if (Input_::GetKeyState(key_CONTROL))
        modifiers |= 0x00C0;
    if (Input_::GetKeyState(key_ALT))
        modifiers |= 0x0100;
    if (Input_::GetKeyState(key_LWIN) || Input_::GetKeyState(key_RWIN))
        modifiers |= 0x0C00;
    const bool shift = (modifiers & ShiftBits) != 0;

    for (int code = key_0; code <= key_Z; ++code)
    {
        if (!pressed[code])
            continue;
        // Letter codes are capitals, so adding 32 gives the small letter: 65 becomes 97, and Shift
        // turns it back into 65.
        int key = code >= key_A ? code + 32 : code;
        if (shift)
            key = ShiftCharacter(key);
        if (bars.KeyPressed(key, modifiers))
            pressed[code] = 0;
    }
    // Function keys are numbered in a row from 282, so key_F1 sends 282 and key_F15 sends 296.
    for (int code = key_F1; code <= key_F15; ++code)
        if (pressed[code] && bars.KeyPressed(282 + (code - key_F1), modifiers))
            pressed[code] = 0;
    for (const KeyValue& entry : KeyTable)
    {
        if (!pressed[entry.code])
            continue;
        // The table holds unshifted characters: key_PLUS is '=', which becomes '+' with Shift.
        const int key = shift ? ShiftCharacter(entry.key) : entry.key;
        if (bars.KeyPressed(key, modifiers))
            pressed[entry.code] = 0;
    }
}

} // namespace Hx

/*
 * Pushes synthetic SDL events through the window's pump and checks what reaches the input system,
 * the message system and the core. Frame() updates the window before the input system, because the
 * window hands its events over during its update and the queries see them once the input system
 * has updated too. Dropped files travel as FileDrop messages, which a callback copies into a list,
 * and a quit event sets the core's quit flag. Pointer positions are scaled between the window's
 * size and the picture's, in both directions.
 */
#include "hexmoor/core/Core.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/Message_System.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace Hx;

// The callback is a plain function with no object to write to, so the list lives at file level and
// SetUp empties it for each test.
std::vector<FileDrop> drops;

void RecordDrop(IMessage* message)
{
    // The cast does no check. It holds because the callback is registered for FileDrop::Id alone.
    // Storing a copy keeps the data after the callback has returned.
    drops.push_back(*static_cast<FileDrop*>(message));
}

// The window pump feeding the input system, on SDL's offscreen driver.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = Core::Create();
        input = new Input_();
        input->VInitialize();
        window = new Window_("Tarvic");
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a real SDL window behind it.
        ASSERT_NE(window->GetNativeWindow().Handle(), nullptr) << SDL_GetError();
        drops.clear();
        Message_System::GetInstance()->AddCallback(&RecordDrop, FileDrop::Id);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the callback first, then the window, the input
        // system and the core.
        Message_System::GetInstance()->RemoveCallback(&RecordDrop, FileDrop::Id);
        delete window;
        delete input;
        Core::Destroy();
    }

    void Frame()
    {
        window->VUpdate(0.0f);
        input->VUpdate(0.0f);
    }

    static void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    }
    static void PushButton(Uint8 button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        SDL_PushEvent(&event);
    }
    static void PushWheel(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = x;
        event.wheel.y = y;
        SDL_PushEvent(&event);
    }
    static void PushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    static void PushText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The text arrives as UTF-8. strncpy fills the unused space with zeros, so the short
        // strings used here end properly.
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }
    static void PushDrop(const char* path)
    {
        SDL_Event event{};
        event.type = SDL_DROPFILE;
        // Whoever receives a drop event owns the path and frees it with SDL_free, so the copy has
        // to come from SDL's own allocator.
        event.drop.file = SDL_strdup(path);
        SDL_PushEvent(&event);
    }

    Core* core = nullptr;
    Input_* input = nullptr;
    Window_* window = nullptr;
};

TEST_F(WindowTest, EventsBecomeInputCodes)
{
    // Left and right Shift, Control and Alt share one code each. SDL numbers the middle mouse
    // button 2 and the right one 3, while the input codes have them the other way round.
    const struct
    {
        void (*push)();
        int code;
    } cases[] = {
        {[] { PushKey(SDLK_a, SDL_SCANCODE_A, true); }, key_A},
        {[] { PushKey(SDLK_7, SDL_SCANCODE_7, true); }, key_7},
        {[] { PushKey(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true); }, key_SHIFT},
        {[] { PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true); }, key_CONTROL},
        {[] { PushKey(SDLK_RALT, SDL_SCANCODE_RALT, true); }, key_ALT},
        {[] { PushKey(SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, true); }, key_COLON},
        {[] { PushKey(SDLK_F11, SDL_SCANCODE_F11, true); }, key_F11},
        {[] { PushKey(SDLK_KP_4, SDL_SCANCODE_KP_4, true); }, key_NUMPAD4},
        {[] { PushKey(SDLK_UP, SDL_SCANCODE_UP, true); }, key_UP},
        {[] { PushButton(SDL_BUTTON_LEFT, true); }, mouse_BUTTON1},
        {[] { PushButton(SDL_BUTTON_RIGHT, true); }, mouse_BUTTON2},
        {[] { PushButton(SDL_BUTTON_MIDDLE, true); }, mouse_BUTTON3},
        {[] { PushWheel(0, 1); }, mouse_SCROLL_U},
        {[] { PushWheel(0, -1); }, mouse_SCROLL_D},
        {[] { PushWheel(-1, 0); }, mouse_SCROLL_L},
    };
    // GetKeyStateTriggered answers false for every code while developer keys are off.
    Input_::SetDevKeysEnabled(true);
    for (const auto& c : cases)
    {
        // The rows push no release, so the wipe keeps one row's key from being down in the next.
        Input_::WipeKeystateBuffers();
        c.push();
        Frame();
        EXPECT_TRUE(Input_::GetKeyStateTriggered(c.code)) << Input_::GetKeyName(c.code);
    }
}

TEST_F(WindowTest, HeldKeysAndRepeats)
{
    Input_::SetDevKeysEnabled(true);
    PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    Frame();
    EXPECT_TRUE(Input_::GetKeyStateTriggered(key_SPACE));
    // An event marked as auto-repeat keeps the key down but must not trigger it a second time.
    PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, true, true);
    Frame();
    EXPECT_TRUE(Input_::GetKeyState(key_SPACE));
    EXPECT_FALSE(Input_::GetKeyStateTriggered(key_SPACE));
    PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
    Frame();
    EXPECT_TRUE(Input_::GetKeyStateReleased(key_SPACE));
}

TEST_F(WindowTest, TypedCharacters)
{
    // Text events carry UTF-8, and the input system keeps one Latin-1 byte: C3 A9 decodes to 0xE9.
    // Backspace, Return and Escape send no text event, so their characters 8, 13 and 27 have to
    // come from the key presses.
    const struct
    {
        void (*push)();
        char typed;
    } cases[] = {
        {[] { PushText("q"); }, 'q'},
        {[] { PushText("\xC3\xA9"); }, static_cast<char>(0xE9)}, // é as one Latin-1 byte
        {[] { PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true); }, 8},
        {[] { PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true); }, 13},
        {[] { PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true); }, 27},
        {[] { PushText("\xE2\x82\xAC"); }, 0}, // the euro sign has no Latin-1 byte
    };
    for (const auto& c : cases)
    {
        // Nothing is wiped between the rows. The euro sign follows Escape, so its 0 also shows
        // that the 27 does not linger.
        c.push();
        Frame();
        EXPECT_EQ(Input_::GetLastTypedCharacter(), c.typed);
    }
}

TEST_F(WindowTest, DroppedFilesAndClosing)
{
    PushDrop("/levels/a.b/readme");
    PushDrop("/levels/level.XML");
    PushDrop("/levels/level.xml");
    PushDrop("/levels/car.obj");
    // The messages are delivered during the window's own update, in the order of the drops, so the
    // input system need not run.
    window->VUpdate(0.0f);
    ASSERT_EQ(drops.size(), 4u);
    // The kind follows the extension. The dot in the folder name a.b is no extension, and the
    // match is case-sensitive, so the first path and the .XML one both get 8, the kind for
    // unrecognised files, while .xml gives 1 and .obj gives 6.
    EXPECT_EQ(drops[0].kind, 8);
    EXPECT_EQ(drops[1].kind, 8);
    EXPECT_EQ(drops[2].kind, 1);
    EXPECT_EQ(drops[3].kind, 6);
    EXPECT_EQ(drops[2].path, "/levels/level.xml");

    EXPECT_FALSE(core->GetQuit());
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    window->VUpdate(0.0f);
    EXPECT_TRUE(core->GetQuit());
}

TEST_F(WindowTest, CursorWishes)
{
    // Two calls to hide are undone by one call to show, so the wish is a plain flag. The Win32
    // function of the same name counts its calls instead.
    window->ShowCursor(false);
    window->ShowCursor(false);
    EXPECT_FALSE(window->IsCursorVisible());
    window->ShowCursor(true);
    EXPECT_TRUE(window->IsCursorVisible());
}

// The window's mouse moves place the input system's pointer in the pixels of the picture the
// client area was given (the back buffer's, 1280x720 here), however large the window shows it:
// a full-screen window on a larger desktop or a resized window stretch the picture over
// themselves. A warp goes the other way, and the pointer is there at once.
TEST_F(WindowTest, TheMouseMovesThePointerOverThePictureWhateverTheWindowsSize)
{
    window->SetClientSize(1280, 720);
    // The picture position is the window position times 1280 / shown width, and likewise 720 /
    // shown height for y, rounded down: 320 * 1280 / 640 = 640, 359 * 720 / 360 = 718, and 1919 *
    // 1280 / 1920 = 1279.3 becomes 1279.
    const struct
    {
        int shownWidth, shownHeight;
        int x, y;
        float pictureX, pictureY;
    } cases[] = {
        {1280, 720, 400, 300, 400, 300},   {640, 360, 320, 180, 640, 360}, {640, 360, 0, 359, 0, 718},
        {2560, 1440, 1280, 720, 640, 360}, {1920, 1080, 1919, 0, 1279, 0},
    };
    for (const auto& c : cases)
    {
        // The resize goes straight to SDL rather than through SetClientSize, so the picture stays
        // 1280x720 and only the shown size changes.
        SDL_SetWindowSize(window->GetNativeWindow().Handle(), c.shownWidth, c.shownHeight);
        PushMotion(c.x, c.y);
        Frame();
        EXPECT_EQ(window->GetClientWidth(), c.shownWidth);
        EXPECT_EQ(Input_::GetPointerPosition().x, c.pictureX) << c.shownWidth << ": " << c.x;
        EXPECT_EQ(Input_::GetPointerPosition().y, c.pictureY) << c.shownWidth << ": " << c.y;
    }

    SDL_SetWindowSize(window->GetNativeWindow().Handle(), 640, 360);
    Frame();
    // The position is cut to whole picture pixels, 1000 and 500. No Frame() follows, so the new
    // position has to be readable straight after the call.
    window->SetCursorPosition(Vec2(1000.7f, 500.2f));
    EXPECT_EQ(window->GetCursorPosition().x, 1000.0f);
    EXPECT_EQ(window->GetCursorPosition().y, 500.0f);
    int x = 0;
    int y = 0;
    // SDL reports the mouse in window pixels, so this shows that the mouse itself was moved: 1000
    // * 640 / 1280 = 500 and 500 * 360 / 720 = 250.
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 250);
}

} // namespace

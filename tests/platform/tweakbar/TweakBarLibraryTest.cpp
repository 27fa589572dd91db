#include "tests/hexmoor/FakeTimeSource.h"
#include "tests/platform/tweakbar/TweakBars.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace
{

TEST_F(TweakBars, EntryNamesAreUniqueWithinABar)
{
    TwBar* first = TwNewBar("First");
    TwBar* second = TwNewBar("Second");
    float a = 0;
    float b = 0;
    EXPECT_EQ(TwAddVarRW(first, "speed", TW_TYPE_FLOAT, &a, ""), 1);
    EXPECT_EQ(TwAddVarRW(first, "speed", TW_TYPE_FLOAT, &b, ""), 0);
    EXPECT_EQ(TwAddButton(first, "speed", nullptr, nullptr, ""), 0);
    // Another bar has names of its own.
    EXPECT_EQ(TwAddVarRW(second, "speed", TW_TYPE_FLOAT, &b, ""), 1);
    // Separators may go without a name, any number of times.
    EXPECT_EQ(TwAddSeparator(first, nullptr, ""), 1);
    EXPECT_EQ(TwAddSeparator(first, "", ""), 1);
    EXPECT_EQ(TwAddVarRW(first, "", TW_TYPE_FLOAT, &b, ""), 0);
    // A removed entry frees its name.
    EXPECT_EQ(TwRemoveVar(first, "speed"), 1);
    EXPECT_EQ(TwRemoveVar(first, "speed"), 0);
    EXPECT_EQ(TwAddVarRW(first, "speed", TW_TYPE_FLOAT, &b, ""), 1);

    // Bar names are unique too; a deleted bar's name can be used again.
    EXPECT_EQ(TwNewBar("First"), nullptr);
    EXPECT_EQ(TwGetBarByName("First"), first);
    EXPECT_EQ(TwDeleteBar(first), 1);
    EXPECT_EQ(TwGetBarByName("First"), nullptr);
    EXPECT_NE(TwNewBar("First"), nullptr);
    EXPECT_EQ(TwGetBarCount(), 2);
}

TEST_F(TweakBars, StructuresAndEnumerationsAreCheckedWhenDefined)
{
    struct Pair
    {
        float x;
        float y;
    };
    const TwStructMember members[] = {{"X", TW_TYPE_FLOAT, offsetof(Pair, x), " step=0.1 "},
                                      {"Y", TW_TYPE_FLOAT, offsetof(Pair, y), ""}};
    const TwType pair = TwDefineStruct("Pair", members, 2, sizeof(Pair), nullptr, nullptr);
    EXPECT_NE(pair, TW_TYPE_UNDEF);
    EXPECT_EQ(TwDefineStruct("Pair", members, 2, sizeof(Pair), nullptr, nullptr), TW_TYPE_UNDEF);

    const TwStructMember outside[] = {{"Y", TW_TYPE_FLOAT, 6, ""}};
    EXPECT_EQ(TwDefineStruct("Outside", outside, 1, 8, nullptr, nullptr), TW_TYPE_UNDEF);
    const TwStructMember unknown[] = {{"Q", static_cast<TwType>(999), 0, ""}};
    EXPECT_EQ(TwDefineStruct("Unknown", unknown, 1, 8, nullptr, nullptr), TW_TYPE_UNDEF);
    const TwStructMember text[] = {{"Name", TW_TYPE_STDSTRING, 0, ""}};
    EXPECT_EQ(TwDefineStruct("Text", text, 1, sizeof(std::string), nullptr, nullptr), TW_TYPE_UNDEF);
    const TwStructMember twice[] = {{"X", TW_TYPE_FLOAT, 0, ""}, {"X", TW_TYPE_FLOAT, 4, ""}};
    EXPECT_EQ(TwDefineStruct("Twice", twice, 2, 8, nullptr, nullptr), TW_TYPE_UNDEF);

    const TwEnumVal levels[] = {{0, "Campaign"}, {1, "Stunt"}};
    const TwType level = TwDefineEnum("Level", levels, 2);
    EXPECT_NE(level, TW_TYPE_UNDEF);
    EXPECT_NE(level, pair);

    TwBar* bar = TwNewBar("Bar");
    Pair value{1, 2};
    int chosen = 1;
    EXPECT_EQ(TwAddVarRW(bar, "pair", pair, &value, ""), 1);
    EXPECT_EQ(TwAddVarRW(bar, "level", level, &chosen, ""), 1);
    // A failed definition leaves type 0, which no entry takes.
    EXPECT_EQ(TwAddVarRW(bar, "broken", TW_TYPE_UNDEF, &chosen, ""), 0);
    EXPECT_EQ(TwAddVarRW(bar, "nothing", TW_TYPE_FLOAT, nullptr, ""), 0);
    EXPECT_EQ(TwDraw(), 1);
}

struct Clicked
{
    TwBar* bar;
    int later = 0;
};

// What a button may do to its own bar from inside its callback.
struct OwnCallbackCase
{
    const char* what;
    void (*callback)(void*);
    // Whether a bar of the name "Own" exists afterwards, and what it holds.
    bool barRemains;
    int entriesFound;
};

void DeleteOwnBar(void* data)
{
    auto* clicked = static_cast<Clicked*>(data);
    EXPECT_EQ(TwDeleteBar(clicked->bar), 1);
    // Gone at once for every caller, though it is freed only when the frame ends.
    EXPECT_EQ(TwGetBarByName("Own"), nullptr);
    EXPECT_EQ(TwDeleteBar(clicked->bar), 0);
}

void DeleteAllBars(void*)
{
    EXPECT_EQ(TwDeleteAllBars(), 1);
    EXPECT_EQ(TwGetBarCount(), 0);
}

void RemoveAllVars(void* data)
{
    EXPECT_EQ(TwRemoveAllVars(static_cast<Clicked*>(data)->bar), 1);
}

void RemoveSelf(void* data)
{
    EXPECT_EQ(TwRemoveVar(static_cast<Clicked*>(data)->bar, "act"), 1);
}

// As a level load does: every bar goes and the bar is made again, with new entries.
void DeleteAndRebuild(void* data)
{
    auto* clicked = static_cast<Clicked*>(data);
    TwDeleteAllBars();
    clicked->bar = TwNewBar("Own");
    ASSERT_NE(clicked->bar, nullptr);
    EXPECT_EQ(TwAddButton(clicked->bar, "act", nullptr, nullptr, ""), 1);
}

TEST_F(TweakBars, ABarsButtonMayDeleteItsBarOrEntriesFromItsOwnCallback)
{
    const OwnCallbackCase cases[] = {
        {"delete its bar", DeleteOwnBar, false, 0},
        {"delete every bar", DeleteAllBars, false, 0},
        {"remove every entry", RemoveAllVars, true, 0},
        {"remove itself", RemoveSelf, true, 2},
        {"delete every bar and make its own again", DeleteAndRebuild, true, 1},
    };
    for (const OwnCallbackCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Clicked clicked{CornerBar("Own")};
        TwNewBar("Bystander");
        float value = 1;
        ASSERT_EQ(TwAddButton(clicked.bar, "act", c.callback, &clicked, ""), 1);
        ASSERT_EQ(TwAddVarRW(clicked.bar, "value", TW_TYPE_FLOAT, &value, " group=After "), 1);
        ASSERT_EQ(
            TwAddButton(
                clicked.bar, "later", [](void* data) { ++static_cast<Clicked*>(data)->later; }, &clicked, ""),
            1);
        Click(20, FirstRowY);
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(TwDraw(), 1);

        TwBar* own = TwGetBarByName("Own");
        EXPECT_EQ(own != nullptr, c.barRemains);
        if (own)
        {
            int found = 0;
            for (const char* name : {"act", "value", "later"})
            {
                char label[32];
                found += TwGetParam(own, name, "label", TW_PARAM_CSTRING, sizeof label, label);
            }
            EXPECT_EQ(found, c.entriesFound);
        }
        EXPECT_EQ(clicked.later, 0);
        TwDeleteAllBars();
    }
}

TEST_F(TweakBars, AButtonCallbackRunsOnceForOneClickOnIt)
{
    int pressed = 0;
    TwBar* bar = CornerBar("Bar");
    TwAddButton(
        bar, "Press", [](void* count) { ++*static_cast<int*>(count); }, &pressed, "");
    Click(20, FirstRowY);
    EXPECT_EQ(pressed, 1);
    // A click beside the bar reaches no bar.
    Click(500, 400);
    EXPECT_EQ(pressed, 1);
}

TEST_F(TweakBars, ABarTakesOnlyTheMouseEventsOverIt)
{
    CornerBar("Bar");
    TwDraw();
    // The bar was drawn before the pointer came to it, as in every frame of the game.
    TwMouseMotion(100, 100);
    TwDraw();
    EXPECT_EQ(TwMouseButton(TW_MOUSE_PRESSED, TW_MOUSE_LEFT), 1);
    TwDraw();
    EXPECT_EQ(TwMouseButton(TW_MOUSE_RELEASED, TW_MOUSE_LEFT), 1);
    TwDraw();
    TwMouseMotion(600, 500);
    TwDraw();
    EXPECT_EQ(TwMouseButton(TW_MOUSE_PRESSED, TW_MOUSE_RIGHT), 0);
    // No key goes to the bars while no text field is being edited.
    EXPECT_EQ(TwKeyPressed('a', TW_KMOD_NONE), 0);
}

// The game draws the bars only on drawn frames, so the pointer can move between a draw and the
// press: what counts is where the pointer is at the press, and the release follows its press.
TEST_F(TweakBars, APressIsTestedWhereThePointerIsNowNotWhereItWasAtTheLastDraw)
{
    struct Point
    {
        int x, y;
    };
    const Point onBar{100, 100};
    const Point beside{600, 500};
    struct Case
    {
        Point drawnAt, pressedAt, releasedAt;
        TwMouseButtonID button;
        int taken;
    };
    CornerBar("Bar");
    for (const Case& c :
         {Case{onBar, beside, onBar, TW_MOUSE_RIGHT, 0}, Case{beside, onBar, beside, TW_MOUSE_LEFT, 1}})
    {
        TwMouseMotion(c.drawnAt.x, c.drawnAt.y);
        TwDraw();
        TwMouseMotion(c.pressedAt.x, c.pressedAt.y);
        EXPECT_EQ(TwMouseButton(TW_MOUSE_PRESSED, c.button), c.taken);
        TwMouseMotion(c.releasedAt.x, c.releasedAt.y);
        EXPECT_EQ(TwMouseButton(TW_MOUSE_RELEASED, c.button), c.taken);
        TwDraw();
    }
}

// The game may draw one frame in many: two clicks on two bars and a field's text replaced (Ctrl+A,
// then the new text), all between two drawn frames, still reach their places in their order.
TEST_F(TweakBars, InputBetweenTwoDrawnFramesKeepsItsPlacesAndOrder)
{
    TwCopyStdStringToClientFunc([](std::string& to, const std::string& from) { to = from; });
    int left = 0;
    int right = 0;
    std::string note = "ok";
    const auto count = [](void* presses) { ++*static_cast<int*>(presses); };
    TwAddButton(CornerBar("Left"), "Press", count, &left, "");
    TwBar* other = TwNewBar("Right");
    ASSERT_EQ(TwDefine("Right position='300 0' size='225 300'"), 1) << TwGetLastError();
    TwAddButton(other, "Press", count, &right, "");
    TwBar* notes = TwNewBar("Notes");
    ASSERT_EQ(TwDefine("Notes position='0 320' size='225 200'"), 1) << TwGetLastError();
    ASSERT_EQ(TwAddVarRW(notes, "Note", TW_TYPE_STDSTRING, &note, ""), 1);
    TwDraw();

    for (const int x : {20, 320})
    {
        TwMouseMotion(x, FirstRowY);
        TwMouseButton(TW_MOUSE_PRESSED, TW_MOUSE_LEFT);
        TwMouseButton(TW_MOUSE_RELEASED, TW_MOUSE_LEFT);
    }
    TwMouseMotion(40, 320 + FirstRowY);
    TwMouseButton(TW_MOUSE_PRESSED, TW_MOUSE_LEFT);
    TwMouseButton(TW_MOUSE_RELEASED, TW_MOUSE_LEFT);
    TwKeyPressed('a', TW_KMOD_CTRL);
    for (const char c : std::string("<&>"))
        TwKeyPressed(c, TW_KMOD_SHIFT);
    TwMouseMotion(600, 560);
    for (int frame = 0; frame < 10; ++frame)
        TwDraw();

    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(note, "<&>");
    TwCopyStdStringToClientFunc(nullptr);
}

TEST_F(TweakBars, TextTypedIntoAFieldIsStoredAsTyped)
{
    static int copies = 0;
    TwCopyStdStringToClientFunc(
        [](std::string& to, const std::string& from)
        {
            ++copies;
            to = from;
        });
    std::string note = "ok";
    TwBar* bar = CornerBar("Bar");
    ASSERT_EQ(TwAddVarRW(bar, "Note", TW_TYPE_STDSTRING, &note, ""), 1);
    Click(40, FirstRowY);
    TwKeyPressed(TW_KEY_END, TW_KMOD_NONE);
    TwDraw();
    for (const char c : std::string(" <&>\"'"))
    {
        // While the field is edited, it takes the keys from the game.
        EXPECT_EQ(TwKeyPressed(c, TW_KMOD_NONE), 1);
        TwDraw();
    }
    EXPECT_EQ(note, "ok <&>\"'");
    EXPECT_GT(copies, 0);
    TwCopyStdStringToClientFunc(nullptr);
}

TEST_F(TweakBars, ACallbackVariableIsReadThroughItsGetterAndWrittenThroughItsSetter)
{
    struct Flag
    {
        bool value = false;
        int sets = 0;
    } flag;
    TwBar* bar = CornerBar("Bar");
    ASSERT_EQ(TwAddVarCB(
                  bar, "Flag", TW_TYPE_BOOLCPP,
                  [](const void* value, void* data)
                  {
                      auto* f = static_cast<Flag*>(data);
                      f->value = *static_cast<const bool*>(value);
                      ++f->sets;
                  },
                  [](void* value, void* data)
                  { *static_cast<bool*>(value) = static_cast<Flag*>(data)->value; },
                  &flag, ""),
              1);
    Click(16, FirstRowY);
    EXPECT_TRUE(flag.value);
    EXPECT_EQ(flag.sets, 1);
    // Without a getter there is nothing to show.
    EXPECT_EQ(TwAddVarCB(bar, "Blind", TW_TYPE_BOOLCPP, nullptr, nullptr, nullptr, ""), 0);
}

// Tab while no field is edited is the game's (it opens and closes bars): the bar on show does not
// also take it as a move into its first field, which would then take the next keys too.
TEST_F(TweakBars, ATabLeftToTheGameDoesNotFocusAField)
{
    float speed = 1.0f;
    TwBar* bar = CornerBar("Bar");
    ASSERT_EQ(TwAddVarRW(bar, "Speed", TW_TYPE_FLOAT, &speed, ""), 1);
    TwDraw();
    EXPECT_EQ(TwKeyPressed(TW_KEY_TAB, TW_KMOD_NONE), 0);
    TwDraw();
    TwDraw();
    EXPECT_EQ(TwKeyPressed('5', TW_KMOD_NONE), 0);
    TwDraw();
    EXPECT_EQ(speed, 1.0f);
}

// An HLS colour field shows a swatch and label row, then hue, lightness and saturation sliders a
// row (23 pixels) each, across the bar (x 8 to 217; the grab's centre runs from 16 to 209). Red is hue 0,
// lightness 0.5, saturation 1: lightness clicked at the slider's right end makes white, at its left end
// black, and in its middle red again, since the hue and saturation that white and black cannot hold are kept.
// The value stays RGB.
TEST_F(TweakBars, AnHlsColourFieldEditsHueLightnessAndSaturation)
{
    float colour[3] = {1.0f, 0.0f, 0.0f};
    TwBar* bar = CornerBar("Bar");
    ASSERT_EQ(TwAddVarRW(bar, "Tint", TW_TYPE_COLOR3F, colour, " colormode=hls "), 1);
    constexpr int LightnessY = FirstRowY + 2 * 23;
    struct Step
    {
        int x;
        float rgb[3];
    };
    const Step steps[] = {{214, {1.0f, 1.0f, 1.0f}}, {10, {0.0f, 0.0f, 0.0f}}, {113, {1.0f, 0.0f, 0.0f}}};
    for (const Step& step : steps)
    {
        Click(step.x, LightnessY);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(colour[i], step.rgb[i], 0.05f) << "clicked at " << step.x << ", channel " << i;
    }
}

// The bars take their time from the process's clock, which a fixed-step run makes the game's: a
// frame lasts its step there however long it takes to run. Two clicks on a number field whose
// presses come 0.1 s apart on that clock are a double-click, which opens the field for typing;
// 0.5 s apart they are two clicks, however quickly they came in wall time. (Clicks closer than
// 0.3 s count on, as a triple-click: the cases stand a second apart.)
TEST_F(TweakBars, ADoubleClickIsTimedByTheProcessClock)
{
    FakeTimeSource clock;
    const struct
    {
        double frame;
        uint32_t typed;
    } cases[] = {{0.25, 7}, {0.05, 42}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        clock.Advance(1.0);
        const auto draw = [&]
        {
            clock.Advance(c.frame);
            TwDraw();
        };
        uint32_t seed = 7;
        TwBar* bar = CornerBar("Bar");
        ASSERT_EQ(TwAddVarRW(bar, "Seed", TW_TYPE_UINT32, &seed, ""), 1);
        TwMouseMotion(100, FirstRowY);
        draw();
        for (int click = 0; click < 2; ++click)
        {
            TwMouseButton(TW_MOUSE_PRESSED, TW_MOUSE_LEFT);
            draw();
            TwMouseButton(TW_MOUSE_RELEASED, TW_MOUSE_LEFT);
            draw();
        }
        for (const int key : std::initializer_list<int>{'4', '2', TW_KEY_RETURN})
        {
            TwKeyPressed(key, TW_KMOD_NONE);
            draw();
        }
        EXPECT_EQ(seed, c.typed);
        TwDeleteBar(bar);
        draw();
    }
}

TEST(TweakBarLibrary, EveryCallFailsCleanlyBeforeTheLibraryStarts)
{
    float value = 0;
    EXPECT_EQ(TwNewBar("Bar"), nullptr);
    EXPECT_EQ(TwGetBarByName("Bar"), nullptr);
    EXPECT_EQ(TwAddVarRW(nullptr, "x", TW_TYPE_FLOAT, &value, ""), 0);
    EXPECT_EQ(TwDefine("Bar position='1 2'"), 0);
    EXPECT_EQ(TwDraw(), 0);
    EXPECT_EQ(TwDeleteAllBars(), 0);
    EXPECT_EQ(TwMouseButton(TW_MOUSE_PRESSED, TW_MOUSE_LEFT), 0);
    EXPECT_EQ(TwTerminate(), 0);
    EXPECT_STRNE(TwGetLastError(), "");
}

} // namespace

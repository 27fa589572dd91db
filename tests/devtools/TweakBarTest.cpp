/*
 * Checks the tweak bar wrapper and the reflection visitor against AntTweakBar itself: entries are
 * added through the wrapper, then read back with TwGetParam or exercised with TwDraw and a
 * simulated click. Each test builds a BarWorld before its first bar, so the wrapper is destroyed
 * before the world. A wrapper only refers to a bar by name: a temporary one can come and go while
 * the bar stays, and Delete, the bar's own button or the object's end closes it. Object bars are
 * also tracked in the level editor's list, which the last test follows alongside the bars.
 */
#include "devtools/TweakBar.h"
#include "devtools/DevNoteComponent.h"
#include "devtools/LevelEditor.h"
#include "devtools/TweakBarAutoCloser.h"
#include "devtools/TweakBarReflectionVisitor.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "tests/devtools/BarWorld.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// CreateObject looks this blueprint up by its name, Note, which also starts the title of the
// object's bar. Its two string fields appear on that bar as Author and Note.
const char* const NoteBlueprint = "<GameObjectBlueprints><GameObjectBlueprint name=\"Note\"><Components>"
                                  "<DevNoteComponent version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
                                  "<String name=\"author\" value=\"\" /><String name=\"note\" value=\"\" />"
                                  "</DevNoteComponent></Components></GameObjectBlueprint>"
                                  "</GameObjectBlueprints>";

// Reads a parameter back as text. A failed read gives "(none)", so a missing entry cannot pass for
// one whose group is empty.
std::string Param(TwBar* bar, const char* entry, const char* parameter)
{
    char text[128] = "?";
    if (!TwGetParam(bar, entry, parameter, TW_PARAM_CSTRING, sizeof text, text))
        return "(none)";
    return text;
}

// Reads a numeric parameter; a null entry name asks about the bar itself. The value starts at -1,
// which no check here expects, so a read that writes nothing fails the comparison.
double Number(TwBar* bar, const char* entry, const char* parameter)
{
    double value = -1;
    TwGetParam(bar, entry, parameter, TW_PARAM_DOUBLE, 1, &value);
    return value;
}

TEST(TweakBar, EveryValueTypeAndColourModeAddsAnEntry)
{
    BarWorld world;
    Vo::TweakBar bar(Hx::String("Values"));
    ASSERT_TRUE(bar.IsValid());
    // The entries are given the addresses of these variables, so they must still be in scope when
    // TwDraw runs at the end.
    bool flag = false;
    int whole = 0;
    float number = 0;
    std::string text;
    unsigned plain = 0, rgb = 0, hls = 0;
    Hx::Vec2 v2;
    Hx::Vec3 v3, v3rgb, v3hls;
    Hx::Vec4 v4, v4rgba, v4hlsa;
    Hx::Mtx33 matrix;
    EXPECT_TRUE(bar.AddVarRW("flag", &flag, ""));
    EXPECT_TRUE(bar.AddVarRW("whole", &whole, " min=0 "));
    EXPECT_TRUE(bar.AddVarRW("number", &number, " step=0.5 "));
    EXPECT_TRUE(bar.AddVarRW("text", &text, ""));
    EXPECT_TRUE(bar.AddVarRW("plain", &plain, "", Vo::TweakBar::ColorNone));
    EXPECT_TRUE(bar.AddVarRW("rgb", &rgb, "", Vo::TweakBar::ColorRgb));
    EXPECT_TRUE(bar.AddVarRW("hls", &hls, "", Vo::TweakBar::ColorHls));
    EXPECT_TRUE(bar.AddVarRW("v2", &v2, ""));
    EXPECT_TRUE(bar.AddVarRW("v3", &v3, "", Vo::TweakBar::ColorNone));
    EXPECT_TRUE(bar.AddVarRW("v3rgb", &v3rgb, "", Vo::TweakBar::ColorRgb));
    EXPECT_TRUE(bar.AddVarRW("v3hls", &v3hls, "", Vo::TweakBar::ColorHls));
    EXPECT_TRUE(bar.AddVarRW("v4", &v4, "", Vo::TweakBar::ColorNone));
    EXPECT_TRUE(bar.AddVarRW("v4rgba", &v4rgba, "", Vo::TweakBar::ColorRgb));
    EXPECT_TRUE(bar.AddVarRW("v4hlsa", &v4hlsa, "", Vo::TweakBar::ColorHls));
    EXPECT_TRUE(bar.AddVarRW("matrix", &matrix, ""));

    // Unsigned fields always carry coloralpha, a plain number too; mode 2 picks HLS.
    EXPECT_EQ(Number(bar.GetBar(), "plain", "coloralpha"), 1);
    EXPECT_EQ(Param(bar.GetBar(), "rgb", "colormode"), "rgb");
    EXPECT_EQ(Param(bar.GetBar(), "hls", "colormode"), "hls");
    EXPECT_EQ(Number(bar.GetBar(), "number", "step"), 0.5);

    // The same name twice is refused with a warning, and the first entry stays.
    testing::internal::CaptureStderr();
    // Passes an int under the name of a bool entry, so the refusal rests on the name alone and not
    // on the same variable being added again.
    EXPECT_FALSE(bar.AddVarRW("flag", &whole, ""));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("flag"), std::string::npos);
    EXPECT_EQ(TwDraw(), 1);
}

TEST(TweakBar, PropertiesTakeTheirTypeFromTheirKindAndColourMode)
{
    BarWorld world;
    Vo::TweakBar bar(Hx::String("Properties"));
    // The bar reads each property through its getter into a value of the property's type.
    const auto set = [](const void*, void*) {};
    const auto get = [](void*, void*) {};
    const auto setText = [](const void* value, void* data)
    { *static_cast<std::string*>(data) = *static_cast<const std::string*>(value); };
    // Kind 4 carries a std::string, so it needs accessors that cast both sides to strings; the
    // empty ones above serve the other kinds.
    const auto getText = [](void* value, void* data)
    { *static_cast<std::string*>(value) = *static_cast<std::string*>(data); };
    std::string text;
    int store = 0;
    // The kind number goes into each name because a bar refuses a second entry of the same name.
    // Kind 4 is left out here since its data must be a string, not the int in store.
    for (int kind : {0, 1, 2, 3, 6, 7, 8})
        EXPECT_TRUE(bar.AddProperty(("kind " + std::to_string(kind)).c_str(), set, get, &store, "", kind))
            << kind;
    EXPECT_TRUE(bar.AddProperty("kind 4", setText, getText, &text, "", Vo::TweakBar::KindString));
    // Kinds 6 and 7 in both colour modes give four distinct names: "colour 61", "colour 62",
    // "colour 71" and "colour 72".
    for (int kind : {6, 7})
        for (int mode : {1, 2})
            EXPECT_TRUE(bar.AddProperty(("colour " + std::to_string(kind) + std::to_string(mode)).c_str(),
                                        set, get, &store, "", kind, mode));
    EXPECT_EQ(TwDraw(), 1);
}

TEST(TweakBar, PlacementDefinitionsDockInTheRightHandColumn)
{
    BarWorld world;
    Vo::TweakBar bar(Hx::String("Level File"));
    // The expected numbers fit a 1280 by 720 window: 1055 is 1280 less the bar's width of 225, and
    // 345 is 1.0 x 720 - 375.
    bar.DockRight(1.0f, -375);
    int position[2] = {0, 0};
    ASSERT_EQ(TwGetParam(bar.GetBar(), nullptr, "position", TW_PARAM_INT32, 2, position), 1);
    EXPECT_EQ(position[0], 1055);
    EXPECT_EQ(position[1], 345);
    // Only the height is passed; the width of 225 checked below comes from the wrapper.
    bar.SetSize(375);
    int size[2] = {0, 0};
    ASSERT_EQ(TwGetParam(bar.GetBar(), nullptr, "size", TW_PARAM_INT32, 2, size), 1);
    EXPECT_EQ(size[0], 225);
    EXPECT_EQ(size[1], 375);
    bar.SetContained(true);
    bar.RefreshContained();
    EXPECT_EQ(Number(bar.GetBar(), nullptr, "contained"), 1);
    // Turning the flag off again shows that a refresh also clears it, not just sets it.
    bar.SetContained(false);
    bar.RefreshContained();
    EXPECT_EQ(Number(bar.GetBar(), nullptr, "contained"), 0);

    // The same name gives the same bar; FindExisting makes none.
    EXPECT_EQ(Vo::TweakBar(Hx::String("Level File")).GetBar(), bar.GetBar());
    EXPECT_FALSE(Vo::TweakBar::FindExisting(Hx::String("Nobody")).IsValid());
    bar.Delete();
    EXPECT_FALSE(Vo::TweakBar::FindExisting(Hx::String("Level File")).IsValid());

    // An empty wrapper does nothing at all.
    Vo::TweakBar empty;
    float value = 0;
    empty.SetSize(10);
    empty.DockRight(0, 0);
    empty.RefreshContained();
    empty.RemoveAllVars();
    empty.Delete();
    EXPECT_FALSE(empty.AddVarRW("x", &value, ""));
    EXPECT_EQ(empty.GetName(), nullptr);
}

TEST(TweakBarReflectionVisitor, FieldsLandInTheirComponentsGroupAndPropertiesAtTheTop)
{
    BarWorld world;
    Vo::TweakBar bar(Hx::String("Visited"));
    Vo::TweakBarReflectionVisitor visitor(bar.GetBar());
    EXPECT_EQ(visitor.MakeDefinition(nullptr), " group='' ");
    float speed = 0;
    std::string name;
    bool data = false;
    visitor.VBeginGroup("CarLogic");
    // The group comes first and the caller's definition follows with its own spaces kept, which
    // explains the doubled spaces in the expected text.
    EXPECT_EQ(visitor.MakeDefinition(" min=0 "), " group='CarLogic'  min=0  ");
    visitor.VVisitFloat(&speed, "Speed", " min=0 max=9 ");
    visitor.VVisitString(&name, "Name", nullptr);
    const auto set = [](const void*, void*) {};
    const auto get = [](void* value, void*) { *static_cast<bool*>(value) = true; };
    // Both properties are visited while CarLogic is open, yet neither joins it: Loose stays at the
    // top and Placed goes to the group its own definition names.
    visitor.VVisitMathProperty(set, get, 0, "Loose", &data, nullptr);
    visitor.VVisitMathProperty(set, get, 0, "Placed", &data, " group='Extras' ");
    visitor.VVisitButton([](void*) {}, "Go", nullptr, nullptr);
    visitor.VEndGroup();
    int palette = 0;
    // Visited after VEndGroup, so this entry must not inherit CarLogic.
    visitor.VVisitCustomEnum(&palette, "Slot", "LevelColorPaletteIndex", nullptr);

    EXPECT_EQ(Param(bar.GetBar(), "Speed", "group"), "CarLogic");
    EXPECT_EQ(Number(bar.GetBar(), "Speed", "max"), 9);
    EXPECT_EQ(Param(bar.GetBar(), "Name", "group"), "CarLogic");
    EXPECT_EQ(Param(bar.GetBar(), "Go", "group"), "CarLogic");
    EXPECT_EQ(Param(bar.GetBar(), "Loose", "group"), "");
    EXPECT_EQ(Param(bar.GetBar(), "Placed", "group"), "Extras");
    EXPECT_EQ(Param(bar.GetBar(), "Slot", "group"), "");
    EXPECT_EQ(TwDraw(), 1);
}

TEST(TweakBar, AnObjectsBarListsItsFieldsOnceAndClosesWithItsButtonOrTheObject)
{
    BarWorld world;
    world.AddBlueprints(NoteBlueprint);
    Hx::GameObject* first = world.factory.CreateObject("Note");
    Hx::GameObject* second = world.factory.CreateObject("Note");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->Initialize(0);
    second->Initialize(0);

    Vo::TweakBar bar(first);
    ASSERT_TRUE(bar.IsValid());
    EXPECT_EQ(Vo::TweakBar::GetObjectBarName(first).Text(), std::string(bar.GetName()));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(bar.GetName()).rfind("Note (", 0), 0u);
    EXPECT_EQ(Param(bar.GetBar(), "Author", "group"), "DevNoteComponent");
    EXPECT_EQ(Param(bar.GetBar(), "Note", "group"), "DevNoteComponent");
    EXPECT_NE(first->GetComponent(Vo::TweakBarAutoCloser::ComponentId), nullptr);

    // Opened again: the same bar, nothing added twice, one entry in the editor's list.
    const int barsBefore = TwGetBarCount();
    EXPECT_EQ(Vo::TweakBar(first).GetBar(), bar.GetBar());
    EXPECT_EQ(TwGetBarCount(), barsBefore);
    // One removal must be enough: had the second opening listed the object twice, it would still
    // count as open. It is then put back so that the button has something to take off.
    Vo::LevelEditor::RemoveObjectBar(first->GetHandle());
    EXPECT_FALSE(Vo::LevelEditor::IsObjectBarOpen(first->GetHandle()));
    Vo::LevelEditor::AddObjectBar(first->GetHandle());

    // Another object of the same blueprint has a bar of its own.
    Vo::TweakBar other(second);
    // Both objects come from one blueprint and equal names share a bar, so the bar name must hold
    // more than the blueprint's name.
    EXPECT_NE(other.GetBar(), bar.GetBar());
    EXPECT_TRUE(Vo::TweakBar::ObjectBarExists(second));

    // "Close Bar" (the first row) closes the bar and takes the object off the list.
    bar.SetPosition(0, 0);
    BarWorld::Click(30, 36);
    EXPECT_FALSE(Vo::TweakBar::ObjectBarExists(first));
    EXPECT_FALSE(Vo::LevelEditor::IsObjectBarOpen(first->GetHandle()));
    EXPECT_TRUE(Vo::TweakBar::ObjectBarExists(second));

    // The object going away closes its bar; one whose bar was closed already goes quietly.
    const Hx::String secondBar = Vo::TweakBar::GetObjectBarName(second);
    // The name and handle are taken before Destroy, because the object cannot be asked for them
    // after the update.
    const Hx::GameObjectHandle secondHandle = second->GetHandle();
    first->Destroy();
    second->Destroy();
    world.factory.VUpdate(0);
    EXPECT_EQ(TwGetBarByName(secondBar.Text()), nullptr);
    EXPECT_EQ(TwDraw(), 1);
    // The list is reached through static calls and can outlast this test, so the second object's
    // handle is taken off whether or not closing its bar did so.
    Vo::LevelEditor::RemoveObjectBar(secondHandle);
}

} // namespace

/*
 * Checks the level-data markers and the colour palette from both ends: blueprint or XML text goes
 * in, and the tests look at the fields it fills, the values written back to a level layer, the
 * tweak bar entries and the messages sent. Messages are caught by an Inbox, which hears only what
 * is sent after it is built, so it has to exist before the call under test. The marker tests that
 * need a factory take it from a MarkerWorld of their own; the others use bare objects on the
 * stack.
 */
#include "levels/LevelDataComponent.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/SetColorFromPaletteMessage.h"
#include "levels/EnumLogic.h"
#include "levels/LevelColorPalette.h"
#include "levels/LevelSwitch.h"
#include "levels/ObjectLevelDataComponent.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/levels/Inbox.h"
#include "tests/levels/MarkerWorld.h"
#include "tests/physics/LabelVisitor.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Goes from id to name and from id to component, so a wrong name or a missing creator shows up
// here. The expected names carry no namespace, even for the classes inside Vo.
TEST(LevelMarkers, EveryMarkerIsMadeByItsRegisteredName)
{
    MarkerWorld world;
    const struct
    {
        const char* name;
        int id;
    } markers[] = {{"EnumLogic", EnumLogic::ComponentId},
                   {"LevelSwitch", LevelSwitch::ComponentId},
                   {"LevelDataComponent", Vo::LevelDataComponent::ComponentId},
                   {"ObjectLevelDataComponent", Vo::ObjectLevelDataComponent::ComponentId}};
    for (const auto& marker : markers)
    {
        SCOPED_TRACE(marker.name);
        EXPECT_EQ(world.factory.GetComponentName(marker.id), marker.name);
        // The component is never added to an object, so the test owns it and the unique_ptr
        // deletes it.
        std::unique_ptr<Hx::Component> made(world.factory.CreateComponent(marker.id));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->VGetID(), marker.id);
    }
}

TEST(LevelDataComponent, ReadsItsValuesAndStartsTheLevelsMusicWhenInitialised)
{
    TempFolder folder;
    MarkerWorld world;
    world.AddBlueprints(folder,
                        "<GameObjectBlueprints><GameObjectBlueprint name=\"Data\"><Components>"
                        "<LevelDataComponent version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
                        "<Integer name=\"hx_level\" value=\"3\" /><Integer name=\"music\" value=\"4\" />"
                        "<Integer name=\"level_id\" value=\"12\" /><Float name=\"dev_fastest_time\" "
                        "value=\"61.5\" /></LevelDataComponent></Components></GameObjectBlueprint>"
                        "</GameObjectBlueprints>");
    // Opened before the object is created, so the empty check further down shows that reading the
    // blueprint sends nothing and that the message comes from Initialize.
    Inbox<Vo::ChangeMusicMessage> music;
    Hx::GameObject* object = world.factory.CreateObject("Data");
    ASSERT_NE(object, nullptr);
    auto* data = MarkerWorld::Get<Vo::LevelDataComponent>(object);
    EXPECT_EQ(data->hxLevel, 3u);
    EXPECT_EQ(data->music, 4u);
    EXPECT_EQ(data->levelId, 12u);
    EXPECT_FLOAT_EQ(data->devFastestTime, 61.5f);
    EXPECT_TRUE(music.received.empty());
    object->Initialize(0);
    ASSERT_EQ(music.received.size(), 1u);
    EXPECT_EQ(music.received[0].track, 4);

    // A level layer keeps the four values after the header.
    Hx::HexialDataMap map;
    // The type name is set by hand here; the save call is then expected to add the version
    // attribute and the child values to this root.
    map.getRoot()->setTypeName("LevelDataComponent");
    data->VSaveToLevelLayer(map.getRoot(), nullptr);
    // Each child is flattened to "type name value" in its stored order, so one comparison covers
    // types, names, order and values. std::to_string prints six decimals, which turns 61.5 into
    // 61.500000.
    std::vector<std::string> written;
    for (const Hx::HexialValue* value = map.getRoot()->getFirstChild(); value; value = value->getNext())
        written.push_back(value->getTypeName() + " " + value->getName() + " " +
                          (value->getKind() == Hx::HexialFloat ? std::to_string(value->getFloat())
                                                               : std::to_string(value->getInteger())));
    EXPECT_EQ(written, (std::vector<std::string>{"Integer hx_level 3", "Integer music 4",
                                                 "Integer level_id 12", "Float dev_fastest_time 61.500000"}));
    // Starts at 9 so that the 0 checked below must have been read from the attribute and cannot be
    // a leftover initial value.
    unsigned version = 9;
    EXPECT_TRUE(Hx::HexialValue::getAttribute(map.getRoot(), "version", version));
    EXPECT_EQ(version, 0u);
}

TEST(LevelDataComponent, ShowsTheTweakBarsAMusicButtonAndItsValues)
{
    // Built without a factory, an owner or Initialize: reflecting and the music button need
    // nothing but the component's own fields.
    Vo::LevelDataComponent data;
    data.music = 2;
    LabelVisitor visitor;
    data.VReflect(&visitor);
    EXPECT_EQ(visitor.labels, (std::vector<std::string>{"Change Music Now", "Level ID", "Dev. Fastest Time",
                                                        "Music", "HxLevel"}));
    EXPECT_EQ(visitor.customTypes["Music"], "MusicTrack");
    EXPECT_EQ(visitor.customTypes["HxLevel"], "HxLevel");
    EXPECT_EQ(visitor.options["Music"], " group='LevelDataComponent' ");
    // Compares addresses, not numbers: the visitor must get the field itself, so that an edit in
    // the tweak bar reaches the component.
    EXPECT_EQ(visitor.floats["Dev. Fastest Time"], &data.devFastestTime);

    Inbox<Vo::ChangeMusicMessage> music;
    data.ChangeMusicNow();
    ASSERT_EQ(music.received.size(), 1u);
    EXPECT_EQ(music.received[0].track, 2);
}

TEST(LevelColorPalette, ReadsTheColoursItNamesAndBroadcastsAllTwelveInOrder)
{
    // One colour per case: a full Vector4, a full Array, a Vector4 with one number where four are
    // needed, and a name the palette does not have.
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(
        "<Object name=\"Palette\">"
        "<Vector4 name=\"Road Primary\"><Float value=\"0.1\" /><Float value=\"0.2\" /><Float value=\"0.3\" />"
        "<Float value=\"1\" /></Vector4>"
        "<Array name=\"Road Tertiary\"><Float value=\"1\" /><Float value=\"0.5\" /><Float value=\"0\" />"
        "<Float value=\"0.25\" /></Array>"
        "<Vector4 name=\"Skybox\"><Float value=\"1\" /></Vector4>"
        "<Vector4 name=\"Nothing We Know\"><Float value=\"1\" /><Float value=\"1\" /><Float value=\"1\" />"
        "<Float value=\"1\" /></Vector4>"
        "</Object>"));
    ASSERT_NE(map, nullptr);
    Vo::LevelColorPalette palette;
    // No colour in the XML uses 9, so a slot still holding it afterwards was not written.
    for (Hx::Vec4& color : palette.colors)
        color = Hx::Vec4(9, 9, 9, 9);
    // Keeps whatever the reader prints to stderr out of the test output; the text is dropped
    // unchecked.
    testing::internal::CaptureStderr();
    // The result is true even though one entry is too short and another is unknown.
    EXPECT_TRUE(palette.ReadFromValue(map->getRoot()));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(palette.colors[1], Hx::Vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(palette.colors[11], Hx::Vec4(1, 0.5f, 0, 0.25f));
    // Too few numbers leave the colour as it was, as does a colour the value does not name.
    EXPECT_EQ(palette.colors[0], Hx::Vec4(9, 9, 9, 9));
    EXPECT_EQ(palette.colors[5], Hx::Vec4(9, 9, 9, 9));

    Inbox<Vo::SetColorFromPaletteMessage> sent;
    palette.Broadcast();
    ASSERT_EQ(sent.received.size(), 12u);
    // The position in the inbox is the order of sending, so message 0 must carry index 0 and
    // colour 0, and so on up to 11.
    for (int index = 0; index < 12; ++index)
    {
        EXPECT_EQ(sent.received[index].index, index);
        EXPECT_EQ(sent.received[index].colour, palette.colors[index]);
    }
    EXPECT_STREQ(Vo::LevelColorPalette::ColorNames[10], "Light Emit Contrast Primary");
}

} // namespace

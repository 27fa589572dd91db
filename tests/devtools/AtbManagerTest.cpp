/*
 * Checks what the tweak bar manager has registered with the bar library once it is initialised,
 * and which GUI mode it draws in. Each test builds its own BarWorld, whose constructor initialises
 * the manager, so the types are in place before the first lookup. The type tests then go from a
 * name to a number through the manager and from that number to the library's record, and compare
 * the record with literal tables or with the game's own title functions. The last test drives the
 * static GuiManager instead, whose mode it has to put back.
 */
#include "devtools/AtbManager.h"
#include "gamecore/AchievementTitles.h"
#include "gamecore/AnnouncerPhraseTable.h"
#include "platform/tweakbar/TweakBarContext.h"
#include "tests/devtools/BarWorld.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{

// Needs a live BarWorld. The result is borrowed from the tweak bar context, and callers assert
// that it is not null before they read it.
const Platform::TweakBarTypes::Custom* Custom(const char* name)
{
    return Platform::TweakBarContext::Get().types.Find(Vo::AtbManager::GetCustomType(Hx::String(name)));
}

// name, size, then each member as "name type offset definition".
struct StructCase
{
    const char* name;
    size_t size;
    std::vector<std::string> members;
};

TEST(AtbManager, RegistersTheEnginesStructureTypesOverItsOwnValues)
{
    BarWorld world;
    // These pieces carry their own spaces because the loop below joins offset and definition
    // without one. The first member of Vec2 becomes "X" + " 12 " + "0" + number, which is "X 12 0
    // step=0.1 precision=12 ".
    const std::string number = " step=0.1 precision=12 ";
    const std::string f = " 12 ";
    const std::string c = " 15 ";
    // Offsets are in bytes with four to an element, so matrix member e1_2 lies at 12 * 1 + 4 * 2 =
    // 20. A colour member takes the first 12 bytes as one entry, which puts Alpha at 12. The Alpha
    // of Vec4AsHlsa differs from that of Vec4AsRgba in having no precision.
    const StructCase cases[] = {
        {"Vec2", 8, {"X" + f + "0" + number, "Y" + f + "4" + number}},
        {"Vec3", 12, {"X" + f + "0" + number, "Y" + f + "4" + number, "Z" + f + "8" + number}},
        {"Vec3AsRgb", 12, {"RGB" + c + "0 colormode=rgb "}},
        {"Vec3AsHls", 12, {"HLS" + c + "0 colormode=hls "}},
        {"Vec4",
         16,
         {"X" + f + "0" + number, "Y" + f + "4" + number, "Z" + f + "8" + number, "W" + f + "12" + number}},
        {"Vec4AsRgba", 16, {"RGB" + c + "0 colormode=rgb ", "Alpha" + f + "12" + number}},
        {"Vec4AsHlsa", 16, {"HLS" + c + "0 colormode=hls ", "Alpha" + f + "12 step=0.1 "}},
        {"Mtx33",
         36,
         {"e0_0" + f + "0" + number, "e0_1" + f + "4" + number, "e0_2" + f + "8" + number,
          "e1_0" + f + "12" + number, "e1_1" + f + "16" + number, "e1_2" + f + "20" + number,
          "e2_0" + f + "24" + number, "e2_1" + f + "28" + number, "e2_2" + f + "32" + number}},
    };
    std::set<int> types;
    for (const StructCase& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        types.insert(Vo::AtbManager::GetCustomType(Hx::String(expected.name)));
        const Platform::TweakBarTypes::Custom* type = Custom(expected.name);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->isStruct);
        EXPECT_EQ(type->size, expected.size);
        std::vector<std::string> members;
        // Flattening each member to one string lets a single comparison cover the count, the order
        // and all four fields.
        for (const Platform::TweakBarTypes::Member& member : type->members)
            members.push_back(member.name + " " + std::to_string(member.type) + " " +
                              std::to_string(member.offset) + member.definition);
        EXPECT_EQ(members, expected.members);
    }
    // Eight names must give eight different numbers; two names sharing one would shrink the set.
    // An unregistered name gives 0.
    EXPECT_EQ(types.size(), 8u);
    EXPECT_EQ(Vo::AtbManager::GetCustomType(Hx::String("Vec5")), 0);
}

TEST(AtbManager, RegistersTheFiveEnumerations)
{
    BarWorld world;
    const Platform::TweakBarTypes::Custom* music = Custom("MusicTrack");
    ASSERT_NE(music, nullptr);
    std::vector<std::string> tracks;
    for (const Platform::TweakBarTypes::EnumValue& value : music->values)
        tracks.push_back(std::to_string(value.value) + " " + value.label);
    // The menu's music and the tutorial's share a selector.
    EXPECT_EQ(tracks,
              (std::vector<std::string>{"1 Main Menu", "1 Tutorial", "2 Blue", "3 Red", "4 Credits"}));

    const Platform::TweakBarTypes::Custom* level = Custom("HxLevel");
    ASSERT_NE(level, nullptr);
    // Fatal, because index 2 is read next and would be out of range in a shorter list.
    ASSERT_EQ(level->values.size(), 3u);
    EXPECT_EQ(level->values[2].label, "Tutorial");

    const Platform::TweakBarTypes::Custom* phrases = Custom("AkId");
    ASSERT_NE(phrases, nullptr);
    ASSERT_EQ(phrases->values.size(), 346u);
    // The first entry, one in between and the last: 346 entries end at index 345.
    for (int i : {0, 100, 345})
    {
        EXPECT_EQ(phrases->values[i].value, i);
        EXPECT_EQ(phrases->values[i].label, Vo::AnnouncerPhraseTable::Title(i));
    }

    // Only the achievements the page lists, in index order, each valued by its index.
    const Platform::TweakBarTypes::Custom* achievements = Custom("AchievementId");
    ASSERT_NE(achievements, nullptr);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(achievements->values.empty());
    // Starting at -1 lets index 0 count as the first step up. The strict comparison also rules out
    // duplicates.
    int previous = -1;
    for (const Platform::TweakBarTypes::EnumValue& value : achievements->values)
    {
        EXPECT_GT(value.value, previous);
        EXPECT_STRNE(Vo::AchievementDescription(value.value), "");
        EXPECT_EQ(value.label, Vo::AchievementTitle(value.value));
        previous = value.value;
    }

    const Platform::TweakBarTypes::Custom* palette = Custom("LevelColorPaletteIndex");
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->values.size(), 12u);
    EXPECT_EQ(palette->values[0].label, "Skybox");
    EXPECT_EQ(palette->values[11].label, "Road Tertiary");
}

TEST(AtbManager, IsTheEditorModesGuiLayer)
{
    BarWorld world;
    EXPECT_EQ(world.bars.VGetMode(), Vo::GuiManager::ModeEditor);
    EXPECT_STREQ(world.bars.VGetName(), "AntTweakBar");
    EXPECT_STREQ(world.bars.VName(), "AtbManager");
    // Resizes reach the library: a contained bar is kept inside the new size.
    TwBar* bar = TwNewBar("Wide");
    // 900 fits the 1280 wide window of BarWorld but lies outside the 640 set next, so the bar has
    // to move.
    TwDefine("Wide position='900 10' contained=true");
    Vo::GuiManager::OnResize(640, 480);
    // The bars belong to editor mode, so that mode is chosen before the draw, and the position is
    // read after it.
    Vo::GuiManager::SetMode(Vo::GuiManager::ModeEditor);
    Vo::GuiManager::Draw();
    int position[2] = {0, 0};
    TwGetParam(bar, nullptr, "position", TW_PARAM_INT32, 2, position);
    // 640 - 225 = 415, well to the left of the 900 asked for.
    EXPECT_EQ(position[0], 640 - 225);
    // The mode is set without an object and could outlast this world, so game mode is restored for
    // the tests that follow.
    Vo::GuiManager::SetMode(Vo::GuiManager::ModeGame);
}

} // namespace

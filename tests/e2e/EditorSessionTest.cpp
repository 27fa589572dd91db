#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "tests/e2e/EditorRecording.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Point = ObjectDump::Point;

const std::string Dockside = ReadFile(TARVIC_SOURCE_DIR "/content/Levels/campaign_1.xml");

// The objects of a saved level file, each as its writer printed it, in file order.
std::vector<std::string> ObjectBlocks(const std::string& text)
{
    std::vector<std::string> blocks;
    const std::string open = "<GameObject ";
    const std::string close = "</GameObject>";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at))
    {
        const size_t end = text.find(close, at);
        if (end == std::string::npos)
            break;
        blocks.push_back(text.substr(at, end + close.size() - at));
        at = end;
    }
    return blocks;
}

std::string Blueprint(const std::string& block)
{
    const size_t at = block.find("blueprint=\"") + 11;
    return block.substr(at, block.find('"', at) - at);
}

// The three numbers of the transform's position.
Point Position(const std::string& block)
{
    double value[3] = {0, 0, 0};
    size_t at = block.find("name=\"position\"");
    for (double& v : value)
    {
        at = block.find("value=\"", at);
        if (at == std::string::npos)
            break;
        at += 7;
        v = std::stod(block.substr(at, block.find('"', at) - at));
    }
    return {value[0], value[1], value[2]};
}

// What `from` holds and `to` lacks, block by block (a multiset difference).
std::vector<std::string> Minus(std::vector<std::string> from, const std::vector<std::string>& to)
{
    for (const std::string& block : to)
        if (const auto found = std::find(from.begin(), from.end(), block); found != from.end())
            from.erase(found);
    return from;
}

// The first value under `value` (itself and its followers included) written with the tag.
const Hx::HexialValue* Find(const Hx::HexialValue* value, const std::string& tag)
{
    for (; value; value = value->getNext())
    {
        if (value->getTypeName() == tag)
            return value;
        if (const Hx::HexialValue* inner = Find(value->getFirstChild(), tag))
            return inner;
    }
    return nullptr;
}

// The developer note's text as the game's own reader reads the saved file back.
std::string NoteText(const std::filesystem::path& file)
{
    const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(file.string().c_str()));
    if (!map)
        return "(unreadable)";
    const Hx::HexialValue* component = Find(map->getRoot(), "DevNoteComponent");
    const Hx::HexialValue* note = component ? component->findChild("note") : nullptr;
    return note ? note->getText().str() : "(no note)";
}

// The editor as a player works it, from the splash on with the developer keys on: Ctrl and the
// key left of 1 on the main menu race the editor's level, Alt and that key open the editor. The
// tree's Levels/ folder is its own, so that what the editor saves stays in it.
class EditorSession : public ::testing::Test
{
protected:
    EditorSession()
        : tree("editor-session", "SplashLevel", "one",
               OneLevelTree::RaceSet("Editor", "The editor's level.", "campaign_1.xml", 0, false),
               {{"campaign_1.xml", Dockside}})
    {
        tree.TurnOnDevKeys();
    }

    OneLevelTree tree;
};

// The first campaign race loaded into the editor from its bar, its layer made active and
// unfrozen, and saved as it stands ("campaign_1_before.xml"). The editor's camera looks at the
// start tunnel from (24, 70, 26). A right click on the street lamp at (12.5, 26, 0) picks it; G, X
// and 40 counts of the mouse to the right with Ctrl held grab it along world X: the camera's
// right axis is (0.946, -0.324, 0), the lamp 51.4 ahead, so the grab moves it
// -0.0005 x 51.4 x 0.946 x 40 = -0.97, snapped to -1. Ctrl+Z puts it back, Ctrl+Y moves it again,
// Shift+D copies it where it stands, and a right click on the lamp at (-12.5, 20, 0) and Delete
// remove that one. The developer note dropped as its icon lands at the 3D cursor (the origin)
// in the active layer; Tab opens its bar, whose "Note" field takes "<&>". Retyped as
// "campaign_1_edited.xml", the file is saved again. Between the two saves exactly those changes
// stand, and the note reads back as it was typed. The last frame, the note's bar over the
// level, is kept as build/test-artifacts/editor_session.png.
TEST_F(EditorSession, EditsSavedUnderANewNameLoadAndRace)
{
    namespace fs = std::filesystem;
    const fs::path levels = tree.root / "data" / "Levels";
    EditorRecording keys = EditorRecording::IntoEditor();
    keys.Retype(885, 116, "Levels/campaign_1.xml").Click(845, 139).Wait(30);
    keys.Click(898, 549).Click(860, 595);
    keys.Retype(884, 446, "Levels/campaign_1_before.xml").Click(845, 469).Wait(10);
    const int picked = keys.Frame();
    keys.RightClick(468, 506).Wait(4).Tap("key_G").Tap("key_X").Drag("key_CONTROL", 10, 0, 4);
    keys.Click(468, 506).Wait(12);
    const int grabbed = keys.Frame();
    keys.Chord("key_CONTROL", "key_Z").Wait(12);
    const int undone = keys.Frame();
    keys.Chord("key_CONTROL", "key_Y").Wait(12);
    const int redone = keys.Frame();
    keys.Chord("key_SHIFT", "key_D").Wait(4).Click(468, 506).Wait(12);
    keys.RightClick(701, 434).Wait(4).Tap("key_DELETE").Wait(12);
    keys.Drop((tree.root / "data" / "icons" / "DevNote.png").string()).Wait(10).Tap("key_TAB").Wait(10);
    keys.Click(150, 231).Type("<&>").Tap("key_RETURN");
    keys.Retype(884, 446, "Levels/campaign_1_edited.xml").Click(845, 469).Wait(20);

    // Every frame is drawn (the bars read the mouse only then): on a loaded software renderer
    // that takes minutes.
    const OneLevelTree::Output session =
        tree.Play({"session", keys.Lines(), keys.Frame(), 10, "editor_session", "1024x768", 1}, 450);
    ASSERT_TRUE(fs::exists(levels / "campaign_1_before.xml")) << session.err.substr(0, 4000);
    ASSERT_TRUE(fs::exists(levels / "campaign_1_edited.xml")) << session.err.substr(0, 4000);
    EXPECT_EQ(session.err.find("WITHOUT an Active Layer"), std::string::npos);

    // The lamp in the editor: grabbed, put back, moved again.
    const ObjectDump dump(session.out);
    const ObjectDump::Tree* before = dump.At(picked - picked % 10);
    ASSERT_NE(before, nullptr);
    const ObjectDump::Object* lamp = before->Near("FlickerStreetLamp", {12.5, 26.0, 0.0});
    ASSERT_NE(lamp, nullptr);
    for (const auto& [frame, x] : {std::pair{grabbed, 11.5}, {undone, 12.5}, {redone, 11.5}})
    {
        const ObjectDump::Tree* tree = dump.At(frame - frame % 10);
        ASSERT_NE(tree, nullptr) << frame;
        const auto object = std::find_if(tree->objects.begin(), tree->objects.end(),
                                         [&](const ObjectDump::Object& o) { return o.id == lamp->id; });
        ASSERT_NE(object, tree->objects.end()) << frame;
        EXPECT_NEAR(object->at.x, x, 1e-4) << "after frame " << frame;
    }

    // Between the two saves: the lamp moved, its copy, the deleted lamp and the note.
    const std::vector<std::string> first = ObjectBlocks(ReadFile(levels / "campaign_1_before.xml"));
    const std::vector<std::string> second = ObjectBlocks(ReadFile(levels / "campaign_1_edited.xml"));
    ASSERT_GT(first.size(), 60u);
    std::vector<std::string> gone = Minus(first, second);
    std::vector<std::string> added = Minus(second, first);
    // The glow and the serpents move on their own in the editor, and each save keeps where they
    // stood: they are only counted.
    for (const char* moving : {"PulseGlow", "PathSerpent", "StrikingSerpent"})
    {
        const auto of = [moving](const std::string& block) { return Blueprint(block) == moving; };
        EXPECT_EQ(std::count_if(first.begin(), first.end(), of),
                  std::count_if(second.begin(), second.end(), of))
            << moving;
        std::erase_if(gone, of);
        std::erase_if(added, of);
    }
    std::string changes;
    for (const std::string& block : gone)
        changes += "gone: " + block.substr(0, 600) + "\n";
    for (const std::string& block : added)
        changes += "added: " + block.substr(0, 600) + "\n";
    ASSERT_EQ(gone.size(), 2u) << changes;
    ASSERT_EQ(added.size(), 3u) << changes;
    std::vector<Point> lampsGone, lampsAdded;
    for (const std::string& block : gone)
        if (Blueprint(block) == "FlickerStreetLamp")
            lampsGone.push_back(Position(block));
    ASSERT_EQ(lampsGone.size(), 2u);
    std::sort(lampsGone.begin(), lampsGone.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    EXPECT_LT(lampsGone[0].DistanceTo({-12.5, 20.0, 0.0}), 1e-4);
    EXPECT_LT(lampsGone[1].DistanceTo({12.5, 26.0, 0.0}), 1e-4);
    std::string movedLamp;
    int notes = 0;
    for (const std::string& block : added)
        if (Blueprint(block) == "FlickerStreetLamp")
        {
            lampsAdded.push_back(Position(block));
            EXPECT_TRUE(movedLamp.empty() || movedLamp == block) << "the copy differs from the lamp";
            movedLamp = block;
        }
        else if (Blueprint(block) == "DevNote")
        {
            ++notes;
            EXPECT_LT(Position(block).DistanceTo({0.0, 0.0, 0.0}), 1e-4);
        }
    ASSERT_EQ(lampsAdded.size(), 2u);
    for (const Point& at : lampsAdded)
        EXPECT_LT(at.DistanceTo({11.5, 26.0, 0.0}), 1e-4) << at.x;
    EXPECT_EQ(notes, 1);
    // Nothing of the lamp changed but its X.
    for (const std::string& block : gone)
        if (Position(block).DistanceTo({12.5, 26.0, 0.0}) < 1e-4)
        {
            std::string moved = block;
            const size_t at = moved.find("12.500000");
            ASSERT_NE(at, std::string::npos);
            moved.replace(at, 9, "11.500000");
            EXPECT_EQ(moved, movedLamp);
        }
    EXPECT_EQ(NoteText(levels / "campaign_1_edited.xml"), "<&>");
    // No marker covers the view: the sky, which follows the camera, is in the pick list too.
    EXPECT_LT(KeptPicture::WhitePixels("editor_session", 0, 1024 - 225), 2000);

    // A new start on the saved file in the first race's place in the campaign: the race, its
    // changes in place, runs to the finish on the first race's recorded drive.
    std::string set = OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"),
                                                "campaign_1");
    const size_t file = set.find(">campaign_1.xml<");
    ASSERT_NE(file, std::string::npos);
    set.replace(file, 16, ">campaign_1_edited.xml<");
    const OneLevelTree raceTree("editor-session-race", "CampaignLevel", "campaign", set,
                                {{"campaign_1_edited.xml", ReadFile(levels / "campaign_1_edited.xml")}});
    const OneLevelTree::Output race = raceTree.Play(
        {"race", ReadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"), 3528, 300, "editor_session_race"});
    const ObjectDump run(race.out);
    ASSERT_FALSE(run.trees.empty()) << race.err.substr(0, 4000);
    const ObjectDump::Tree& start = run.trees.front();
    EXPECT_EQ(start.All("DevNote").size(), 1u);
    EXPECT_EQ(start.Near("FlickerStreetLamp", {-12.5, 20.0, 0.0}), nullptr);
    EXPECT_EQ(start.Near("FlickerStreetLamp", {12.5, 26.0, 0.0}), nullptr);
    int copies = 0;
    for (const ObjectDump::Object* object : start.All("FlickerStreetLamp"))
        copies += object->at.DistanceTo({11.5, 26.0, 0.0}) < 1e-4;
    EXPECT_EQ(copies, 2);
    EXPECT_NE(race.out.find("[level] race start on frame"), std::string::npos);
    EXPECT_NE(race.out.find("[level] race time"), std::string::npos)
        << race.out.substr(race.out.size() - 3000);
    EXPECT_EQ(race.out.find("[car] death"), std::string::npos);
}

} // namespace

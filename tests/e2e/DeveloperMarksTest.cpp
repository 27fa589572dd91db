#include "tests/e2e/EditorRecording.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"

#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Pixels of the kept picture left of the editor's bar column (its 225 pixels at the right of the
// 1024-wide screen) that pass `test`.
int Marks(const std::string& picture, bool (*test)(const unsigned char* rgb))
{
    return KeptPicture::Count(picture, [&](int x, int, int width, int, const unsigned char* p)
                              { return x < width - 230 && test(p); });
}

// The yellow of the shard building's and the zones' marks.
bool Yellow(const unsigned char* p)
{
    return p[0] >= 215 && p[1] >= 215 && p[2] <= 60;
}

// The light neutral grey of the spawner's circles (the editor's ground is a warmer beige).
bool Grey(const unsigned char* p)
{
    return std::abs(p[0] - p[1]) < 6 && std::abs(p[1] - p[2]) < 6 && p[0] >= 180 && p[0] <= 235;
}

// The editor's level started with the developer keys on; Alt and the key left of 1 on frame 62
// open the editor, whose cursor stands at the origin in view. The blueprint's icon dropped there
// makes the object at the cursor, selected, and Tab opens its tweak bar. The last frame is kept
// as build/test-artifacts/PICTURE.png.
std::string Drop(const std::string& blueprint, const std::string& picture)
{
    const OneLevelTree tree(
        "developer-marks-" + picture, "NewEditorLevel", "one",
        OneLevelTree::RaceSet("Editor", "The editor's level.", "campaign_1.xml", 0, false));
    tree.TurnOnDevKeys();
    EditorRecording keys(80, "60 key_ALT\n62 key_ALT key_TILDA\n64\n");
    keys.Drop("icons/" + blueprint + ".png").Wait(5).Tap("key_TAB").Wait(20);
    const OneLevelTree::Output output =
        tree.Play({picture, keys.Lines(), keys.Frame(), 0, picture, "1024x768", 2}, 280);
    return output.out;
}

// What a developer lays out in the editor's pause shows its reach there: the shard building's
// wake-up circles of 50 in yellow while its bar is open (with "Uses Limited Targeting Area" off,
// no green one), the barrel spawner's three grey circles of 90 round it while the cursor has it
// selected, and the sphere zone's yellow outline while its bar is open. Beside a developer note
// dropped the same way, which draws nothing of the kind, each picture holds over 500 more pixels
// of its marks. Kept as developer_marks_{shard,spawner,zone,note}.png.
TEST(DeveloperMarks, TheEditorsPauseShowsWhatEachHazardReaches)
{
    std::future<std::string> shard =
        std::async(std::launch::async, [] { return Drop("ShardBuilding", "developer_marks_shard"); });
    std::future<std::string> spawner =
        std::async(std::launch::async, [] { return Drop("BarrelSpawner", "developer_marks_spawner"); });
    std::future<std::string> zone =
        std::async(std::launch::async, [] { return Drop("TriggerSphereZone", "developer_marks_zone"); });
    const std::string note = Drop("DevNote", "developer_marks_note");
    for (const std::string& log : {shard.get(), spawner.get(), zone.get(), note})
        EXPECT_NE(log.find("[level] entering NewEditorLevel"), std::string::npos) << log.substr(0, 3000);

    const int yellowBefore = Marks("developer_marks_note", Yellow);
    const int greyBefore = Marks("developer_marks_note", Grey);
    EXPECT_GT(Marks("developer_marks_shard", Yellow), yellowBefore + 500);
    EXPECT_GT(Marks("developer_marks_zone", Yellow), yellowBefore + 500);
    EXPECT_GT(Marks("developer_marks_spawner", Grey), greyBefore + 500);
}

} // namespace

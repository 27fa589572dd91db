#include "tests/e2e/EditorRecording.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"

#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Pixels of the kept picture near `rgb`, each channel within 40, left of the editor's bar column
// (its 225 pixels at the right of the 1024-wide screen).
int PixelsNear(const std::string& picture, int r, int g, int b)
{
    return KeptPicture::Count(picture,
                              [&](int x, int, int width, int, const unsigned char* p)
                              {
                                  return x < width - 230 && std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 &&
                                         std::abs(p[2] - b) < 40;
                              });
}

// The editor's level started with the developer keys on; Alt and the key left of 1 on frame 62
// open the editor, whose cursor stands at the origin in view. The blueprint's icon dropped there
// makes the object at the cursor, selected; with `openBar` Tab opens its tweak bar. The last
// frame is kept as build/test-artifacts/PICTURE.png.
std::string Drop(const std::string& blueprint, bool openBar, const std::string& picture)
{
    const OneLevelTree tree("developer-marks-" + picture, "NewEditorLevel", "one",
                            OneLevelTree::RaceSet("Editor", "The editor's level.", "campaign_1.xml", 0, false));
    tree.TurnOnDevKeys();
    EditorRecording keys(80, "60 key_ALT\n62 key_ALT key_TILDA\n64\n");
    keys.Drop("icons/" + blueprint + ".png").Wait(5);
    if (openBar)
        keys.Tap("key_TAB");
    keys.Wait(20);
    const OneLevelTree::Output output =
        tree.Play({picture, keys.Lines(), keys.Frame(), 0, picture, "1024x768", 2}, 280);
    return output.out;
}

// What a developer lays out in the editor's pause shows its reach there: the shard building's
// wake-up circles in yellow while its bar is open (with "Uses Limited Targeting Area" off, no
// green one), the barrel spawner's three grey circles of 90 round it while the cursor has it
// selected, and the sphere zone's yellow outline while its bar is open. Beside a developer note
// dropped the same way, which draws nothing of the kind, each picture holds hundreds of pixels
// of its marks. Kept as developer_marks_{shard,spawner,zone,note}.png.
TEST(DeveloperMarks, TheEditorsPauseShowsWhatEachHazardReaches)
{
    std::future<std::string> shard =
        std::async(std::launch::async, [] { return Drop("ShardBuilding", true, "developer_marks_shard"); });
    std::future<std::string> spawner =
        std::async(std::launch::async, [] { return Drop("BarrelSpawner", false, "developer_marks_spawner"); });
    std::future<std::string> zone =
        std::async(std::launch::async, [] { return Drop("TriggerSphereZone", true, "developer_marks_zone"); });
    const std::string note = Drop("DevNote", true, "developer_marks_note");
    for (const std::string& log : {shard.get(), spawner.get(), zone.get(), note})
        EXPECT_NE(log.find("[level] entering NewEditorLevel"), std::string::npos) << log.substr(0, 3000);

    const int yellowBefore = PixelsNear("developer_marks_note", 255, 255, 0);
    const int greyBefore = PixelsNear("developer_marks_note", 204, 204, 204);
    EXPECT_GT(PixelsNear("developer_marks_shard", 255, 255, 0), yellowBefore + 300);
    EXPECT_GT(PixelsNear("developer_marks_zone", 255, 255, 0), yellowBefore + 300);
    EXPECT_GT(PixelsNear("developer_marks_spawner", 204, 204, 204), greyBefore + 300);
}

} // namespace

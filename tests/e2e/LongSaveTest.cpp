#include "hexmoor/data/HexialDataMap.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The game from the splash with a save one byte larger than the longest data text (a sparse
// file: no disk, and never read): the save is refused on one line, never through the error
// box, kept aside whole, and the game runs its frames on the defaults.
TEST(LongSave, ASaveLargerThanTinyXmlCanCountIsRefusedAtTheStart)
{
    namespace fs = std::filesystem;
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const fs::path save = tree.root / "home/.local/share/morwick/tarvic/userdata.xml";
    fs::create_directories(save.parent_path());
    std::ofstream(save) << "<UserData version=\"2\">";
    fs::resize_file(save, Hx::HexialDataMap::MaxXmlLength + 1);

    const GameRun run = GameRun::Play(tree, "", 60);
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 4000);
    const std::string log = run.out + run.err;
    EXPECT_EQ(GameRun::Count(log, "refused XML data from"), 1u) << log.substr(0, 4000);
    EXPECT_EQ(GameRun::Count(log, "userdata.xml\": 536870912 bytes, more than the 536870911"), 1u)
        << log.substr(0, 4000);
    EXPECT_EQ(GameRun::Count(log, "userdata.xml does not read; it is kept as"), 1u) << log.substr(0, 4000);
    EXPECT_EQ(GameRun::Count(log, "Error!: "), 0u) << log.substr(0, 4000);
    EXPECT_EQ(fs::file_size(save.string() + ".corrupt"), Hx::HexialDataMap::MaxXmlLength + 1);
}

} // namespace

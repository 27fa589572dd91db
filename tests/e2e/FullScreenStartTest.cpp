#include "tests/e2e/KeptPicture.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/MenuKeys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A screen's size, and the window manager that runs on it ("" for none).
struct Desk
{
    const char* size;
    const char* manager;
};

void PrintTo(const Desk& desk, std::ostream* out)
{
    *out << desk.size << (*desk.manager ? " under " : "") << desk.manager;
}

// The shipped game from its splash, full screen as the shipped settings start it, on an X server
// of its own with or without a window manager, held still on its main menu while the server's
// window tree and picture of the screen are taken (grab_main_menu.sh): what a player sees, where
// the game's own screenshot shows only what it drew.
class RealStartFullScreen : public ::testing::TestWithParam<Desk>
{
protected:
    struct Screen
    {
        std::string windows;
        // The window's _NET_WM_STATE.
        std::string state;
        // The server's picture of the screen, and the game's own of the frame it shows.
        std::string picture;
        std::string drawn;
        std::string out;
    };

    static Screen Grab(const Desk& desk)
    {
        const std::string size = desk.size;
        const std::string name = size + (*desk.manager ? "_" + std::string(desk.manager) : "");
        const fs::path folder =
            fs::temp_directory_path() / ("tarvic-fullscreen-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "keys.txt") << MenuKeys::Taps(5, 330);
        const std::string command = "bash '" TARVIC_SOURCE_DIR "/tests/e2e/grab_main_menu.sh' " + size +
                                    " '" + folder.string() +
                                    "' '" TARVIC_EXECUTABLE "' '" TARVIC_SOURCE_DIR "/content' '" +
                                    (folder / "keys.txt").string() + "' '" + desk.manager + "'";
        const int status = std::system(command.c_str());
        Screen screen{ReadFile(folder / "windows.txt"), ReadFile(folder / "state.txt"),
                      "full_screen_main_menu_" + name, "full_screen_main_menu_" + name + "_drawn",
                      ReadFile(folder / "out.txt")};
        EXPECT_EQ(status, 0) << "the main menu did not come up: " << screen.out.substr(0, 3000)
                             << ReadFile(folder / "err.txt").substr(0, 3000);
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        for (const auto& [file, kept] :
             {std::pair{"screen.png", screen.picture}, {"drawn.png", screen.drawn}})
            if (fs::exists(folder / file))
                fs::copy_file(folder / file, fs::path(TARVIC_ARTIFACT_DIR) / (kept + ".png"),
                              fs::copy_options::overwrite_existing);
        fs::remove_all(folder);
        return screen;
    }

    // The game's window as the server has it: "WIDTHxHEIGHT+X+Y" in its parent (the root, or the
    // window manager's frame), then "+X+Y" on the screen.
    static std::string Geometry(const std::string& windows)
    {
        std::smatch match;
        const std::regex tarvic(R"("Tarvic": \([^)]*\)\s+(\d+x\d+[+-]+\d+[+-]+\d+)\s+([+-]+\d+[+-]+\d+))");
        return std::regex_search(windows, match, tarvic) ? match[1].str() + " " + match[2].str()
                                                         : "(no window)";
    }

    // Whether the game's window lies in another than the root: the tree indents the root's
    // children by five spaces and theirs by eight.
    static bool Framed(const std::string& windows)
    {
        return std::regex_search(windows, std::regex(R"(\n {8,}0x[0-9a-f]+ "Tarvic")"));
    }
};

// The window lies exactly over the screen, a window manager's frame adding nothing around it, and
// the picture fills it: no row or column of the screen is left black, and the screen shows what
// the game drew (its menu whole at the left, its backdrop up to the top and right edges), block by
// block: both pictures are of the one frame the game stopped on. Kept as
// build/test-artifacts/full_screen_main_menu_SIZE.png (SIZE_openbox under openbox), and the
// game's own picture as full_screen_main_menu_SIZE_drawn.png.
TEST_P(RealStartFullScreen, TheWindowCoversTheScreenAndThePictureFillsIt)
{
    const std::string size = GetParam().size;
    const Screen screen = Grab(GetParam());
    EXPECT_EQ(Geometry(screen.windows), size + "+0+0 +0+0") << screen.windows;
    // Under a manager, its frame holds the window and the manager keeps it full screen: a window
    // that only lays itself over the screen is given a title bar and pushed down.
    const bool managed = *GetParam().manager != 0;
    EXPECT_EQ(Framed(screen.windows), managed) << screen.windows;
    if (managed)
    {
        EXPECT_NE(screen.state.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << screen.state;
    }
    const KeptPicture::Pixels shown = KeptPicture::Read(screen.picture);
    ASSERT_FALSE(shown.rgb.empty());
    ASSERT_EQ(std::to_string(shown.width) + "x" + std::to_string(shown.height), size);

    std::vector<bool> litRows(shown.height, false);
    std::vector<bool> litColumns(shown.width, false);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (*std::max_element(shown.At(x, y), shown.At(x, y) + 3) > 10)
                litRows[y] = litColumns[x] = true;
    EXPECT_EQ(std::count(litRows.begin(), litRows.end(), false), 0) << "black rows";
    EXPECT_EQ(std::count(litColumns.begin(), litColumns.end(), false), 0) << "black columns";

    const KeptPicture::Pixels drawn = KeptPicture::Read(screen.drawn);
    ASSERT_EQ(drawn.width, shown.width);
    ASSERT_EQ(drawn.height, shown.height);
    // 16 x 9 blocks; a block differs where its mean colour does by more than 24 of 255.
    int differing = 0;
    const int blockWidth = shown.width / 16;
    const int blockHeight = shown.height / 9;
    for (int by = 0; by < 9; ++by)
        for (int bx = 0; bx < 16; ++bx)
        {
            double difference[3] = {};
            for (int y = by * blockHeight; y < (by + 1) * blockHeight; ++y)
                for (int x = bx * blockWidth; x < (bx + 1) * blockWidth; ++x)
                    for (int c = 0; c < 3; ++c)
                        difference[c] += shown.At(x, y)[c] - drawn.At(x, y)[c];
            const double pixels = static_cast<double>(blockWidth) * blockHeight;
            differing += std::abs(difference[0]) / pixels > 24.0 || std::abs(difference[1]) / pixels > 24.0 ||
                         std::abs(difference[2]) / pixels > 24.0;
        }
    EXPECT_EQ(differing, 0) << "of 144 blocks";
}

INSTANTIATE_TEST_SUITE_P(Screens, RealStartFullScreen,
                         ::testing::Values(Desk{"1280x720", ""}, Desk{"2560x1440", ""},
                                           Desk{"1280x720", "openbox"}),
                         [](const ::testing::TestParamInfo<Desk>& info)
                         {
                             std::string manager = info.param.manager;
                             if (!manager.empty())
                                 manager = "Under" +
                                           std::string(1, static_cast<char>(std::toupper(manager[0]))) +
                                           manager.substr(1);
                             return "Screen" + std::string(info.param.size) + manager;
                         });

} // namespace

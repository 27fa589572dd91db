#include "tests/hexmoor/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The game on its own data tree, headless and without a sound card (the test environment
// sets the null output): the sound system starts, loads the configured banks, plays music from
// the start (the menu's until the first race's countdown ends) and reports nothing, least of all
// once per frame. The announcer's lines are decoded only as each is first spoken: none while
// the game starts, and the title the main menu calls out once it is entered. The step is fixed
// so that the splash's logos (about 24 s) end within the run however fast frames are drawn.
TEST(GameSound, AHeadlessRunStartsTheSoundSystemQuietly)
{
    TempFolder folder;
    const std::string command = "HOME='" + folder.path +
                                "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE
                                "' --data '" TARVIC_SOURCE_DIR "/content' --fixed-step --frames 1800 --verbose >'" +
                                folder.path + "/out.txt' 2>'" + folder.path + "/err.txt'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string out = ReadFile(folder.path + "/out.txt");
    const std::string err = ReadFile(folder.path + "/err.txt");

    EXPECT_NE(out.find("[sound] mixing to the "), std::string::npos) << out;
    EXPECT_NE(out.find("[sound] bank Init.bnk loaded"), std::string::npos) << out;
    for (const char* bank : {"Car.bnk", "Music.bnk", "Announcer.bnk", "World.bnk"})
        EXPECT_NE(out.find(std::string("[sound] bank ") + bank + " loaded"), std::string::npos) << out;
    // Once a second the voices playing, with the music's stems among them.
    size_t reports = 0;
    for (size_t at = out.find(" voices active, music "); at != std::string::npos;
         at = out.find(" voices active, music ", at + 1))
        ++reports;
    EXPECT_GE(reports, 5u) << out;
    const size_t menu = out.find("[level] entering MainMenuLevel");
    ASSERT_NE(menu, std::string::npos) << out;
    const std::string decoded = " of bank Announcer.bnk decoded as it first plays";
    EXPECT_EQ(out.rfind(decoded, menu), std::string::npos) << out;
    const std::string titleDecoded = "[sound] sound \"say_tarvic\"" + decoded;
    const size_t title = out.find(titleDecoded, menu);
    EXPECT_NE(title, std::string::npos) << out;
    EXPECT_EQ(out.find(titleDecoded, title + 1), std::string::npos) << out;
    EXPECT_EQ(err.find("GhostEngine"), std::string::npos) << err;
    EXPECT_EQ(err.find("Error!"), std::string::npos) << err;
    std::set<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        EXPECT_TRUE(lines.insert(line).second) << "told again: " << line;
}

} // namespace

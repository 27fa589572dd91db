#include "tests/game/GameRunFixture.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using SaveDataStartupTest = GameRunFixture;

// A save holding a quiet music volume and one achievement, in the game's user folder.
constexpr const char* Progress = R"(<UserData version="4">
  <Settings name="Settings"><Float name="music_volume" value="0.3" /><Boolean name="windowed" value="1" /></Settings>
  <Achievements name="Achievements"><Achievement name="Toasty" id="15" /></Achievements>
</UserData>
)";

// The game keeps what a save holds across a start, and holding Escape at the start (read
// after the first event pump, here from a recording) resets it.
TEST_F(SaveDataStartupTest, ProgressSurvivesAStartAndEscapeResetsIt)
{
    const std::filesystem::path folder = root / "home/.local/share/morwick/tarvic";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "userdata.xml") << Progress;

    GameRun run = Start("--frames 3");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    std::string saved = ReadFile(folder / "userdata.xml");
    EXPECT_NE(saved.find(R"(name="music_volume" value="0.300000")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"(id="15")"), std::string::npos) << saved;

    std::ofstream(root / "escape.txt") << "0 key_ESCAPE\n2\n";
    run = Start("--frames 3 --input escape.txt");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    saved = ReadFile(folder / "userdata.xml");
    EXPECT_NE(saved.find(R"(name="music_volume" value="0.850000")"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(R"(id="15")"), std::string::npos) << saved;
}

// The game's folder of that home, with the shipped default save in the data tree as the
// game has it.
std::filesystem::path PrepareSaveFolder(const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / "home/.local/share/morwick/tarvic";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(root / "data/data");
    std::filesystem::copy_file(TARVIC_SOURCE_DIR "/content/data/default_userdata.xml",
                               root / "data/data/default_userdata.xml");
    return folder;
}

// A save of the first layout (no version, or version 1) is kept aside as the game starts and
// the ".bak" stands in; over two sessions neither is written over with the defaults, and the
// refresh rate is saved as a rate, not as the 0 an undecided display reports.
TEST_F(SaveDataStartupTest, AFirstLayoutSaveAndTheBackupSurviveTwoSessions)
{
    const std::filesystem::path folder = PrepareSaveFolder(root);
    const std::string firstLayout = R"(<UserData><String name="username">OLD</String></UserData>)";
    for (const std::string& old : {firstLayout, R"(<UserData version="1">)" + firstLayout.substr(10)})
    {
        SCOPED_TRACE(old);
        std::filesystem::remove(folder / "userdata.xml.corrupt");
        std::ofstream(folder / "userdata.xml", std::ios::trunc) << old;
        std::ofstream(folder / "userdata.xml.bak", std::ios::trunc) << Progress;
        for (int session = 0; session < 2; ++session)
        {
            const GameRun run = Start("--frames 3");
            ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
            EXPECT_EQ(ReadFile(folder / "userdata.xml.corrupt"), old);
            for (const char* name : {"userdata.xml", "userdata.xml.bak"})
            {
                const std::string saved = ReadFile(folder / name);
                EXPECT_NE(saved.find(R"(name="music_volume" value="0.3)"), std::string::npos)
                    << name << saved;
                EXPECT_NE(saved.find(R"(id="15")"), std::string::npos) << name << saved;
            }
            const std::string saved = ReadFile(folder / "userdata.xml");
            EXPECT_NE(saved.find(R"(name="refresh_rate" value="60")"), std::string::npos) << saved;
        }
    }
}

// With a file-size limit below the save's size the game keeps running: the save fails, is
// reported, and the old save stays whole; the next start, with room again, saves.
TEST_F(SaveDataStartupTest, AFileSizeLimitFailsTheSaveAndKeepsTheOldOne)
{
    const std::filesystem::path folder = PrepareSaveFolder(root);
    std::string big = Progress;
    std::string levels = R"(<UnlockedLevels name="UnlockedLevels">)";
    for (int level = 0; level < 2000; ++level)
        levels += "<String>level" + std::to_string(level) + ".xml</String>";
    big.insert(big.find("</UserData>"), levels + "</UnlockedLevels>\n");
    std::ofstream(folder / "userdata.xml") << big;

    // The limit holds for the game only; the signal keeps its default, as a shell gives it.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 32 * 1024;
    setrlimit(RLIMIT_FSIZE, &limited);
    const GameRun run = Start("--frames 3");
    setrlimit(RLIMIT_FSIZE, &previous);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << run.err;
    EXPECT_NE(run.err.find("Failed to write out PlayerData"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder / "userdata.xml"), big);

    const GameRun roomy = Start("--frames 3");
    ASSERT_TRUE(WIFEXITED(roomy.status) && WEXITSTATUS(roomy.status) == 0) << roomy.err;
    const std::string saved = ReadFile(folder / "userdata.xml");
    EXPECT_NE(saved.find(">level1999.xml</String>"), std::string::npos) << saved.substr(0, 2000);
    EXPECT_NE(saved.find(R"(name="music_volume" value="0.300000")"), std::string::npos);
}

// A save killed mid-write leaves its temporary file beside the save; the next start removes
// it, and those of a game still running stay.
TEST_F(SaveDataStartupTest, TemporaryFilesOfAKilledSaveGoAtTheNextStart)
{
    const std::filesystem::path folder = PrepareSaveFolder(root);
    std::ofstream(folder / "userdata.xml") << Progress;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string gone = "userdata.xml.tmp-" + std::to_string(child) + "-0";
    const std::string running = "userdata.xml.tmp-" + std::to_string(getpid()) + "-0";
    std::ofstream(folder / gone) << "<UserData version=\"4\"><Str";
    std::filesystem::create_directories(folder / "scores/Local/a.xml");
    std::ofstream(folder / "scores/Local/a.xml" / ("scores.TzScoreSet.tmp-" + std::to_string(child) + "-3"))
        << "<";
    std::ofstream(folder / running) << "<";

    const GameRun run = Start("--frames 3");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / gone));
    EXPECT_FALSE(std::filesystem::exists(folder / "scores/Local/a.xml" /
                                         ("scores.TzScoreSet.tmp-" + std::to_string(child) + "-3")));
    EXPECT_TRUE(std::filesystem::exists(folder / running));
    EXPECT_NE(ReadFile(folder / "userdata.xml").find(R"(id="15")"), std::string::npos);
}

} // namespace

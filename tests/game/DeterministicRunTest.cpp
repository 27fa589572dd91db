#include "hexmoor/input/InputRecording.h"
#include "tests/game/GameRunFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A start-up script that, from the first frame on, binds the basic control scheme and prints
// what the car would read each frame, with the frame's time step.
constexpr const char* WatchingScript = R"(
local folder = debug.getinfo(1, "S").source:match("^@(.-)[^/\\]*$") or ""
ActiveLuaGameObjects = {frame = 0}
function ActiveLuaGameObjects.update(self, dt)
    if self.frame == 0 then
        dofile(folder .. "ControlScheme_TriggerPedals_RollStick.lua")
    end
    self.frame = self.frame + 1
    local input = Hx.Input_
    print(string.format("frame %d dt %.9g gas %g turn %g jump %s", self.frame, dt,
        input:GetAnalog("CarGas"), input:GetAnalog("CarTurn"), tostring(input:GetDigitalTriggered("CarJump"))))
end
)";

constexpr const char* Drive = "# hold the gas, jump, steer left, then take the pad\n"
                              "1 key_W\n"
                              "30 key_W key_SPACE\n"
                              "31 key_W key_A\n"
                              "60 xpad1_LX=-0.5 xpad1_RT=1\n"
                              "90\n";

class DeterministicRunTest : public GameRunFixture
{
protected:
    void SetUp() override
    {
        GameRunFixture::SetUp();
        const fs::path scripts = root / "data" / "LuaScripts";
        fs::create_directories(scripts);
        for (const char* name : {"ControlSchemeBindings.lua", "ControlScheme_TriggerPedals_RollStick.lua"})
            fs::copy_file(fs::path(TARVIC_SOURCE_DIR) / "content" / "LuaScripts" / name, scripts / name);
        std::ofstream(scripts / "init_lua_stuff.lua") << WatchingScript;
        std::ofstream(root / "drive.txt") << Drive;
    }

    static std::vector<std::string> Lines(const std::string& text, const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }
};

// The script sees frame n's input in frame n + 1 (scripts run before the input system in a
// frame), every step is 1/60 s, and a second run prints the very same.
TEST_F(DeterministicRunTest, ReplayedInputDrivesTheActionsAtTheFixedStepTheSameEveryRun)
{
    const GameRun first = Start("--fixed-step --input drive.txt --record-input recorded.txt --frames 100 "
                                "--log-input --dump-objects");
    ASSERT_TRUE(WIFEXITED(first.status)) << first.err;
    ASSERT_EQ(WEXITSTATUS(first.status), 0) << first.err;
    const std::vector<std::string> frames = Lines(first.out, "frame ");
    ASSERT_EQ(frames.size(), 100u) << first.out;
    for (const std::string& line : frames)
        EXPECT_NE(line.find(" dt 0.0166666675 "), std::string::npos) << line;
    const struct
    {
        int frame;
        const char* line;
    } expected[] = {
        {1, "frame 1 dt 0.0166666675 gas 0 turn 0 jump false"},
        {2, "frame 2 dt 0.0166666675 gas 1 turn 0 jump false"},
        {31, "frame 31 dt 0.0166666675 gas 1 turn 0 jump true"},
        // Steering left, by key or by the stick, is a positive turn.
        {32, "frame 32 dt 0.0166666675 gas 1 turn 1 jump false"},
        {61, "frame 61 dt 0.0166666675 gas 1 turn 0.5 jump false"},
        {91, "frame 91 dt 0.0166666675 gas 0 turn 0 jump false"},
        {100, "frame 100 dt 0.0166666675 gas 0 turn 0 jump false"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(frames[e.frame - 1], e.line);
    EXPECT_EQ(Lines(first.out, "[input] ").size(), 10u)
        << first.out; // each code down and up: W, Space, A, the stick, the trigger

    const GameRun second = Start("--fixed-step --input drive.txt --frames 100 --log-input --dump-objects");
    EXPECT_EQ(second.out, first.out);

    // What the replayed run recorded is the drive itself, frame by frame.
    Hx::InputRecording drive, recorded;
    std::string error;
    ASSERT_TRUE(drive.Parse(Drive, "drive", error)) << error;
    ASSERT_TRUE(recorded.LoadFile((root / "recorded.txt").string(), error)) << error;
    for (int frame = 1; frame <= 100; ++frame)
        EXPECT_TRUE(recorded.GetFrame(frame) == drive.GetFrame(frame)) << "frame " << frame;
}

TEST_F(DeterministicRunTest, UnusableRecordingsStopTheGameWithTheReason)
{
    std::ofstream(root / "bad.txt") << "1 key_W\n2 key_WW\n";
    const GameRun bad = Start("--input bad.txt --frames 10");
    ASSERT_TRUE(WIFEXITED(bad.status));
    EXPECT_EQ(WEXITSTATUS(bad.status), 1);
    EXPECT_EQ(bad.err, "tarvic: " + (root / "bad.txt").string() + ":2: unknown input code 'key_WW'\n");

    const GameRun missing = Start("--record-input no/such/folder.txt --frames 10");
    ASSERT_TRUE(WIFEXITED(missing.status));
    EXPECT_EQ(WEXITSTATUS(missing.status), 1);
    EXPECT_EQ(missing.err, "tarvic: " + (root / "no/such/folder.txt").string() +
                               ": cannot create: No such file or directory\n");
}

} // namespace

#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SmallScreen.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct RaceLevel
{
    const char* key;
    // The shipped level set that holds it and the level class its record starts.
    const char* setFile;
    const char* modeClass;
    // The gates on its track.
    int checkpoints;
};

const RaceLevel RaceLevels[] = {
    {"campaign_1", "campaign", "CampaignLevel", 3}, {"campaign_2", "campaign", "CampaignLevel", 4},
    {"campaign_3", "campaign", "CampaignLevel", 4}, {"challenge_1", "challenges", "ChallengeLevel", 3},
    {"tutorial_1", "tutorial", "TutorialLevel", 4}, {"stunt_1", "stunts", "StuntLevel", 0},
};

// Test names and messages show the level's key.
void PrintTo(const RaceLevel& level, std::ostream* out)
{
    *out << level.key;
}

// A data tree around content/ whose only level set holds the one level and whose
// config/tarvic.ini, copied from the game's, starts the game in the level's class.
class RaceTree
{
public:
    explicit RaceTree(const RaceLevel& level)
        : root(fs::temp_directory_path() / ("tarvic-e2e-" + std::to_string(::getpid()) + "-" + level.key))
    {
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        fs::remove_all(root);
        fs::create_directories(root / "data" / "LevelSets");
        fs::create_directories(root / "data" / "config");
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(root / "data" / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LevelSets" / "levelsets.manifest")
            << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"one\"\n";
        std::ofstream(root / "data" / "LevelSets" / "one.xml") << OneLevelTree::SetWithOnly(
            ReadFile(content / "LevelSets" / (std::string(level.setFile) + ".xml")), level.key);
        fs::copy_file(content / "config" / "core_config.ini", root / "data" / "config" / "core_config.ini");
        std::ifstream in(content / "config" / "tarvic.ini");
        std::ofstream out(root / "data" / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? std::string("InitialLevel=") + level.modeClass
                                                        : line)
                << "\n";
    }
    ~RaceTree() { fs::remove_all(root); }
    RaceTree(const RaceTree&) = delete;
    RaceTree& operator=(const RaceTree&) = delete;

    // One run of the game with its own user folders, named by `run`, on a small screen of its
    // own; its standard output. A frame a second is drawn, and the last; `options` go to the game
    // as they stand.
    std::string Play(const std::string& run, const std::string& recording, int frames, int dumpEvery,
                     const std::string& options = "") const
    {
        const fs::path folder = root / run;
        fs::create_directories(folder / "home");
        const fs::path out = folder / "out.txt";
        const fs::path err = folder / "err.txt";
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" + (root / "data").string() +
            "' --fixed-step --draw-every 60 --verbose --input '" + recording + "' --frames " +
            std::to_string(frames) + " --dump-objects-every " + std::to_string(dumpEvery) + " " + options +
            " >'" + out.string() + "' 2>'" + err.string() + "'";
        const std::string command = OnSmallScreen(game, folder.string());
        const int status = std::system(command.c_str());
        EXPECT_EQ(status, 0) << command << "\n" << ReadFile(err);
        return ReadFile(out);
    }

    const fs::path root;
};

struct Sample
{
    int frame = 0;
    // Where its object tree starts in the log.
    size_t at = 0;
    bool hasCar = false;
    bool hasCamera = false;
    double carX = 0, carY = 0, carZ = 0;
    double cameraX = 0, cameraY = 0, cameraZ = 0;
    double Distance() const { return std::hypot(carX - cameraX, carY - cameraY, carZ - cameraZ); }
};

// The positions of "Car" and "Car Camera" in every object tree the run printed.
std::vector<Sample> Samples(const std::string& log)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex object(
        R"re(^object #\d+ "(Car|Car Camera)" blueprint "[^"]*" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    std::vector<Sample> samples;
    std::istringstream in(log);
    std::smatch match;
    size_t at = 0;
    for (std::string line; std::getline(in, line); at += line.size() + 1)
        if (std::regex_search(line, match, header))
            samples.push_back({std::stoi(match[1]), at});
        else if (!samples.empty() && std::regex_search(line, match, object))
        {
            Sample& sample = samples.back();
            const double x = std::stod(match[2]), y = std::stod(match[3]), z = std::stod(match[4]);
            if (match[1] == "Car")
            {
                sample.hasCar = true;
                sample.carX = x, sample.carY = y, sample.carZ = z;
            }
            else
            {
                sample.hasCamera = true;
                sample.cameraX = x, sample.cameraY = y, sample.cameraZ = z;
            }
        }
    return samples;
}

// The frame on which "GO!" started the race, -1 when it never did.
int RaceStartFrame(const std::string& log)
{
    static const std::regex start(R"(\[level\] race start on frame (\d+))");
    std::smatch match;
    return std::regex_search(log, match, start) ? std::stoi(match[1]) : -1;
}

class RealStartRace : public testing::TestWithParam<RaceLevel>
{
};

// Started in the level's own class with gas held from the first frame, the car leaves the
// start with the chase camera behind it: from "GO!" on, every sampled frame shows "Car
// Camera" within a chase distance of "Car", and 7 s after "GO!" within 30 units.
TEST_P(RealStartRace, TheChaseCameraFollowsTheCarFromGo)
{
    const RaceTree tree(GetParam());
    const fs::path gas = tree.root / "gas.txt";
    std::ofstream(gas) << "1 key_W\n";
    // The countdown lasts about 4.6 s from the level's entry; then 7 s of racing.
    const std::string log = tree.Play("gas", gas.string(), 760, 20);
    const int go = RaceStartFrame(log);
    ASSERT_GT(go, 0) << log.substr(0, 4000);
    const std::vector<Sample> samples = Samples(log);
    bool sevenSeconds = false;
    for (const Sample& sample : samples)
    {
        if (sample.frame < go)
            continue;
        ASSERT_TRUE(sample.hasCar && sample.hasCamera) << "frame " << sample.frame;
        EXPECT_LT(sample.Distance(), 30.0) << "frame " << sample.frame << " (GO! on frame " << go << ")";
        sevenSeconds = sevenSeconds || sample.frame >= go + 7 * 60;
    }
    EXPECT_TRUE(sevenSeconds) << "no sample 7 s after GO! on frame " << go;
}

// How often the text stands in the log.
int Count(const std::string& log, const std::string& text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The frame of a recording's last line: the drive's run ends there.
int LastFrame(const std::string& recording)
{
    std::ifstream in(recording);
    int last = -1;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            last = std::stoi(line);
    return last;
}

// A race time as the log shows it ("00:51.33"), in seconds; -1 when it is none.
double Seconds(const std::string& time)
{
    static const std::regex format(R"((\d+):(\d+\.\d+))");
    std::smatch match;
    return std::regex_match(time, match, format) ? 60.0 * std::stoi(match[1]) + std::stod(match[2]) : -1.0;
}

// The stunt park's run lasts the default stunt duration, 5 min; it ends once 0.8 s are left.
constexpr int StuntTimeUpFrames = static_cast<int>((300.0 - 0.8) * 60.0);

// What one run of a recorded drive showed: its "GO!", its finish (the race time, or in the
// stunt park the time-up) and the frames sampled before it.
struct DriveRun
{
    explicit DriveRun(const std::string& log)
    {
        go = RaceStartFrame(log);
        static const std::regex time(R"(\[level\] race time (\S+))");
        std::smatch match;
        if (std::regex_search(log, match, time))
        {
            raceTime = match[1];
            finishAt = static_cast<size_t>(match.position(0));
        }
        if (const size_t up = log.find("[level] stunt time is up"); up != std::string::npos)
            finishAt = up;
        for (const Sample& sample : Samples(log))
            if (sample.at < finishAt)
                before.push_back(sample);
            else if (after < 0)
                after = sample.frame;
    }

    int go = -1;
    std::string raceTime;
    size_t finishAt = std::string::npos;
    std::vector<Sample> before;
    // The first sampled frame after the finish, -1 when none followed it.
    int after = -1;
};

// The recorded drive of tests/data/e2e/LEVEL.txt (its frames count from the game's start in
// the level's class) races the level from "GO!" through every checkpoint, each called out, to
// the finish without a death, in the 40 s to 2 min a first-time player takes; in the stunt park
// the run ends when its time is up and its results follow. On every sampled frame of the race
// "Car Camera" stays within 30 units of "Car". Two runs side by side give the same race time
// (in the stunt park, the time-up between the same sampled frames).
TEST_P(RealStartRace, TheRecordedDriveFinishesTwiceWithTheSameTime)
{
    const RaceLevel& level = GetParam();
    const bool stunt = std::string(level.modeClass) == "StuntLevel";
    const RaceTree tree(level);
    const std::string recording = TARVIC_SOURCE_DIR "/tests/data/e2e/" + std::string(level.key) + ".txt";
    const int frames = LastFrame(recording);
    ASSERT_GT(frames, 0) << "no recorded drive " << recording;
    std::future<std::string> second = std::async(std::launch::async, [&tree, &recording, frames]
                                                 { return tree.Play("second", recording, frames, 30); });
    const std::string logs[2] = {tree.Play("first", recording, frames, 30), second.get()};
    std::vector<DriveRun> runs;
    for (const std::string& log : logs)
    {
        SCOPED_TRACE(runs.empty() ? "first run" : "second run");
        runs.emplace_back(log);
        const DriveRun& run = runs.back();
        ASSERT_GT(run.go, 0) << log.substr(0, 4000);
        EXPECT_EQ(Count(log, "[car] death"), 0);
        EXPECT_EQ(Count(log, "[announcer] 0xB0991658 \"Checkpoint\""), level.checkpoints);
        ASSERT_NE(run.finishAt, std::string::npos) << "no finish; GO! on frame " << run.go;
        if (stunt)
        {
            EXPECT_NE(log.find("[level] the stunt run is over", run.finishAt), std::string::npos);
            ASSERT_FALSE(run.before.empty());
            EXPECT_LE(run.before.back().frame, run.go + StuntTimeUpFrames + 2);
            EXPECT_GE(run.after, run.go + StuntTimeUpFrames - 2);
        }
        else
        {
            EXPECT_EQ(Count(log, "[level] race time"), 1);
            EXPECT_GE(Seconds(run.raceTime), 40.0) << run.raceTime;
            EXPECT_LE(Seconds(run.raceTime), 120.0) << run.raceTime;
        }
        for (const Sample& sample : run.before)
            if (sample.frame >= run.go)
            {
                ASSERT_TRUE(sample.hasCar && sample.hasCamera) << "frame " << sample.frame;
                EXPECT_LT(sample.Distance(), 30.0)
                    << "frame " << sample.frame << " (GO! on frame " << run.go << ")";
            }
    }
    EXPECT_EQ(runs[0].go, runs[1].go);
    EXPECT_EQ(runs[0].raceTime, runs[1].raceTime);
    ASSERT_FALSE(runs[0].before.empty() || runs[1].before.empty());
    EXPECT_EQ(runs[0].before.back().frame, runs[1].before.back().frame);
}

INSTANTIATE_TEST_SUITE_P(Levels, RealStartRace, testing::ValuesIn(RaceLevels),
                         [](const testing::TestParamInfo<RaceLevel>& info)
                         { return std::string(info.param.key); });

// A recorded drive of a challenge level (tests/data/e2e/DRIVE.txt) in which a careless first
// attempt is wrecked by a hazard: what wrecks it and where, and where the failed attempt's
// replay must show it heading.
struct WreckDrive
{
    const char* drive;
    // Its level, by key in RaceLevels.
    const char* level;
    // The car's death cause, and the hazard's own line, which comes on the frame of the death.
    int cause;
    const char* hazardLine;
    // The car's last sampled place before the death lies in this box; the failed attempt's
    // replay is last seen in it too, or up to 20 short of it (sampled more sparsely).
    double minX, maxX, minY, maxY;
};

const WreckDrive WreckDrives[] = {
    // Drifted 3 left of the middle into the left laser gate at y 110 (beams from x -6 to -1.2,
    // 2.6 deep): its heat overheats the car (cause 4) while the car is in the gate's reach.
    {"challenge_1_wreck", "challenge_1", 4, "[hazard] laser gate:", -6.0, -1.2, 95.0, 112.0},
};

void PrintTo(const WreckDrive& drive, std::ostream* out)
{
    *out << drive.drive;
}

const RaceLevel& LevelByKey(const std::string& key)
{
    for (const RaceLevel& level : RaceLevels)
        if (key == level.key)
            return level;
    ADD_FAILURE() << "no level " << key;
    return RaceLevels[0];
}

// The places of the failed attempt's replay (the nameless "CarGhostS"; the finished run's own
// replay is "ReplayCar") in the object trees printed from `from` on.
std::vector<Sample> FailedRunGhost(const std::string& log, size_t from)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex ghost(
        R"re(^ *object #\d+ "" blueprint "CarGhostS" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    std::vector<Sample> places;
    std::istringstream in(log.substr(from));
    std::smatch match;
    int frame = -1;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
            frame = std::stoi(match[1]);
        else if (frame >= 0 && std::regex_search(line, match, ghost))
        {
            Sample place;
            place.frame = frame;
            place.carX = std::stod(match[1]), place.carY = std::stod(match[2]),
            place.carZ = std::stod(match[3]);
            places.push_back(place);
        }
    return places;
}

class RealStartRaceWreck : public testing::TestWithParam<WreckDrive>
{
};

// Started in the challenge's own class, the drive's first attempt is wrecked by the hazard:
// one death, of the hazard's cause, the hazard's line right before it and the car last seen in
// the hazard's reach. With no checkpoint respawn the car is out and the level starts again:
// a second "GO!" with the car back at the start, every checkpoint called after it, one race
// time of 40 s to 2 min with "Car Camera" within 30 of "Car" all the way, and after the finish
// the failed attempt replays along its own line toward the hazard.
TEST_P(RealStartRaceWreck, TheWreckedAttemptRestartsThenTheRunFinishesAndTheFailedOneReplays)
{
    const WreckDrive& drive = GetParam();
    const RaceLevel& level = LevelByKey(drive.level);
    const RaceTree tree(level);
    const std::string recording = TARVIC_SOURCE_DIR "/tests/data/e2e/" + std::string(drive.drive) + ".txt";
    const int frames = LastFrame(recording);
    ASSERT_GT(frames, 0) << "no recorded drive " << recording;
    const std::string log = tree.Play("wreck", recording, frames, 15);
    ASSERT_GT(RaceStartFrame(log), 0) << log.substr(0, 4000);

    const std::string deathLine = "[car] death, cause " + std::to_string(drive.cause);
    EXPECT_EQ(Count(log, "[car] death"), 1);
    const size_t death = log.find(deathLine);
    ASSERT_NE(death, std::string::npos) << "no " << deathLine;
    const std::vector<Sample> samples = Samples(log);
    const Sample* lastBefore = nullptr;
    for (const Sample& sample : samples)
        if (sample.at < death && sample.hasCar)
            lastBefore = &sample;
    ASSERT_NE(lastBefore, nullptr);
    const size_t hazard = log.rfind(drive.hazardLine, death);
    EXPECT_TRUE(hazard != std::string::npos && hazard > lastBefore->at) << "no hazard line before the death";
    EXPECT_GE(lastBefore->carX, drive.minX);
    EXPECT_LE(lastBefore->carX, drive.maxX);
    EXPECT_GE(lastBefore->carY, drive.minY);
    EXPECT_LE(lastBefore->carY, drive.maxY);

    const size_t out = log.find("[level] the car is out: the challenge starts again", death);
    ASSERT_NE(out, std::string::npos);
    const size_t secondGo = log.find("[level] race start on frame", out);
    ASSERT_NE(secondGo, std::string::npos) << "the level never started again";
    // The wreck lowered the music and effects; leaving the wrecked attempt puts them back.
    EXPECT_EQ(Count(log, "[sound] music states wrecked"), 1);
    EXPECT_LT(log.find("[sound] music states wrecked"), out);
    const size_t normal = log.find("[sound] music states normal", out);
    EXPECT_LT(normal, secondGo) << "the restarted attempt kept the wrecked music";
    const size_t finish = log.find("[level] race time", secondGo);
    ASSERT_NE(finish, std::string::npos) << "no finish after the restart";
    EXPECT_EQ(Count(log, "[level] race time"), 1);
    EXPECT_EQ(Count(log.substr(secondGo, finish - secondGo), "[announcer] 0xB0991658 \"Checkpoint\""),
              level.checkpoints);
    const DriveRun run(log.substr(secondGo));
    EXPECT_GE(Seconds(run.raceTime), 40.0) << run.raceTime;
    EXPECT_LE(Seconds(run.raceTime), 120.0) << run.raceTime;
    ASSERT_FALSE(run.before.empty());
    const Sample& restart = run.before.front();
    ASSERT_TRUE(restart.hasCar);
    EXPECT_NEAR(restart.carX, 0.0, 1.0) << "frame " << restart.frame;
    EXPECT_NEAR(restart.carY, 0.0, 5.0) << "frame " << restart.frame;
    for (const Sample& sample : run.before)
    {
        ASSERT_TRUE(sample.hasCar && sample.hasCamera) << "frame " << sample.frame;
        EXPECT_LT(sample.Distance(), 30.0) << "frame " << sample.frame;
    }

    const std::vector<Sample> ghost = FailedRunGhost(log, finish);
    ASSERT_FALSE(ghost.empty()) << "the failed attempt never replayed";
    EXPECT_NEAR(ghost.front().carY, 0.0, 5.0);
    const Sample& furthest = ghost.back();
    EXPECT_GE(furthest.carY, drive.minY - 20.0);
    EXPECT_LE(furthest.carY, drive.maxY);
    EXPECT_GE(furthest.carX, drive.minX) << "frame " << furthest.frame;
    EXPECT_LE(furthest.carX, drive.maxX) << "frame " << furthest.frame;
}

INSTANTIATE_TEST_SUITE_P(Drives, RealStartRaceWreck, testing::ValuesIn(WreckDrives),
                         [](const testing::TestParamInfo<WreckDrive>& info)
                         { return std::string(info.param.drive); });

// Where the object of the blueprint stood in each object tree the run printed, by frame.
std::vector<std::pair<int, std::vector<double>>> BlueprintPlaces(const std::string& log,
                                                                 const std::string& blueprint)
{
    static const std::regex header(R"(^After frame (\d+): Object tree)");
    const std::regex object(R"re(^object #\d+ "[^"]*" blueprint ")re" + blueprint +
                            R"re(" at \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    std::vector<std::pair<int, std::vector<double>>> places;
    std::istringstream in(log);
    std::smatch match;
    int frame = -1;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
            frame = std::stoi(match[1]);
        else if (frame >= 0 && std::regex_search(line, match, object))
            places.push_back({frame, {std::stod(match[1]), std::stod(match[2]), std::stod(match[3])}});
    return places;
}

// The first sampled frame from `from` on where the object of the blueprint stands at (x, y) on
// the screen, -1 if none; before `from` it was never placed (it stays at the origin).
int FirstPlacedFrom(const std::string& log, const std::string& blueprint, double x, double y, int from)
{
    const auto places = BlueprintPlaces(log, blueprint);
    if (places.empty())
        ADD_FAILURE() << "no " << blueprint << " in the log";
    for (const auto& [frame, at] : places)
    {
        if (frame < from)
            EXPECT_EQ(at, (std::vector<double>{0, 0, 0})) << "frame " << frame;
        else if (std::fabs(at[0] - x) < 0.01 && std::fabs(at[1] - y) < 0.01)
            return frame;
    }
    return -1;
}

// Turned round near the start of the first race (tests/data/e2e/campaign_1_wrong_way.txt) and
// driven back toward the start tunnel faster than 10 m/s, the car gets "WRONG WAY" over the
// screen from the level's own track path. On the 320x240 screen the hint's scale is
// 0.666 x 240 = 159.84 and it stands at (0.5 x 320 - 0.4 x 159.84, 159.84) = (96.064, 159.84);
// until the turn it was never placed. The last frame is kept as
// build/test-artifacts/wrong_way_campaign_1.png, its red letters across the upper middle.
TEST(RealStartTrackHints, TurningRoundOnTheFirstRaceShowsWrongWay)
{
    const RaceTree tree(RaceLevels[0]);
    const std::string recording = TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1_wrong_way.txt";
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string picture = TARVIC_ARTIFACT_DIR "/wrong_way_campaign_1.png";
    std::filesystem::remove(picture);
    const std::string log = tree.Play("wrong_way", recording, 800, 10, "--screenshot '" + picture + "'");
    ASSERT_GT(RaceStartFrame(log), 0) << log.substr(0, 4000);
    EXPECT_EQ(Count(log, "[car] death"), 0);
    EXPECT_GT(FirstPlacedFrom(log, "wrongway", 96.064, 159.84, 650), 650) << "never shown";

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(picture.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << picture;
    int red = 0;
    for (int y = 70; y < 100 && y < height; ++y)
        for (int x = 80; x < 240 && x < width; ++x)
        {
            const unsigned char* p = pixels + (y * width + x) * 3;
            red += p[0] > 180 && p[1] < 110 && p[2] < 90;
        }
    stbi_image_free(pixels);
    EXPECT_GT(red, 150) << "no red letters over the screen's upper middle in " << picture;
}

// Wrecked in a real race (gas and boost held from GO on the first race until the car lands on
// a kill plane), the wreck lies sparking in its pieces: electric streaks ("sparkdead1" to
// "sparkdead4") keep appearing between them, each fading away within its 0.2 to 0.3 s (seen
// in trees 5 frames apart: at most 0.3 s + 5 frames from its first tree to its last), and
// neither the error output nor the log has a word about them.
TEST(RealStartWreck, TheWrecksPiecesSparkAndEachSparkFadesAway)
{
    const RaceTree tree(RaceLevels[0]);
    const std::string log =
        tree.Play("wreck", TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1_boost_wreck.txt", 1000, 5);
    ASSERT_EQ(Count(log, "[car] death"), 1) << log.substr(0, 4000);
    EXPECT_NE(log.find("\"Dead Car Body\" blueprint \"DeadCar\""), std::string::npos);
    const std::string errors = ReadFile(tree.root / "wreck" / "err.txt");
    for (const char* text : {"SparkBetweenLogic", "spark streak", "Spark Mode"})
        EXPECT_EQ(errors.find(text), std::string::npos) << errors;
    // The trees list the streak's component; no line of the game's own speaks of it.
    for (const char* text : {"spark streak", "Spark Mode"})
        EXPECT_EQ(log.find(text), std::string::npos) << text;

    static const std::regex header(R"(^After frame (\d+): Object tree)");
    static const std::regex spark(R"re(^ *object #(\d+) "[^"]*" blueprint "sparkdead[1-4]")re");
    std::map<int, std::pair<int, int>> seen;
    std::istringstream in(log);
    std::smatch match;
    int frame = -1;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, header))
            frame = std::stoi(match[1]);
        else if (std::regex_search(line, match, spark))
        {
            auto [entry, added] = seen.try_emplace(std::stoi(match[1]), frame, frame);
            entry->second.second = frame;
        }
    EXPECT_GE(seen.size(), 20u) << "the wreck hardly sparks";
    for (const auto& [id, frames] : seen)
        EXPECT_LE(frames.second - frames.first, 18 + 5) << "spark #" << id << " from frame " << frames.first;
}

// Boosted off the side of the first race's climb (tests/data/e2e/campaign_1_off_the_side.txt),
// the car falls more than about 70.7 from its track's corridor onto the kill plane 60 below
// (about frame 2095), lies wrecked for 2 s and is put back at its checkpoint by itself. No reset
// is needed on the way: "Press T to Reset" is never placed (it would stand at (0.97 x 320,
// 0.15 x 320) on the 320x240 screen), neither in the fall nor over the wreck. A frame of the
// wreck's wait is kept as build/test-artifacts/press_back_campaign_1.png.
TEST(RealStartTrackHints, FallingToAWreckFarFromTheTrackShowsNoResetHint)
{
    const RaceTree tree(RaceLevels[0]);
    std::filesystem::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string picture = TARVIC_ARTIFACT_DIR "/press_back_campaign_1.png";
    std::filesystem::remove(picture);
    const std::string log =
        tree.Play("press_back", TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1_off_the_side.txt", 2300, 10,
                  "--screenshot-at 2160 --screenshot '" + picture + "'");
    ASSERT_GT(RaceStartFrame(log), 0) << log.substr(0, 4000);
    EXPECT_EQ(Count(log, "[car] death"), 1);
    EXPECT_EQ(FirstPlacedFrom(log, "press_back", 310.4, 48.0, 2300), -1) << "shown";
    EXPECT_TRUE(std::filesystem::exists(picture));
}

} // namespace

// The scenery round the race: started in the level's class with gas held, the level brings its
// own generated sky ("skybox"), far skyline ("vararav") and ground with its buildings ("city",
// content-src/scenery/LEVEL.scenery), so the race creates none of its stand-ins and no log
// reports a missing one. Two seconds after "GO!" (frame 400) the frame is kept as
// build/test-artifacts/scenery_LEVEL.png; it is not a void: no one colour covers a third of
// it, and the top row (sky) is not the clear colour.
TEST_P(RealStartRace, TheLevelsOwnSceneryStandsRoundTheRace)
{
    const RaceLevel& level = GetParam();
    const RaceTree tree(level);
    const fs::path gas = tree.root / "gas.txt";
    std::ofstream(gas) << "1 key_W\n";
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string picture = TARVIC_ARTIFACT_DIR "/scenery_" + std::string(level.key) + ".png";
    fs::remove(picture);
    const std::string log = tree.Play("scenery", gas.string(), 400, 400, "--screenshot '" + picture + "'");
    const std::string errors = ReadFile(tree.root / "scenery" / "err.txt");
    ASSERT_GT(RaceStartFrame(log), 0) << log.substr(0, 4000);
    for (const char* name : {"vararav", "city", "skybox3"})
        EXPECT_EQ(Count(log + errors, "no blueprint \"" + std::string(name) + "\""), 0) << name;
    EXPECT_EQ(Count(errors, "Failed to create [Scenery_"), 0) << errors.substr(0, 4000);
    const std::string prefix = "Scenery_" + std::string(level.key);
    for (const auto& [name, blueprint] :
         {std::pair("skybox", "_sky"), std::pair("vararav", "_far"), std::pair("city", "_city")})
        EXPECT_EQ(Count(log, "\"" + std::string(name) + "\" blueprint \"" + prefix + blueprint + "\""), 1)
            << name;
    EXPECT_GT(Count(log, "blueprint \"" + prefix + "_0\""), 0) << "no chunk of ground";

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(picture.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << picture;
    std::map<int, int> colours;
    int skyLit = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = pixels + (y * width + x) * 3;
            ++colours[p[0] << 16 | p[1] << 8 | p[2]];
            skyLit += y == 0 && (p[0] | p[1] | p[2]) != 0;
        }
    stbi_image_free(pixels);
    int commonest = 0;
    for (const auto& [colour, count] : colours)
        commonest = std::max(commonest, count);
    EXPECT_LT(commonest, width * height / 3) << picture;
    EXPECT_EQ(skyLit, width) << picture;
}

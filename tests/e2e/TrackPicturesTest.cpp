#include "tests/e2e/DeveloperDrawings.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SmallScreen.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <regex>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Point = ObjectDump::Point;

// A race level, the jump its picture is taken over and how the car gets there.
struct PictureLevel
{
    const char* key;
    // The shipped level set that holds it and the level class its record starts.
    const char* setFile;
    const char* modeClass;
    // The keys of a drive over the jump from the game's start; none when the level's recorded
    // race (tests/data/e2e/KEY.txt) goes over it.
    const char* jumpKeys;
    // The jump's lip and the level heading the car leaves it on: the track's "jump" mark
    // (`build_tracks --marks`), in the stunt park the top edge of its first kicker.
    Point lip;
    double headingX, headingY;
};

const PictureLevel Levels[] = {
    {"campaign_1", "campaign", "CampaignLevel", nullptr, {-55.339, 556.562, 0.608}, 0.0, 1.0},
    {"campaign_2", "campaign", "CampaignLevel", nullptr, {-291.237, 269.0, 0.656}, -1.0, 0.0},
    {"campaign_3", "campaign", "CampaignLevel", nullptr, {-101.51, 610.181, 0.456}, 0.0, 1.0},
    {"challenge_1", "challenges", "ChallengeLevel", nullptr, {0.0, 650.953, 0.656}, 0.0, 1.0},
    {"tutorial_1", "tutorial", "TutorialLevel", nullptr, {-94.384, 863.166, 0.292}, 0.0, 1.0},
    {"stunt_1", "stunts", "StuntLevel", "283 key_W\n", {0.0, 70.0, 2.5}, 0.0, 1.0},
};

void PrintTo(const PictureLevel& level, std::ostream* out)
{
    *out << level.key;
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

// `tarvic` on the tree with the recorded keys for `frames` frames on a 640x360 screen of its own
// (a frame in sixty drawn, and the last), printing its object tree every 10 frames; with a
// picture name the last frame is kept as build/test-artifacts/PICTURE.png.
ObjectDump Play(const OneLevelTree& tree, const std::string& run, const std::string& keys, int frames,
                const std::string& picture = "")
{
    const fs::path folder = tree.root / run;
    fs::create_directories(folder / "home");
    const fs::path out = folder / "out.txt";
    const fs::path err = folder / "err.txt";
    const fs::path kept = fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png");
    if (!picture.empty())
    {
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        fs::remove(kept);
    }
    const std::string game =
        "HOME='" + (folder / "home").string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 500 '" TARVIC_EXECUTABLE
        "' --data '" +
        (tree.root / "data").string() + "' --fixed-step --draw-every 60 --verbose --input '" + keys +
        "' --frames " + std::to_string(frames) + " --dump-objects-every 10" +
        (picture.empty() ? "" : " --screenshot '" + kept.string() + "'") + " >'" + out.string() + "' 2>'" +
        err.string() + "'";
    const int status = std::system(OnScreen(game, folder.string(), "640x360").c_str());
    EXPECT_EQ(status, 0) << game << "\n" << ReadFile(err).substr(0, 4000);
    return ObjectDump(ReadFile(out));
}

// The frame on which "GO!" started the race, -1 when it never did.
int RaceStartFrame(const std::string& log)
{
    static const std::regex start(R"(\[level\] race start on frame (\d+))");
    std::smatch match;
    return std::regex_search(log, match, start) ? std::stoi(match[1]) : -1;
}

// The tree in which the car flies highest over the jump: 6 to 20 past the lip along the
// heading, within 10 of its line, no lower than 1 under the lip (there is no road there).
const ObjectDump::Tree* OverTheJump(const ObjectDump& dump, const PictureLevel& level)
{
    const ObjectDump::Tree* highest = nullptr;
    for (const ObjectDump::Tree& tree : dump.trees)
        if (const std::optional<Point> car = tree.Car())
        {
            const double dx = car->x - level.lip.x;
            const double dy = car->y - level.lip.y;
            const double along = dx * level.headingX + dy * level.headingY;
            const double aside = -dx * level.headingY + dy * level.headingX;
            if (along >= 6.0 && along <= 20.0 && std::fabs(aside) < 10.0 && car->z > level.lip.z - 1.0 &&
                (!highest || car->z > highest->Car()->z))
                highest = &tree;
        }
    return highest;
}

// The kept picture is the screen's size and shows a scene: its brightness varies (a
// standard deviation of more than 12 in 255) rather than one flat colour.
void ExpectAScene(const std::string& picture)
{
    const std::string path = TARVIC_ARTIFACT_DIR "/" + picture + ".png";
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 1);
    ASSERT_NE(pixels, nullptr) << path;
    EXPECT_EQ(width, 640) << path;
    EXPECT_EQ(height, 360) << path;
    double sum = 0.0;
    double squares = 0.0;
    const int count = width * height;
    for (int i = 0; i < count; ++i)
    {
        sum += pixels[i];
        squares += static_cast<double>(pixels[i]) * pixels[i];
    }
    stbi_image_free(pixels);
    const double mean = sum / count;
    EXPECT_GT(std::sqrt(squares / count - mean * mean), 12.0) << path;
}

class TrackPictures : public testing::TestWithParam<PictureLevel>
{
};

// Each race level started in its own class as a player starts it, pictured where a player looks
// at its track: 1.5 s after "GO!" with the car out of the start tunnel, in the air over its
// jump, and on its recorded drive's last sampled frame before the finish (the stunt park: before
// its time is up), each run ending where the whole drive's object tree showed the car. No
// developer mark is drawn on the whole drive. The pictures are kept as
// build/test-artifacts/track_KEY_{start,jump,finish}.png.
TEST_P(TrackPictures, StartJumpAndFinishAreKept)
{
    const PictureLevel& level = GetParam();
    const std::string key = level.key;
    const bool stunt = std::string(level.modeClass) == "StuntLevel";
    const OneLevelTree tree(
        "pictures-" + key, level.modeClass, "one",
        OneLevelTree::SetWithOnly(
            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/" + std::string(level.setFile) + ".xml"), key));
    const std::string race = TARVIC_SOURCE_DIR "/tests/data/e2e/" + key + ".txt";
    const int last = LastFrame(race);
    ASSERT_GT(last, 0) << "no recorded drive " << race;

    const ObjectDump drive = Play(tree, "drive", race, last);
    const int go = RaceStartFrame(drive.log);
    ASSERT_GT(go, 0) << drive.log.substr(0, 4000);
    EXPECT_EQ(DeveloperDrawings::InPlay(drive.log), "");
    const size_t finishLine = drive.log.find(stunt ? "[level] stunt time is up" : "[level] race time");
    const ObjectDump::Tree* finishing = drive.Before(finishLine);
    ASSERT_NE(finishing, nullptr) << "the drive never finished";

    std::string jumpRecording = race;
    std::optional<ObjectDump> jumpSearch;
    if (level.jumpKeys)
    {
        jumpRecording = (tree.root / "jump_keys.txt").string();
        std::ofstream(jumpRecording) << level.jumpKeys;
        jumpSearch.emplace(Play(tree, "jump_search", jumpRecording, go + 20 * 60));
    }
    const ObjectDump::Tree* over = OverTheJump(jumpSearch ? *jumpSearch : drive, level);
    ASSERT_NE(over, nullptr) << "the drive never flies over the jump";

    // The three pictures side by side; each run ends where the drive's tree showed the car.
    const struct
    {
        const char* moment;
        const std::string& keys;
        int frame;
    } moments[] = {
        {"start", race, go + 90}, {"jump", jumpRecording, over->frame}, {"finish", race, finishing->frame}};
    std::vector<std::future<ObjectDump>> runs;
    for (const auto& m : moments)
        runs.push_back(
            std::async(std::launch::async, [&tree, &key, &m]
                       { return Play(tree, m.moment, m.keys, m.frame, "track_" + key + "_" + m.moment); }));
    std::vector<std::optional<Point>> cars;
    for (std::future<ObjectDump>& run : runs)
    {
        const ObjectDump shot = run.get();
        cars.push_back(shot.trees.empty() ? std::nullopt : shot.trees.back().Car());
    }
    ASSERT_TRUE(cars[0] && cars[1] && cars[2]);
    EXPECT_GT(cars[0]->y, 5.0) << "still in the start tunnel";
    EXPECT_LT(cars[1]->DistanceTo(*over->Car()), 0.01) << "not over the jump on frame " << over->frame;
    EXPECT_LT(cars[2]->DistanceTo(*finishing->Car()), 0.01)
        << "not at the finish on frame " << finishing->frame;
    for (const char* moment : {"start", "jump", "finish"})
        ExpectAScene("track_" + key + "_" + moment);
}

INSTANTIATE_TEST_SUITE_P(Levels, TrackPictures, testing::ValuesIn(Levels),
                         [](const testing::TestParamInfo<PictureLevel>& info)
                         { return std::string(info.param.key); });

} // namespace

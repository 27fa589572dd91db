#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The story's set as the menus start it: the tutorial first, then the campaign's three races,
// so that level 1 is the first race.
std::string StorySet()
{
    const std::string tutorial = ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/tutorial.xml");
    const std::string campaign = ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml");
    const size_t tutorialFrom = tutorial.find("  <Object name=");
    const size_t tutorialTo = tutorial.rfind("</Object>");
    const size_t campaignFrom = campaign.find("  <Object name=");
    const size_t campaignTo = campaign.rfind("</Object>");
    return "<?xml version=\"1.0\" ?>\n<Object name=\"Casual Story\">\n"
           "  <String name=\"description\">The story.</String>\n" +
           tutorial.substr(tutorialFrom, tutorialTo - tutorialFrom) +
           campaign.substr(campaignFrom, campaignTo - campaignFrom) + "</Object>\n";
}

// The warnings of a run.
std::vector<std::string> Warnings(const std::string& err)
{
    std::vector<std::string> found;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("warning") != std::string::npos)
            found.push_back(line);
    return found;
}

struct Picture
{
    double meanLight = 0.0;
    // Pixels of the middle third of the width lit bluish white, as the floodlit tower is.
    int towerPixels = 0;
    // Nearly white pixels in the lower left quarter, where the story is typed.
    int textPixels = 0;
};

Picture Look(const std::string& name)
{
    const KeptPicture::Pixels pixels = KeptPicture::Read(name);
    EXPECT_FALSE(pixels.rgb.empty()) << name;
    Picture picture;
    if (pixels.rgb.empty())
        return picture;
    const int width = pixels.width;
    const int height = pixels.height;
    long total = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = pixels.At(x, y);
            total += p[0] + p[1] + p[2];
            if (x > width / 3 && x < 2 * width / 3 && p[2] > 120 && p[2] >= p[0])
                ++picture.towerPixels;
            if (x < width / 2 && y > height / 2 && p[0] > 170 && p[1] > 170 && p[2] > 170)
                ++picture.textPixels;
        }
    picture.meanLight = static_cast<double>(total) / (3.0 * width * height);
    return picture;
}

// The game started in the intro as the story starts it: 20 s round the tower, the eye, the
// flight back down the street and the fade under the text, then the first race (level 1 of
// the story's set); nothing of the scene is missing and nothing warns. A run holding Y from
// the spiral's fifth second skips into the same race 1.5 s later.
TEST(CampaignScenes, TheIntroPlaysIntoTheFirstRaceAndHoldingYSkipsIt)
{
    const OneLevelTree tree("campaign-intro", "CampaignIntroLevel", "story", StorySet());
    const OneLevelTree::Output run = tree.Play({"whole", "1\n", 2700, 600, ""});
    const std::vector<std::string> steps = {"[level] entering CampaignIntroLevel",
                                            "[level] entering CampaignLevel",
                                            "[level] CampaignLevel loads Levels/campaign_1.xml"};
    size_t at = 0;
    for (const std::string& step : steps)
    {
        at = run.out.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << run.out.substr(0, 6000);
    }
    EXPECT_EQ(run.out.find("the scene goes on without it"), std::string::npos) << run.out.substr(0, 6000);
    EXPECT_EQ(run.out.find("back to the main menu"), std::string::npos);
    EXPECT_EQ(Warnings(run.err), std::vector<std::string>()) << run.err;

    // Y from frame 300: its first frame arms the skip, and the skip comes once it has been held
    // for more than 1.5 s, 90 or 91 frames on (on frame 390 or 391); the race loads after it.
    const OneLevelTree::Output held = tree.Play({"held", "1\n300 key_Y\n", 385, 10, ""});
    EXPECT_EQ(held.out.find("[level] entering CampaignLevel"), std::string::npos) << "skipped too early";
    const OneLevelTree::Output skipped = tree.Play({"skipped", "1\n300 key_Y\n", 400, 10, ""});
    EXPECT_NE(skipped.out.find("[level] entering CampaignLevel"), std::string::npos)
        << skipped.out.substr(0, 6000);
    EXPECT_NE(skipped.out.find("[level] CampaignLevel loads Levels/campaign_1.xml"), std::string::npos);
}

// The intro's stages as a player sees them, a picture each: half-way round the spiral (the
// typed story at the lower left, a caption at the upper right), the eye switched on atop the
// tower, the flight down the street with the tower at its end, and the story's text alone
// over the black the scene has faded to.
TEST(CampaignScenes, PicturesOfTheIntrosStages)
{
    const OneLevelTree tree("campaign-intro-pictures", "CampaignIntroLevel", "story", StorySet());
    const struct
    {
        const char* picture;
        int frames;
    } scenes[] = {{"intro_spiral", 700}, {"intro_eye_on", 1300}, {"intro_fly_through", 1900}};
    for (const auto& scene : scenes)
    {
        SCOPED_TRACE(scene.picture);
        const OneLevelTree::Output run = tree.Play({scene.picture, "1\n", scene.frames, 600, scene.picture});
        EXPECT_EQ(run.out.find("[level] entering CampaignLevel"), std::string::npos);
        const Picture picture = Look(scene.picture);
        EXPECT_GT(picture.meanLight, 15.0) << "a black frame";
        EXPECT_GT(picture.towerPixels, 50) << "the tower is not in the middle of the picture";
        EXPECT_GT(picture.textPixels, 20) << "no story text at the lower left";
    }

    // 40 s in: the flight has ended (14.5 s after the eye's 23 s), the scene faded out over
    // 1.5 s and holds black for 1.5 s under the text.
    tree.Play({"intro_text", "1\n", 2400, 600, "intro_text"});
    const Picture text = Look("intro_text");
    EXPECT_LT(text.meanLight, 5.0) << "the scene has not faded";
    EXPECT_GT(text.textPixels, 100) << "no story text over the black";
}

// The intro's lines in cinema_config's order, scene by scene: "|" is an empty row.
std::vector<std::string> IntroLines()
{
    const std::string config = ReadFile(TARVIC_SOURCE_DIR "/content/config/cinema_config.ini");
    std::vector<std::string> lines;
    for (const char* scene : {"UpTheBlueBuilding", "CoreEyeTurnOn", "ZoomBackThroughCity", "ExplainingCar"})
    {
        const std::regex count(std::string("\n") + scene + " *NumLines *= *([0-9]+)");
        std::smatch match;
        EXPECT_TRUE(std::regex_search(config, match, count)) << scene;
        for (int i = 0; i < (match.empty() ? 0 : std::stoi(match[1])); ++i)
        {
            const std::regex line(std::string("\n") + scene + std::to_string(i) + " *= *([^\n]*)");
            std::smatch text;
            EXPECT_TRUE(std::regex_search(config, text, line)) << scene << i;
            lines.push_back(text.empty() || text[1] == "|" ? "" : text[1].str());
        }
    }
    return lines;
}

// The lines the log says moved up the column, with the frame of the object tree before each.
std::vector<std::pair<int, std::string>> MovedUp(const std::string& log)
{
    static const std::regex moved(R"re(\[cinema\] line moved up: "(.*)")re");
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(log);
    int frame = 0;
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("After frame ", 0) == 0)
            frame = std::stoi(line.substr(12));
        else if (std::regex_search(line, match, moved))
            lines.emplace_back(frame, match[1]);
    return lines;
}

// The intro's story as the player reads it, from the intro's start into the race: every line of
// its four scenes moves up the column once, whole, in cinema_config's order, none lost at a
// scene change and none typed twice; only the last scene's last line stays in the typing row.
// The frames a second after the two scene changes the pictures kept: the eye's first line
// under the tower's last one (build/test-artifacts/intro_lines_eye.png) and the car's first
// line under the street's last (intro_lines_car.png), at 1280x720.
TEST(CampaignScenes, TheIntrosLinesEachShowOnceWholeInOrder)
{
    const OneLevelTree tree("campaign-intro-lines", "CampaignIntroLevel", "story", StorySet());
    const OneLevelTree::Output run = tree.Play({"lines", "1\n", 2700, 10, ""});
    const std::vector<std::pair<int, std::string>> moved = MovedUp(run.out);
    std::vector<std::string> expected = IntroLines();
    ASSERT_FALSE(expected.empty());
    expected.pop_back();
    std::vector<std::string> seen;
    for (const auto& [frame, line] : moved)
        seen.push_back(line);
    EXPECT_EQ(seen, expected);

    const struct
    {
        const char* picture;
        const char* firstOfScene;
    } changes[] = {{"intro_lines_eye", "> searching for a carrier..."},
                   {"intro_lines_car", "> carrier found in the lower garages"}};
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.picture);
        int at = -1;
        for (const auto& [frame, line] : moved)
            if (line == change.firstOfScene)
                at = frame;
        ASSERT_GT(at, 0);
        tree.Play({change.picture, "1\n", at + 70, 600, change.picture, "1280x720"});
        const Picture picture = Look(change.picture);
        EXPECT_GT(picture.textPixels, 100) << "no story text at the lower left";
    }
}

// How plainly the white words in a box of a kept picture stand out from what lies behind them.
struct Legibility
{
    // Near-white pixels: the words' strokes.
    int letters = 0;
    // The strokes' contrast (as WCAG reckons it) with the brightest twentieth of the pixels
    // between them, not next to anything pale grey (a stroke's softened edge).
    double contrast = 0.0;
    // Pixels between the strokes at a lit window's full amber.
    int litBehind = 0;
    // Pixels at a lit window's full amber in the band of the words' rows beside them, where
    // `beside` says.
    int litBeside = 0;
};

double Luminance(const unsigned char* p)
{
    double sum = 0.0;
    for (int c = 0; c < 3; ++c)
    {
        const double v = p[c] / 255.0;
        const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        sum += linear * (c == 0 ? 0.2126 : c == 1 ? 0.7152 : 0.0722);
    }
    return sum;
}

// The windows' light as drawn: warm amber, (228, 200, 142) at its brightest.
bool LitWindow(const unsigned char* p)
{
    return p[0] >= 170 && p[1] >= 140 && p[2] <= 160 && p[0] >= p[2] + 50;
}

// The words inside [left, right) x [top, bottom), in pixels from the top left; the band of their
// rows is searched for windows over [besideFrom, besideTo).
Legibility Read(const std::string& name, int left, int top, int right, int bottom, int besideFrom,
                int besideTo)
{
    const KeptPicture::Pixels pixels = KeptPicture::Read(name);
    EXPECT_FALSE(pixels.rgb.empty()) << name;
    Legibility read;
    if (pixels.rgb.empty())
        return read;
    const int width = pixels.width;
    const int height = pixels.height;
    auto at = [&](int x, int y) { return pixels.At(x, y); };
    auto stroke = [&](int x, int y) { return std::min({at(x, y)[0], at(x, y)[1], at(x, y)[2]}) >= 225; };
    auto edge = [&](int x, int y)
    {
        const unsigned char* p = at(x, y);
        return std::min({p[0], p[1], p[2]}) >= 150 &&
               std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 40;
    };
    int boxLeft = width, boxRight = -1, boxTop = height, boxBottom = -1;
    double strokeLight = 0.0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width); ++x)
            if (stroke(x, y))
            {
                ++read.letters;
                strokeLight += Luminance(at(x, y));
                boxLeft = std::min(boxLeft, x);
                boxRight = std::max(boxRight, x);
                boxTop = std::min(boxTop, y);
                boxBottom = std::max(boxBottom, y);
            }
    std::vector<double> between;
    for (int y = boxTop; y <= boxBottom; ++y)
        for (int x = boxLeft; x <= boxRight; ++x)
        {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height &&
                           edge(x + dx, y + dy);
            if (near)
                continue;
            between.push_back(Luminance(at(x, y)));
            read.litBehind += LitWindow(at(x, y)) ? 1 : 0;
        }
    for (int y = boxTop; y <= boxBottom; ++y)
        for (int x = std::max(besideFrom, 0); x < std::min(besideTo, width); ++x)
            read.litBeside += LitWindow(at(x, y)) ? 1 : 0;
    if (read.letters == 0 || between.empty())
        return read;
    std::sort(between.begin(), between.end());
    const double backdrop = between[between.size() * 19 / 20];
    read.contrast = (strokeLight / read.letters + 0.05) / (backdrop + 0.05);
    return read;
}

// The intro from its start at 1280x720, Y tapped 10 frames before the picture (frame 2160): the
// car's scene has typed "> runs hot. cool it with tricks." and moved it up one row, over the
// lit windows of the city, and the hint "Hold 'Y' to Skip" stands at its full alpha at the lower
// right, over windows too. Both stand on the HUD's plate: no window shines through between their
// letters at its full amber while windows beside them still do, and the letters stand out from
// the brightest of what is between them at 4.5 to 1 or more, the contrast WCAG asks of text.
// Kept as intro_plates.png.
TEST(CampaignScenes, TheIntrosLinesAndTheSkipHintStandOnThePlate)
{
    const OneLevelTree tree("campaign-intro-plates", "CampaignIntroLevel", "story", StorySet());
    const OneLevelTree::Output run = tree.Play({.run = "plates",
                                                .keys = "1\n2150 key_Y\n2151\n",
                                                .frames = 2160,
                                                .dumpEvery = 0,
                                                .picture = "intro_plates",
                                                .screen = "1280x720",
                                                .drawEvery = 0});
    EXPECT_EQ(run.out.find("[level] entering CampaignLevel"), std::string::npos) << "the tap skipped";
    std::vector<std::string> moved;
    for (const auto& [frame, line] : MovedUp(run.out))
        moved.push_back(line);
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(moved.back(), "> runs hot. cool it with tricks.") << "not the row above the typing one";
    EXPECT_EQ(moved[moved.size() - 2], "> carrier: stunt car, wings fitted");

    const struct
    {
        const char* what;
        int left, top, right, bottom, besideFrom, besideTo;
    } texts[] = {
        // The row above the typing one, from 0.885 of the height down one line (0.019 of it),
        // the plate's rims above and below left out; the rows' widest ends near x = 320.
        {"the line", 0, 637, 640, 652, 340, 560},
        // Right-aligned at 0.97 of the width, its two lines from 0.9 of the height down.
        {"the hint", 1024, 646, 1280, 691, 900, 1000},
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text.what);
        const Legibility read = Read("intro_plates", text.left, text.top, text.right, text.bottom,
                                     text.besideFrom, text.besideTo);
        EXPECT_GT(read.letters, 100) << "no words";
        EXPECT_GT(read.litBeside, 30) << "no lit windows beside the words";
        EXPECT_EQ(read.litBehind, 0);
        EXPECT_GE(read.contrast, 4.5);
    }
}

// The outro from its start: the flight out of the street past the core, the core blowing up,
// then the driven credits; entering it unlocks the "Zuviraz". Pictures of the flight and of
// the explosion.
TEST(CampaignScenes, TheOutroBlowsUpTheCoreAndHandsOverToTheCredits)
{
    const OneLevelTree tree("campaign-outro", "CampaignOutroLevel", "story", StorySet());
    const OneLevelTree::Output run = tree.Play({"whole", "1\n", 2500, 600, ""});
    const size_t outro = run.out.find("[level] entering CampaignOutroLevel");
    const size_t credits = run.out.find("[level] entering CreditsLevel2");
    ASSERT_NE(outro, std::string::npos) << run.out.substr(0, 6000);
    ASSERT_NE(credits, std::string::npos) << run.out.substr(0, 6000);
    EXPECT_LT(outro, credits);
    EXPECT_EQ(run.out.find("the scene goes on without it"), std::string::npos) << run.out.substr(0, 6000);
    EXPECT_EQ(Warnings(run.err), std::vector<std::string>()) << run.err;
    EXPECT_NE(ReadFile((run.home / ".local/share/morwick/tarvic/userdata.xml").string()).find("Zuviraz"),
              std::string::npos);

    for (const auto& [picture, frames] : {std::pair("outro_flight", 440), std::pair("outro_explosion", 760)})
    {
        SCOPED_TRACE(picture);
        tree.Play({picture, "1\n", frames, 600, picture});
        const Picture seen = Look(picture);
        EXPECT_GT(seen.meanLight, 15.0) << "a black frame";
        EXPECT_GT(seen.towerPixels, 50) << "the tower is not in the middle of the picture";
    }
}

} // namespace

#include "gameplay/cinema/CinemaManager.h"
#include "gameplay/cinema/IIntroSceneState.h"
#include "gameplay/cinema/ISpinFocusStages.h"
#include "gameplay/cinema/SkipIntroLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr float Frame = 1.0f / 64.0f;

// The scene camera as the manager sees it, its reads set by the test.
class FakeSpinCamera : public Hx::Component, public Vo::ISpinFocusStages
{
public:
    static constexpr int ComponentId = Hx::CID_SpinFocusCamera;
    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VActivate() override {}
    void VDeactivate() override {}
    int GetStage() const override { return stage; }
    float GetTVal() const override { return tVal; }
    float GetStageProgress() const override { return stageProgress; }
    float GetOutroProgress() const override { return outroProgress; }

    int stage = 0;
    float tVal = 0.0f;
    float stageProgress = 0.0f;
    float outroProgress = 0.0f;
};

class FakeIntroLevel : public Hx::Level, public Vo::IIntroSceneState
{
public:
    void VLoad() override {}
    void VUnload() override {}
    void VOnUpdate(float) override {}
    int GetSceneState() const override { return state; }
    float GetStateTimer() const override { return timer; }
    float GetStateDuration() const override { return duration; }

    int state = 0;
    float timer = 0.0f;
    float duration = 1.0f;
};

int CountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The game's text blueprints on a 1000 x 500 screen, the effect object "postprocessintro" and a
// scene camera that the renderer renders with; the current level is a stand-in intro level.
class CinemaManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Text", Hx::CID_Text, new Hx::ComponentCreator<Text>);
        factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
        factory.RegisterComponent("Camera", Hx::CID_Camera, new Hx::ComponentCreator<Camera>);
        factory.RegisterComponent("SkipIntroLogic", Hx::CID_SkipIntroLogic,
                                  new Hx::ComponentCreator<Vo::SkipIntroLogic>);
        factory.RegisterComponent("SpinFocusCamera", Hx::CID_SpinFocusCamera,
                                  new Hx::ComponentCreator<FakeSpinCamera>);
        Hx::ConfigFile config("core_config");
        config.SetSection(factory.VName());
        factory.VReadConfig(config);
        factory.VInitialize();
        factory.AddBlueprint("Objects/hud_cinema.xml");
        factory.AddBlueprint("Objects/skip_intro_text.xml");
        graphics.backBufferSize[0] = 1000.0f;
        graphics.backBufferSize[1] = 500.0f;

        Hx::GameObject* effect = factory.CreateGameObject();
        mesh = effect->AddComponent<RenderMesh>();
        effect->Initialize(0);
        effect->NameObject("postprocessintro");
        Hx::GameObject* viewer = factory.CreateGameObject();
        viewer->AddComponent<Camera>();
        camera = viewer->AddComponent<FakeSpinCamera>();
        viewer->Initialize(0);
        graphics.ChooseCamera(0.0f);

        level = new FakeIntroLevel;
        states.RegisterLevel(level, "CampaignIntroLevel");
        states.ChangeLevelTo("CampaignIntroLevel");
        for (int frame = 0; frame < 4 && states.GetCurrentLevel() != level; ++frame)
            states.VUpdate(0.0f);
        ASSERT_EQ(states.GetCurrentLevel(), level);
    }
    void TearDown() override
    {
        factory.DestroyAllGameObjects();
        factory.VShutdown();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    // A config folder of its own holding that cinema_config.ini (none for null), made current.
    void UseConfig(const char* ini)
    {
        std::filesystem::remove_all(folder / "config");
        std::filesystem::create_directories(folder / "config");
        if (ini)
            std::ofstream(folder / "config" / "cinema_config.ini") << ini;
        std::filesystem::current_path(folder);
    }

    Text* Row(int i) const
    {
        Hx::GameObject* object = cinema.rows.at(static_cast<size_t>(i)).getNonConst();
        return object ? static_cast<Text*>(object->GetComponent(Hx::CID_Text)) : nullptr;
    }
    Text* Caption() const
    {
        Hx::GameObject* object = cinema.caption.getNonConst();
        return object ? static_cast<Text*>(object->GetComponent(Hx::CID_Text)) : nullptr;
    }
    // Scene 0 with these lines typed at that speed, rows made, the camera past the spiral.
    void TypeLines(const std::vector<std::string>& lines, float speed)
    {
        cinema.scenes[0].textSpeed = speed;
        cinema.scenes[0].numLines = static_cast<int>(lines.size());
        cinema.scenes[0].lines = lines;
        cinema.StartIntro();
        camera->stage = 5;
        cinema.SelectScene(0);
    }
    void Run(int frames, float dt = Frame)
    {
        for (int frame = 0; frame < frames; ++frame)
            cinema.Update(dt);
    }

    std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder = MadeTemporaryFolder();
    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::Factory_ factory;
    Vo::GraphicsManager_ graphics;
    RenderMesh* mesh = nullptr;
    FakeSpinCamera* camera = nullptr;
    FakeIntroLevel* level = nullptr;
    Vo::CinemaManager cinema;
};

// The game's own story loads without a word: every scene has its lines, every caption a text
// and a time; the text blueprints build (eight rows, a caption, the skip hint) on HUD texts.
TEST_F(CinemaManagerTest, TheGamesConfigAndBlueprintsLoadQuietly)
{
    CaptureStderr();
    cinema.LoadConfig();
    cinema.StartIntro();
    Hx::GameObject* hint = factory.CreateObject("skip_intro_text");
    ASSERT_NE(hint, nullptr);
    hint->Initialize(0);
    EXPECT_EQ(GetCapturedStderr(), "");
    for (const Vo::CinemaManager::SceneRecord& scene : cinema.scenes)
    {
        EXPECT_GT(scene.numLines, 0);
        ASSERT_EQ(scene.lines.size(), static_cast<size_t>(scene.numLines));
        for (const std::string& line : scene.lines)
            EXPECT_FALSE(line.empty());
    }
    for (const Vo::CinemaManager::TimedText& text : cinema.timedTexts)
    {
        EXPECT_FALSE(text.text.empty());
        EXPECT_GT(text.time, 0.0f);
    }
    ASSERT_EQ(cinema.rows.size(), 8u);
    EXPECT_EQ(Row(7)->drawMode, Text::DrawHud);
    EXPECT_EQ(Row(7)->color, Hx::Vec4(1, 1, 1, 1));
    EXPECT_EQ(Row(0)->color, Hx::Vec4(1, 1, 1, 0.1f));
    ASSERT_NE(Caption(), nullptr);
    EXPECT_TRUE(Caption()->rightAligned);
    EXPECT_EQ(Caption()->color.w, 0.0f);
    EXPECT_NE(hint->GetComponent(Hx::CID_SkipIntroLogic), nullptr);
    EXPECT_NE(hint->GetComponent(Hx::CID_Text), nullptr);
}

// A missing file and a file of bad values both leave the defaults where they fail and say so in
// one line: negative and oversized line counts are held to 0..1000 (keys have three digits),
// a speed that is no positive number, a count that is no number and a negative caption time
// take the defaults.
TEST_F(CinemaManagerTest, AMissingOrBrokenConfigGivesDefaultsAndOneMessage)
{
    UseConfig(nullptr);
    CaptureStderr();
    cinema.LoadConfig();
    std::string log = GetCapturedStderr();
    EXPECT_EQ(CountLines(log, "cinema_config"), 1) << log;
    for (const Vo::CinemaManager::SceneRecord& scene : cinema.scenes)
    {
        EXPECT_FLOAT_EQ(scene.textSpeed, 0.02f);
        EXPECT_EQ(scene.numLines, 0);
        EXPECT_TRUE(scene.lines.empty());
    }
    EXPECT_EQ(cinema.timedTexts[5].time, 0.0f);
    EXPECT_EQ(cinema.timedTexts[5].text, "");

    Vo::CinemaManager broken;
    UseConfig("[Cineman]\n"
              "UpTheBlueBuildingTextSpeed = fast\n"
              "UpTheBlueBuildingNumLines = -4\n"
              "CoreEyeTurnOnTextSpeed = 0.05\n"
              "CoreEyeTurnOnNumLines = 5000\n"
              "CoreEyeTurnOn0 = first\n"
              "CoreEyeTurnOn999 = last\n"
              "CoreEyeTurnOn1000 = beyond\n"
              "FinalTextTime = -3\n"
              "FinalText = Bye\n");
    CaptureStderr();
    broken.LoadConfig();
    log = GetCapturedStderr();
    EXPECT_EQ(CountLines(log, "cinema_config"), 1) << log;
    EXPECT_FLOAT_EQ(broken.scenes[0].textSpeed, 0.02f);
    EXPECT_EQ(broken.scenes[0].numLines, 0);
    EXPECT_FLOAT_EQ(broken.scenes[1].textSpeed, 0.05f);
    EXPECT_EQ(broken.scenes[1].numLines, 1000);
    ASSERT_EQ(broken.scenes[1].lines.size(), 1000u);
    EXPECT_EQ(broken.scenes[1].lines[0], "first");
    EXPECT_EQ(broken.scenes[1].lines[999], "last");
    EXPECT_EQ(broken.timedTexts[5].time, 0.0f);
    EXPECT_EQ(broken.timedTexts[5].text, "Bye");

    // A count that is no number, and a file whose scenes are not under [Cineman], say so too.
    for (const char* ini :
         {"[Cineman]\nExplainingCarNumLines = many\n", "[Cinema]\nExplainingCarNumLines = 2\n"})
    {
        Vo::CinemaManager other;
        UseConfig(ini);
        CaptureStderr();
        other.LoadConfig();
        log = GetCapturedStderr();
        EXPECT_EQ(CountLines(log, "cinema_config"), 1) << ini << log;
        EXPECT_EQ(other.scenes[3].numLines, 0) << ini;
    }

    // Loading again appends nothing past what any scene may show.
    CaptureStderr();
    broken.LoadConfig();
    GetCapturedStderr();
    EXPECT_EQ(broken.scenes[1].lines.size(), 1000u);
}

// At 0.02 s a character a 50-character line is whole after 1.0 s (frame 65 starts at 64/64 s),
// stays 0.14 s more in the typing row and scrolls up in the first frame past 1.14 s (frame 73),
// leaving the typing row empty for the next line, which starts typing.
TEST_F(CinemaManagerTest, ALineTypesInItsTimeHoldsThenScrolls)
{
    const std::string line(50, 'x');
    TypeLines({line, "next"}, 0.02f);
    Run(64);
    EXPECT_EQ(Row(7)->text, std::string(49, 'x'));
    Run(1);
    EXPECT_EQ(Row(7)->text, line);
    Run(7);
    EXPECT_EQ(Row(6)->text, "");
    Run(1);
    EXPECT_EQ(Row(6)->text, line);
    EXPECT_EQ(Row(7)->text, "") << "the line moved up is not shown twice";
    EXPECT_EQ(cinema.lineIndex, 1);
    Run(3);
    EXPECT_EQ(Row(7)->text, "n");
    // The rows stand 0.03 H apart from 0.085 H up, 0.025 W in, typing row lowest.
    EXPECT_EQ(Row(7)->offset, Hx::Vec3(25.0f, 42.5f, 0.0f));
    EXPECT_FLOAT_EQ(Row(0)->offset.y, 42.5f + 7 * 15.0f);
    EXPECT_EQ(Row(0)->scale, Hx::Vec2(100.0f, 100.0f));
}

// A 0.5 s frame counts as 1/15 s: after two, 1/15 s of a 1 s line shows (3 of 50 characters).
TEST_F(CinemaManagerTest, ALongFrameRevealsAtMostAFifteenthOfASecond)
{
    TypeLines({std::string(50, 'x')}, 0.02f);
    Run(2, 0.5f);
    EXPECT_EQ(Row(7)->text, "xxx");
}

// "|" is an empty row: as the last line of its scene it stays in the typing row reading "|_"
// (an empty line over the cursor) and "" by turns. A row scrolled up loses its cursor, and the
// typing row is emptied for the next line.
TEST_F(CinemaManagerTest, ABarLineIsAnEmptyRowWithABlinkingCursor)
{
    TypeLines({"ab", "|"}, 0.02f);
    Run(30);
    EXPECT_EQ(Row(6)->text, "ab");
    std::vector<std::string> seen;
    for (int frame = 0; frame < 64; ++frame)
    {
        Run(1);
        if (seen.empty() || seen.back() != Row(7)->text)
            seen.push_back(Row(7)->text);
    }
    ASSERT_GE(seen.size(), 3u);
    for (const std::string& text : seen)
        EXPECT_TRUE(text.empty() || text == "|_") << text;

    Row(7)->text = "cd_";
    cinema.lineCount = 3;
    cinema.AdvanceLine(2);
    EXPECT_EQ(Row(6)->text, "cd");
    EXPECT_EQ(Row(7)->text, "");
    EXPECT_EQ(Row(5)->text, "ab");
}

// A scene chosen after another moves the line left in the typing row up whole (without its
// cursor) and types each of its own lines once: "first" whole in frame 8 (0.1 s), up in frame 16
// (past 0.24 s). A scene chosen while a line is half typed moves that line up whole. The outro's
// last scene, started when the camera passes 98 % of its path, starts on empty rows.
TEST_F(CinemaManagerTest, ANewSceneMovesTheLastLineUpAndTypesEachOfItsLinesOnce)
{
    cinema.scenes[1] = {0.02f, 2, {"first", "second"}};
    cinema.scenes[2] = {0.02f, 1, {"third"}};
    cinema.scenes[4] = {0.02f, 2, {"first", "second"}};
    TypeLines({"a"}, 0.02f);
    Run(40);
    cinema.SelectScene(1);
    EXPECT_EQ(Row(6)->text, "a");
    EXPECT_EQ(Row(7)->text, "");
    Run(8);
    EXPECT_EQ(Row(7)->text, "first");
    EXPECT_EQ(Row(6)->text, "a");
    EXPECT_EQ(Row(5)->text, "");
    Run(8);
    EXPECT_EQ(Row(6)->text, "first");
    EXPECT_EQ(Row(5)->text, "a");
    EXPECT_EQ(cinema.lineIndex, 1);
    Run(3);
    EXPECT_EQ(Row(7)->text, "s");
    cinema.SelectScene(2);
    const std::vector<std::string> expected = {"", "", "", "", "a", "first", "second", ""};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Row(i)->text, expected[static_cast<size_t>(i)]) << i;
    Run(40);
    EXPECT_EQ(Row(6)->text, "second");
    EXPECT_EQ(Row(7)->text.substr(0, 5), "third");
    cinema.DestroyIntroObjects();

    cinema.ResetOutro();
    EXPECT_EQ(mesh->float3, 46.0f);
    cinema.StartOutro();
    camera->outroProgress = 0.98f;
    Run(10);
    EXPECT_EQ(cinema.currentScene, Vo::CinemaManager::NoScene);
    camera->outroProgress = 0.981f;
    Run(8);
    EXPECT_EQ(cinema.currentScene, Vo::CinemaManager::CityRestoring);
    EXPECT_EQ(Row(7)->text, "first");
    EXPECT_EQ(Row(6)->text, "");
    Run(10);
    EXPECT_EQ(Row(6)->text, "first");
    EXPECT_EQ(cinema.lineIndex, 1);
    Run(1);
    EXPECT_EQ(Row(7)->text, "s");
}

// Fading compounds on the rows (0.4 -> 0.2 -> 0.1) and leaves the caption alone.
TEST_F(CinemaManagerTest, ScalingTheAlphaCompounds)
{
    cinema.StartIntro();
    Caption()->color.w = 0.8f;
    cinema.ScaleTextAlpha(0.5f);
    cinema.ScaleTextAlpha(0.5f);
    EXPECT_FLOAT_EQ(Row(2)->color.w, 0.1f);
    EXPECT_FLOAT_EQ(Row(7)->color.w, 0.25f);
    EXPECT_FLOAT_EQ(Caption()->color.w, 0.8f);
}

// Where a plate's panel shows: hud_plate.png's panel leaves 1 % of the width and 6 % of the
// height of its picture clear at each side, and its rim takes 0.8 % and 6.4 % more inside that.
struct PlateSight
{
    float panelLeft, panelRight, panelBottom, panelTop;
    float innerLeft, innerRight, innerBottom, innerTop;
    float alpha;
};

PlateSight Sight(Hx::GameObject* plate)
{
    Hx::Transform& placed = plate->GetTransform();
    const float x = placed.GetPosX(), y = placed.GetPosY(), w = placed.GetScaleX(), h = placed.GetScaleY();
    const auto* mesh = static_cast<RenderMesh*>(plate->GetComponent(Hx::CID_RenderMesh));
    return {x + 0.01f * w,  x + 0.99f * w,  y + 0.06f * h,
            y + 0.94f * h,  x + 0.018f * w, x + 0.982f * w,
            y + 0.124f * h, y + 0.876f * h, RenderMesh::UnpackColor(mesh->color1).w};
}

Hx::GameObject* PlateOf(Hx::GameObject* owner)
{
    for (Hx::GameObject* child : owner->GetChildren())
        if (child->GetComponent(Hx::CID_RenderMesh))
            return child;
    return nullptr;
}

// A laid-out text's glyphs as drawn, from its object's place.
struct Glyphs
{
    float left, right, bottom, top;
};

Glyphs GlyphsOf(const Text& text)
{
    const float width = text.width * text.scale.x;
    const float left = text.rightAligned ? -width : text.offset.x;
    return {left, left + width, text.offset.y + text.bottom * text.scale.y,
            text.offset.y + text.top * text.scale.y};
}

// The words inside the rim, a tenth of a line clear of it at least; the panel no further than
// a line beyond them.
void ExpectOnThePlate(const PlateSight& plate, const Glyphs& words, float line)
{
    EXPECT_LE(plate.innerLeft, words.left - 0.1f * line);
    EXPECT_GE(plate.innerRight, words.right + 0.1f * line);
    EXPECT_LE(plate.innerBottom, words.bottom - 0.1f * line);
    EXPECT_GE(plate.innerTop, words.top + 0.1f * line);
    EXPECT_GE(plate.panelLeft, words.left - line);
    EXPECT_LE(plate.panelRight, words.right + line);
    EXPECT_GE(plate.panelBottom, words.bottom - line);
    EXPECT_LE(plate.panelTop, words.top + line);
}

// Each row, the caption and the skip hint stand on the HUD's plate that their object's child
// carries, as the tutorial prompt does: the words inside its rim, the panel within a line of them
// and clear of the next row's words, at the words' alpha; no words, no plate. A typed line's
// plate holds its height as letters come, and keeps the width its cursor gave it while the cursor
// blinks. The hint's plate holds both its lines.
TEST_F(CinemaManagerTest, TheWordsStandOnPlatesThatFollowThem)
{
    ASSERT_TRUE(graphics.LoadFont("dejavu.fnt"));
    // The font's line is 24/256 of the scale: rows at a scale of 100, the caption and hint 150.
    const float line = 100.0f * 24.0f / 256.0f;
    const std::string wide = "a wide first line";
    TypeLines({wide, "ab"}, 0.02f);
    auto rowPlate = [this](int i)
    { return Sight(PlateOf(cinema.rows.at(static_cast<size_t>(i)).getNonConst())); };
    Run(1);
    EXPECT_EQ(rowPlate(7).alpha, 0.0f) << "no words yet";
    while (Row(7)->text.empty())
        Run(1);
    EXPECT_EQ(rowPlate(7).alpha, 1.0f) << "the first letter";
    const float typingBottom = rowPlate(7).panelBottom;
    for (int frame = 0; frame < 64 && Row(6)->text != wide; ++frame)
        Run(1);
    ASSERT_EQ(Row(6)->text, wide);
    EXPECT_EQ(rowPlate(7).alpha, 0.0f) << "an empty typing row";
    EXPECT_EQ(rowPlate(5).alpha, 0.0f);
    EXPECT_EQ(rowPlate(6).alpha, 1.0f);
    ExpectOnThePlate(rowPlate(6), GlyphsOf(*Row(6)), line);

    float cursorRight = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        Run(1);
        if (Row(7)->text.empty())
            continue;
        const PlateSight typing = rowPlate(7);
        SCOPED_TRACE(Row(7)->text);
        ExpectOnThePlate(typing, GlyphsOf(*Row(7)), line);
        EXPECT_FLOAT_EQ(typing.panelBottom, typingBottom) << "moved while typing";
        EXPECT_GT(rowPlate(6).panelBottom, GlyphsOf(*Row(7)).top) << "over the typing row's words";
        EXPECT_LT(typing.panelTop, GlyphsOf(*Row(6)).bottom) << "over the row above's words";
        if (Row(7)->text == "ab_")
        {
            cursorRight = typing.panelRight;
        }
        else if (cursorRight > 0.0f && Row(7)->text == "ab")
        {
            EXPECT_FLOAT_EQ(typing.panelRight, cursorRight) << "shaken by the cursor";
        }
    }
    EXPECT_GT(cursorRight, 0.0f) << "the cursor never showed";

    Row(2)->text = "old";
    Row(2)->Layout();
    Run(1);
    EXPECT_FLOAT_EQ(rowPlate(2).alpha, 0.4f) << "a faded row's plate";
    cinema.ScaleTextAlpha(0.5f);
    EXPECT_EQ(rowPlate(6).alpha, 0.5f);

    // Half-way through its fade-in (0.25 s).
    cinema.timedTexts[0] = {1.0f, "Caption"};
    cinema.ShowTimedText(0, true);
    cinema.captionDuration = 0.5f;
    cinema.captionTimer = 0.25f - Frame;
    Run(1);
    const PlateSight under = Sight(PlateOf(cinema.caption.getNonConst()));
    ExpectOnThePlate(under, GlyphsOf(*Caption()), 1.5f * line);
    EXPECT_EQ(under.alpha, 0.5f);

    Hx::GameObject* hint = factory.CreateObject("skip_intro_text");
    ASSERT_NE(hint, nullptr);
    hint->Initialize(0);
    auto* skip = static_cast<Vo::SkipIntroLogic*>(hint->GetComponent(Hx::CID_SkipIntroLogic));
    auto* said = static_cast<Text*>(hint->GetComponent(Hx::CID_Text));
    ASSERT_NE(PlateOf(hint), nullptr);
    skip->VUpdate(Frame);
    EXPECT_EQ(Sight(PlateOf(hint)).alpha, 0.0f) << "no key yet";
    said->text = "Hold 'Y'| to Skip";
    said->Layout();
    skip->timeVal = 1.25f;
    skip->VUpdate(Frame);
    ExpectOnThePlate(Sight(PlateOf(hint)), GlyphsOf(*said), 1.5f * line);
    EXPECT_LT(GlyphsOf(*said).bottom, -1.5f * line) << "not two lines";
    EXPECT_EQ(Sight(PlateOf(hint)).alpha, 1.0f);
    skip->VUpdate(2.0f);
    skip->VUpdate(Frame);
    EXPECT_EQ(Sight(PlateOf(hint)).alpha, 0.0f) << "the hint has gone";
}

// On the spiral the first caption is forced in at once; the next one, asked for every frame
// once the camera is past 40 %, waits until the first has faded to nothing and comes in the
// frame after. Each fades in over 0.5 s, holds its time and fades out over 0.5 s.
TEST_F(CinemaManagerTest, CaptionsWaitForTheOneShownToFadeOut)
{
    cinema.timedTexts[0] = {0.25f, "First"};
    cinema.timedTexts[1] = {0.25f, "Second"};
    cinema.StartIntro();
    level->state = 1;
    camera->tVal = 0.1f;
    Run(1);
    EXPECT_EQ(cinema.captionIndex, 0);
    EXPECT_EQ(Caption()->text, "First");
    EXPECT_FLOAT_EQ(Caption()->color.w, Frame / 0.5f);
    EXPECT_EQ(cinema.currentScene, 0);

    camera->tVal = 0.5f;
    int frame = 1;
    while (Caption()->color.w > 0.0f || cinema.captionState == Vo::CinemaManager::CaptionFadingIn)
    {
        Run(1);
        ASSERT_EQ(cinema.captionIndex, 0) << frame;
        ASSERT_LT(++frame, 200);
    }
    // Each state ends in the first frame past its time: 33 frames in, 17 held, and 32 out
    // bring the alpha to 0.
    EXPECT_EQ(frame, 82);
    Run(1);
    EXPECT_EQ(cinema.captionIndex, 1);
    EXPECT_EQ(Caption()->text, "Second");
    EXPECT_EQ(cinema.captionState, Vo::CinemaManager::CaptionFadingIn);
}

// The effect values by camera stage and intro level state, with the scenes and captions each
// step picks; past the fly-through nothing is written.
TEST_F(CinemaManagerTest, TheEffectFollowsTheCameraAndTheIntroLevel)
{
    struct Case
    {
        int stage, levelState;
        float progress, q;
        float value;
        int scene, caption;
    };
    const Case cases[] = {
        {0, 2, 0.0f, 0.5f, 6.0f, 5, 6},  {0, 3, 0.0f, 0.5f, 16.0f, 5, 3}, {0, 4, 0.0f, 0.5f, 22.5f, 5, 6},
        {0, 4, 0.0f, 0.8f, 24.0f, 1, 6}, {1, 0, 0.5f, 0.0f, 30.0f, 5, 6}, {2, 0, 0.5f, 0.0f, 37.0f, 5, 6},
        {3, 0, 0.5f, 0.0f, 40.0f, 2, 4}, {4, 0, 0.5f, 0.0f, 42.0f, 3, 5}, {0, 1, 0.0f, 0.0f, -1.0f, 0, 6},
        {0, 9, 0.0f, 0.0f, -1.0f, 5, 6}, {5, 0, 0.5f, 0.0f, -1.0f, 5, 6},
    };
    for (const Case& c : cases)
    {
        Vo::CinemaManager fresh;
        fresh.StartIntro();
        camera->stage = c.stage;
        camera->stageProgress = c.progress;
        level->state = c.levelState;
        level->timer = c.q * level->duration;
        mesh->float2 = mesh->float3 = -1.0f;
        fresh.UpdateIntroPostProcess();
        EXPECT_FLOAT_EQ(mesh->float2, c.value) << c.stage << " " << c.levelState;
        EXPECT_FLOAT_EQ(mesh->float3, c.value) << c.stage << " " << c.levelState;
        EXPECT_EQ(fresh.currentScene, c.scene) << c.stage << " " << c.levelState;
        EXPECT_EQ(fresh.captionIndex, c.caption) << c.stage << " " << c.levelState;
        fresh.DestroyIntroObjects();
    }

    // The outro: Float2 rises to 44 over 9 s once past 34 %, Float3 falls from 46 over 35 s
    // once past 60 %.
    cinema.ResetOutro();
    cinema.StartOutro();
    camera->outroProgress = 0.3f;
    cinema.UpdateOutroPostProcess(0.9f);
    EXPECT_FLOAT_EQ(mesh->float2, 0.0f);
    EXPECT_FLOAT_EQ(mesh->float3, 46.0f);
    camera->outroProgress = 0.7f;
    cinema.UpdateOutroPostProcess(0.9f);
    cinema.UpdateOutroPostProcess(0.9f);
    EXPECT_FLOAT_EQ(mesh->float2, 44.0f * 1.8f / 9.0f);
    EXPECT_FLOAT_EQ(mesh->float3, 46.0f - 46.0f * 1.8f / 35.0f);
}

// Faults that must not stop a scene: a scene with no lines types nothing; without the
// "postprocessintro" object the text still runs; without the "hud_cinema" blueprint the scene
// runs with no rows, said once however often it starts.
TEST_F(CinemaManagerTest, MissingPiecesLeaveTheSceneRunning)
{
    cinema.scenes[1] = {0.02f, 0, {}};
    TypeLines({"go"}, 0.02f);
    cinema.SelectScene(1);
    Run(30);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Row(i)->text, "") << i;

    factory.GetGameObject("postprocessintro")->Destroy();
    factory.VUpdate(0.0f);
    cinema.SelectScene(0);
    camera->stage = 1;
    Run(3);
    EXPECT_EQ(Row(7)->text, "g");
    cinema.DestroyIntroObjects();

    Hx::Factory_ bare;
    bare.VInitialize();
    CaptureStderr();
    Vo::CinemaManager alone;
    alone.StartIntro();
    alone.StartOutro();
    alone.scenes[0] = {0.02f, 1, {"go"}};
    alone.SelectScene(0);
    alone.Update(Frame);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(CountLines(log, "hud_cinema"), 1) << log;
    EXPECT_TRUE(alone.rows.empty());
}

} // namespace

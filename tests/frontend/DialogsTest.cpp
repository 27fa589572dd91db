#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "hexmoor/messages/RestartHxLevelMessage.h"
#include "levels/AllLevelData.h"
#include "tests/frontend/EmptyLevel.h"
#include "tests/frontend/MenuItemTexts.h"
#include "tests/frontend/MenuWorld.h"
#include "tests/frontend/UserHome.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

int restarts = 0;
int lastButtonCode = -1;
void CountRestart(Hx::IMessage*)
{
    ++restarts;
}
void RememberButton(Hx::IMessage* message)
{
    lastButtonCode = static_cast<Vo::MenuButtonUsedMessage*>(message)->code;
}

// The questions and the ghost selection over a catalogue of one set of seven levels, with
// the level classes registered so that a start can be seen as the state manager's next level.
class Dialogs : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        variables.Clear();
        testing::internal::CaptureStdout();
        levels.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/select_test.xml");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(levels.SetCurrentLevelSet(0));
        for (const char* name : {"CampaignLevel", "ChallengeLevel"})
            states.RegisterLevel(new EmptyLevel, name);
        restarts = 0;
        lastButtonCode = -1;
        Hx::Message_System::GetInstance()->AddCallback(&CountRestart, Vo::RestartHxLevelMessage::Id);
        Hx::Message_System::GetInstance()->AddCallback(&RememberButton, Vo::MenuButtonUsedMessage::Id);
    }
    void TearDown() override
    {
        Hx::Message_System::GetInstance()->RemoveCallback(&CountRestart, Vo::RestartHxLevelMessage::Id);
        Hx::Message_System::GetInstance()->RemoveCallback(&RememberButton, Vo::MenuButtonUsedMessage::Id);
        MenuWorld::TearDown();
    }

    void Set(const char* name, const char* text) { variables.GetOrCreate(name, text)->SetText(text); }
    std::string Variable(const char* name)
    {
        const Hx::NamedVariable* variable = variables.Find(name);
        return variable ? variable->GetText().CStr() : "(none)";
    }
    size_t Extras() { return Top().extras.size(); }
    int Action(int item) { return Button(Item(item))->action; }

    Debug::GlobalLogger logger;
    UserHome user;
    Hx::NamedVariables& variables = *Hx::NamedVariables::GetInstance();
    Hx::GameStateManager_ states;
    Vo::PlayerData player;
    Vo::AllLevelData levels;
    Vo::LocalScores scores;
};

// Each question: its kind, its texts and actions, the first button focused, the column wrapping
// from the last button to the first, and the backdrop always or only over the main menu.
TEST_F(Dialogs, TheQuestions)
{
    const struct
    {
        std::function<void()> build;
        int kind;
        std::vector<std::string> texts;
        std::vector<int> actions;
        bool backdropAlways;
    } questions[] = {
        {[&] { menus.CreatePlayTutorialMenu(); },
         4,
         {"Play Tutorial?", "Yes", "No", "Back"},
         {25, 26, 24},
         true},
        {[&] { menus.CreateQuitMenu(); }, 9, {"Quit?", "Main Menu", "Quit Game", "Back"}, {29, 5, 24}, false},
        {[&] { menus.CreateRestartConfirmMenu(); },
         7,
         {"Restart Current Level?", "Yes, Restart", "No"},
         {32, 11},
         false},
        {[&] { menus.CreateQuitToCreditsMenu(); },
         10,
         {"Quit To Credits Screen?", "Yes", "No"},
         {27, 28},
         false},
        {[&] { menus.CreateQuitToMainMenu(); }, 17, {"Quit To Main Menu?", "Yes", "No"}, {29, 24}, false},
        {[&] { menus.CreateQuitGameConfirmMenu(); }, 8, {"Quit Game?", "Yes", "No"}, {23, 24}, false},
    };
    for (const bool overMainMenu : {false, true})
        for (const auto& question : questions)
        {
            SCOPED_TRACE(question.texts[0] + (overMainMenu ? " over the main menu" : " in a race"));
            menus.inMainMenu = overMainMenu;
            question.build();
            EXPECT_EQ(Top().kind, question.kind);
            EXPECT_EQ(TopTexts(menus), question.texts);
            for (size_t i = 0; i < question.actions.size(); ++i)
                EXPECT_EQ(Action(static_cast<int>(i) + 1), question.actions[i]);
            EXPECT_EQ(Extras(), question.backdropAlways || overMainMenu ? 1u : 0u);
            EXPECT_EQ(FocusIndex(), 1);
            const int last = static_cast<int>(question.texts.size()) - 1;
            EXPECT_EQ(Button(Item(last))->neighbours[MenuButton::Down].get(), Item(1));
            EXPECT_EQ(Button(Item(1))->neighbours[MenuButton::Up].get(), Item(last));
            menus.ClearAllMenus();
            Frame();
        }
}

// The ghost choice offers "Local", "Online" and, where the developers' table ships,
// "Developer". The category chosen last is preselected; "Developer" chosen last where the
// level has none preselects the button placed last, "Online".
TEST_F(Dialogs, TheGhostChoiceOffersTheCategoriesThatExist)
{
    menus.CreateGhostSelectMenu(false, false, "stunts.xml");
    EXPECT_EQ(Top().kind, MenuManager_::PageGhostSelect);
    EXPECT_EQ(TopTexts(menus),
              (std::vector<std::string>{"Select Ghosts to Challenge", "Local", "Online", "Back"}));
    EXPECT_FALSE(Button(Item(2))->disabled);
    EXPECT_FALSE(Button(Item(1))->disabled);
    EXPECT_EQ(FocusIndex(), 1);
    EXPECT_EQ(Button(Item(3))->neighbours[MenuButton::Down].get(), Item(1));
    EXPECT_EQ(Variable("SelectingGhostsDuringRestart"), "LevelSelected");
    menus.ClearAllMenus();

    scores.ghostCategory = 3;
    menus.CreateGhostSelectMenu(false, true, "driving.xml");
    EXPECT_EQ(TopTexts(menus),
              (std::vector<std::string>{"Select Ghosts to Challenge", "Local", "Online", "Back"}));
    EXPECT_EQ(FocusIndex(), 2) << "the developers' ghosts were chosen last, but this level has none";
    EXPECT_EQ(Variable("SelectingGhostsDuringRestart"), "LevelContinue");
}

// The developers' table ships with the campaign's first level: their ghosts are offered, and
// preselected when they were chosen last.
TEST_F(Dialogs, TheDevelopersGhostsWhereTheirTableExists)
{
    ASSERT_NE(scores.GetScoreSet("campaign_1.xml", Vo::ScoreCategory_Developer, false), nullptr);
    scores.ghostCategory = 3;
    menus.CreateGhostSelectMenu(true, false, "campaign_1.xml");
    EXPECT_EQ(TopTexts(menus), (std::vector<std::string>{"Select Ghosts to Challenge", "Local", "Online",
                                                         "Developer", "Back"}));
    EXPECT_EQ(FocusIndex(), 3);
    EXPECT_EQ(Variable("SelectingGhostsDuringRestart"), "LevelRestart");
    menus.DoAction(91);
    EXPECT_EQ(scores.ghostCategory, 3);
    EXPECT_EQ(scores.scoreCategory, 3);
    EXPECT_EQ(restarts, 1);
}

// A page opened over another draws alone: the page below keeps only its backdrop drawn (its
// texts, buttons and pictures are hidden, whatever its fade, even with the game paused), and
// shows everything it drew again once it is on top.
TEST_F(Dialogs, APageOverAnotherDrawsAlone)
{
    const auto drawn = [](const Hx::GameObjectHandle& handle)
    {
        Hx::GameObject* object = handle.getNonConst();
        const Text* text = static_cast<Text*>(object->GetComponent(Text::ComponentId));
        const RenderMesh* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
        return (text && text->drawMode != 0) || (mesh && mesh->visible);
    };
    const auto countDrawn = [&](const MenuPage& page)
    {
        int count = 0;
        for (const Hx::GameObjectHandle& item : page.items)
            count += drawn(item) ? 1 : 0;
        for (const Hx::GameObjectHandle& extra : page.extras)
            count += drawn(extra) ? 1 : 0;
        return count;
    };

    menus.CreatePauseMenu();
    const int pauseDrawn = countDrawn(Top());
    EXPECT_EQ(pauseDrawn, 9) << "the title, seven buttons and the backdrop, all drawn";
    menus.DoAction(30);
    Frame(0.0f);
    const MenuPage& pause = menus.GetPages().front();
    EXPECT_EQ(countDrawn(pause), 1) << "only the pause page's backdrop";
    ASSERT_TRUE(pause.backdrop.get());
    EXPECT_TRUE(drawn(pause.backdrop));
    menus.DoAction(11);
    Frame(0.0f);
    EXPECT_EQ(countDrawn(Top()), pauseDrawn);
    menus.ClearAllMenus();

    factory.AddBlueprint("Objects/select.xml");
    factory.AddBlueprint("Objects/race.xml");
    menus.inMainMenu = true;
    menus.CreateLevelSelectMenu();
    Frame();
    const RenderMesh* picture = static_cast<RenderMesh*>(
        factory.GetGameObject("Selected Level Image")->GetComponent(RenderMesh::ComponentId));
    ASSERT_TRUE(picture->visible);
    menus.DoAction(50);
    Frame();
    EXPECT_FALSE(picture->visible) << "the results view shows no picture of the page below";
    EXPECT_EQ(countDrawn(menus.GetPages().front()), 1);
    menus.DoAction(11);
    Frame();
    EXPECT_TRUE(picture->visible);
}

// A chosen category sets the ghosts to race and leads where the page was opened for: a
// restart of the level, the next level, or the level chosen on the level select page.
TEST_F(Dialogs, ChoosingTheGhostsFinishesTheWayThePageWasOpened)
{
    menus.CreateGhostSelectMenu(true, false, "campaign_1.xml");
    menus.DoAction(89);
    EXPECT_EQ(scores.ghostCategory, 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(menus.pauseBlocked);
    EXPECT_TRUE(menus.IsPageStackEmpty());

    menus.pauseBlocked = true;
    menus.CreateGhostSelectMenu(false, true, "campaign_2.xml");
    scores.ghostCategory = 3;
    menus.DoAction(89);
    EXPECT_EQ(scores.ghostCategory, 1);
    EXPECT_EQ(scores.scoreCategory, 1);
    EXPECT_EQ(lastButtonCode, 51);
    EXPECT_FALSE(menus.pauseBlocked);
    EXPECT_TRUE(menus.IsPageStackEmpty());

    menus.inMainMenu = true;
    ASSERT_TRUE(levels.SetCurrentLevelNumber(3));
    levels.SetCurrentLevelData();
    menus.CreateGhostSelectMenu(false, false, "challenge_1.xml");
    EXPECT_EQ(Extras(), 1u) << "the backdrop over the main menu";
    menus.DoAction(89);
    EXPECT_EQ(states.GetNextLevel(), states.FindLevel("ChallengeLevel"));
    EXPECT_FALSE(menus.inMainMenu);
    EXPECT_TRUE(menus.IsPageStackEmpty());
    EXPECT_EQ(restarts, 1);
}

// The actions that open these pages: "Restart" asks first; "Yes, Restart" restarts at once in
// the story or without ghosts and otherwise asks for the ghosts. "Go" starts nothing on a locked
// level, asks for the ghosts when they are on and starts the level when they are off.
// "Continue" on the last level of a set goes on at once.
TEST_F(Dialogs, TheActionsThatLeadThroughTheQuestions)
{
    menus.CreatePauseMenu();
    menus.DoAction(30);
    EXPECT_EQ(Top().kind, MenuManager_::PageRestartConfirm);
    EXPECT_EQ(Variable("Continuing to Next Level"), "0");

    Set("In Story Mode", "1");
    menus.DoAction(32);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(menus.IsPageStackEmpty());

    Set("In Story Mode", "0");
    Set("Ghosts Enabled", "0");
    menus.CreateRestartConfirmMenu();
    menus.DoAction(32);
    EXPECT_EQ(restarts, 2);

    Set("Ghosts Enabled", "1");
    menus.CreateRestartConfirmMenu();
    menus.DoAction(32);
    EXPECT_EQ(restarts, 2);
    EXPECT_EQ(Top().kind, MenuManager_::PageGhostSelect);
    EXPECT_EQ(Variable("SelectingGhostsDuringRestart"), "LevelRestart");
    menus.ClearAllMenus();

    menus.CreateLevelSelectMenu();
    ASSERT_TRUE(levels.SetCurrentLevelNumber(1));
    levels.SetCurrentLevelData();
    menus.DoAction(74);
    EXPECT_EQ(Top().kind, MenuManager_::PageLevelSelect) << "Bravo is locked";
    EXPECT_EQ(states.GetNextLevel(), nullptr);
    ASSERT_TRUE(levels.SetCurrentLevelNumber(0));
    levels.SetCurrentLevelData();
    menus.DoAction(74);
    EXPECT_EQ(Top().kind, MenuManager_::PageGhostSelect);
    EXPECT_EQ(Variable("In Story Mode"), "0");
    EXPECT_EQ(Variable("MainMenuLevel: Jump to Arcade menu"), "1");
    menus.DoAction(11);
    Set("Ghosts Enabled", "0");
    menus.DoAction(74);
    EXPECT_TRUE(menus.IsPageStackEmpty());
    EXPECT_EQ(states.GetNextLevel(), states.FindLevel("CampaignLevel"));

    Set("Ghosts Enabled", "1");
    ASSERT_TRUE(levels.SetCurrentLevelNumber(6));
    levels.SetCurrentLevelData();
    menus.CreatePauseMenu();
    menus.DoAction(51);
    EXPECT_EQ(lastButtonCode, 51);
    EXPECT_TRUE(menus.IsPageStackEmpty());
    ASSERT_TRUE(levels.SetCurrentLevelNumber(2));
    levels.SetCurrentLevelData();
    menus.CreatePauseMenu();
    menus.DoAction(51);
    EXPECT_EQ(Top().kind, MenuManager_::PageGhostSelect);
    EXPECT_EQ(Variable("SelectingGhostsDuringRestart"), "LevelContinue");
}

TEST_F(Dialogs, TheOtherQuestionsOpenFromTheirActions)
{
    const struct
    {
        int code;
        int kind;
    } cases[] = {{1, 4}, {5, 8}, {6, 9}, {63, 9}, {80, 17}, {4, 10}};
    for (const auto& c : cases)
    {
        menus.CreatePauseMenu();
        menus.DoAction(c.code);
        EXPECT_EQ(Top().kind, c.kind) << c.code;
        if (c.code == 1)
        {
            EXPECT_EQ(Variable("In Story Mode"), "1") << "the story's flag is set before its question";
        }
        menus.DoAction(24);
        EXPECT_EQ(Top().kind, MenuManager_::PagePause) << c.code;
        menus.ClearAllMenus();
    }
}

} // namespace

/*
 * Drives the menu pages that depend on the web site, from score, ghost and upload transfers to the
 * update, friend group and main menu pages, against a fake connection held in memory. A test sets
 * the fake's texts and flags, opens a page through the menu manager and runs frames, in which the
 * page reads the connection and updates its text, its lock and the manager's result flags. State
 * set between two frames therefore shows only after the next one. What the pages did is read back
 * from their items, from named game objects and from the fake's call counters.
 */
#include "frontend/ISiteConn.h"
#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "tests/frontend/MenuItemTexts.h"
#include "tests/frontend/MenuWorld.h"
#include "tests/frontend/UserHome.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/StandInBrowser.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The web-site connection as the pages see it: its texts and flags set by the test.
class FakeSite : public Vo::ISiteConn
{
public:
    // The pages get no connection passed in; they reach this one through the published pointer,
    // which is cleared again on destruction so that it never outlives the object.
    FakeSite() { published = this; }
    ~FakeSite() override { published = nullptr; }

    // Only counts the request. An answer exists once the test itself sets updateInfoReceived, so a
    // test can hold the page in the state before any reply.
    void CheckForUpdate(bool) override { ++checks; }
    UpdateInfo GetUpdateInfo() const override { return info; }
    void RequestScoreTable(const std::string& level, bool ghosts) override
    {
        requestedLevel = level;
        requestedGhosts = ghosts;
    }
    void QueueGhostDownload(int, const std::string&) override {}
    void UploadScoreWithGhost(const std::string&, const std::string&, const std::string&, const std::string&,
                              float, int, int) override
    {
    }
    std::string GetScoreTableStatus() const override { return tableStatus; }
    std::string GetGhostDownloadStatus() const override { return ghostStatus; }
    std::string GetUploadStatus() const override { return uploadStatus; }
    // The three cancels share one counter: it tells how many transfers were cancelled, not which
    // kind.
    void CancelScoreTableDownload() override { ++cancels; }
    void CancelGhostDownloads() override { ++cancels; }
    void CancelUpload() override { ++cancels; }
    size_t GetQueuedGhostCount() const override { return queued; }
    std::string GetFeedbackAddress() const override { return "https://example.invalid/game_feedback.php"; }

    UpdateInfo info;
    // The defaults differ so that a progress text reveals which of the three statuses the page
    // read.
    std::string tableStatus = "table", ghostStatus = "ghost", uploadStatus = "upload";
    std::string requestedLevel;
    bool requestedGhosts = false;
    size_t queued = 0;
    int checks = 0;
    int cancels = 0;
};

// Members are built in this order and destroyed in reverse, so the user home exists before the
// player data and outlasts it. The menus are cleared in TearDown, while the site is still
// published.
class OnlinePages : public MenuWorld
{
protected:
    void SetUp() override
    {
        // Has to come first: it enters the content directory, against which the blueprint path
        // below is resolved, and sets up the factory.
        MenuWorld::SetUp();
        // The progress and friend-group texts are the race HUD's texts.
        factory.AddBlueprint("Objects/race.xml");
    }

    // Gives "(none)" when the object or its text component is missing, so a page without a
    // progress text fails the comparison instead of crashing the test.
    std::string Progress()
    {
        Hx::GameObject* object = factory.GetGameObject("DownloadProgressText");
        const Text* text = object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
        return text ? text->text : "(none)";
    }
    // Returns the first match in item order and skips items that are not buttons; nullptr means
    // the page does not offer the action.
    Hx::GameObject* ItemWithAction(int action)
    {
        for (const Hx::GameObjectHandle& item : Top().items)
            if (const MenuButton* button = Button(item.getNonConst()); button && button->action == action)
                return item.getNonConst();
        return nullptr;
    }

    UserHome user;
    Vo::PlayerData player;
    Vo::PlayerFeedbackTracking feedback;
    FakeSite site;
};

TEST_F(OnlinePages, TransferPagesShareTheirLayoutAndStayLockedUntilDone)
{
    menus.CreateScoreDownloadMenu();
    EXPECT_EQ(Top().kind, MenuManager_::PageScoreDownload);
    EXPECT_TRUE(Top().locked);
    EXPECT_EQ(TopTexts(menus),
              (std::vector<std::string>{"Downloading Online Scores...", "Cancel", "Version: 2012_12_21"}));
    EXPECT_EQ(FocusIndex(), 1);

    // Shown while it runs; a failure unlocks the page and stays on it, a success closes it.
    site.tableStatus = "Downloading score data...";
    Frame();
    EXPECT_EQ(Progress(), "Downloading score data...");
    // Done without succeeded is how a failure looks to the page.
    site.scoreTableDone = true;
    site.tableStatus = "Score table download failed.|HTTP error.";
    Frame();
    EXPECT_EQ(Progress(), "Score table download failed.|HTTP error.");
    EXPECT_FALSE(Top().locked);
    site.scoreTableSucceeded = true;
    Frame();
    EXPECT_TRUE(menus.IsPageStackEmpty());
    EXPECT_TRUE(menus.scoreTableReceived);

    menus.CreateUploadMenu();
    EXPECT_EQ(TopTexts(menus),
              (std::vector<std::string>{"Sending Ghost Upstream...", "Back", "Version: 2012_12_21"}));
    EXPECT_EQ(Button(ItemWithAction(96))->neighbours[MenuButton::Up].get(), nullptr);
    // Action 11, the ordinary way back, is refused by the lock; 96 leaves the page anyway and
    // cancels the upload.
    menus.DoAction(11);
    EXPECT_FALSE(menus.IsPageStackEmpty()) << "locked while the upload runs";
    menus.DoAction(96);
    EXPECT_TRUE(menus.IsPageStackEmpty());
    // Exactly one: neither the successful score download nor the refused action 11 cancelled
    // anything.
    EXPECT_EQ(site.cancels, 1);

    menus.CreateGhostDownloadMenu();
    EXPECT_EQ(TopTexts(menus), (std::vector<std::string>{"Downloading Ghosts to the Machine...", "Back",
                                                         "Version: 2012_12_21", "Go Without"}));
    EXPECT_EQ(Top().focus.get(), ItemWithAction(92));
}

TEST_F(OnlinePages, UploadPageShowsTheOutcome)
{
    // Unlike the download pages, this one stays open after a success and merely unlocks. In the
    // last row nothing has finished, yet the page is unlocked because no upload will come, and its
    // own text replaces the status.
    const struct
    {
        bool heat, finished, succeeded;
        const char* shown;
        bool locked;
    } cases[] = {
        {false, false, false, "upload", true},
        {false, true, false, "upload", false},
        {false, true, true, "upload", false},
        {true, false, false, "Infinite heat vehicles|  can't post scores. :(", false},
    };
    for (const auto& c : cases)
    {
        site.infiniteHeatNoUpload = c.heat;
        site.uploadFinished = c.finished;
        site.uploadSucceeded = c.succeeded;
        // The flag lives in the manager, not in the page, so the success of the third row could
        // otherwise carry over into the fourth.
        menus.uploadSucceeded = false;
        menus.CreateUploadMenu();
        Frame();
        EXPECT_EQ(Progress(), c.shown);
        EXPECT_EQ(Top().locked, c.locked);
        EXPECT_EQ(menus.uploadSucceeded, c.succeeded);
        menus.ClearAllMenus();
        // Lets the factory delete the cleared page's objects, so that the next row's lookup by
        // name finds the new progress text.
        Frame();
    }
}

// The ghost page shows the table's status, then the ghosts'; once both are done and nothing is
// queued the race starts (the menus close).
TEST_F(OnlinePages, GhostDownloadPageFollowsTableThenGhosts)
{
    menus.CreateGhostDownloadMenu();
    site.tableStatus = "Downloading score data...";
    Frame();
    EXPECT_EQ(Progress(), "Downloading score data...");
    site.scoreTableDone = true;
    site.tableStatus = "Score table download failed.|Timed out.";
    Frame();
    EXPECT_EQ(Progress(), "Score table download failed.|Timed out.");
    site.scoreTableSucceeded = true;
    site.queued = 2;
    site.ghostStatus = "Downloading ghost...";
    Frame();
    EXPECT_EQ(Progress(), "Downloading ghost...");
    // The flag alone is not enough: with 2 ghosts still queued the page stays, and it closes in
    // the frame that finds the queue at 0.
    site.ghostDownloadsDone = true;
    Frame();
    EXPECT_EQ(Progress(), "Downloading ghost...");
    site.queued = 0;
    Frame();
    EXPECT_TRUE(menus.IsPageStackEmpty());
}

TEST_F(OnlinePages, UpdatePageOffersTheUpdateOnlyWhenThereIsOne)
{
    site.info.description = "Your game is up to date.";
    menus.CreateUpdateMenu(false);
    EXPECT_EQ(site.checks, 1) << "no answer yet: asked";
    EXPECT_EQ(TopTexts(menus),
              (std::vector<std::string>{"Version: 2012_12_21", "Your game is up to date.", "Back"}));
    EXPECT_EQ(Top().focus.get(), ItemWithAction(11));
    EXPECT_TRUE(feedback.updateNoticeShown);
    menus.ClearAllMenus();

    // With an answer at hand, opening the page with false asks no more and the count stays 1;
    // opening it with true asks again regardless.
    site.updateInfoReceived = true;
    site.info.upgradeAvailable = true;
    site.info.downloadAddress = "http://127.0.0.1:8642/download.php?version=2013";
    menus.CreateUpdateMenu(false);
    EXPECT_EQ(site.checks, 1);
    EXPECT_EQ(Top().focus.get(), ItemWithAction(87));
    // The download address is handed on through this named variable.
    EXPECT_EQ(std::string(Hx::NamedVariables::GetInstance()->Find("UpdateGetUrl")->GetText().CStr()),
              site.info.downloadAddress);
    menus.ClearAllMenus();
    menus.CreateUpdateMenu(true);
    EXPECT_EQ(site.checks, 2);
}

TEST_F(OnlinePages, FriendGroupPageShowsTheGroupInQuotes)
{
    // An empty group still shows its two quotes, so the entry is never blank.
    player.SetFriendGroup("");
    menus.CreateFriendGroupMenu();
    EXPECT_EQ(Top().kind, MenuManager_::PageFriendGroupEntry);
    EXPECT_TRUE(Top().locked);
    Hx::GameObject* entry = factory.GetGameObject("Friend Group Text Entry");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(static_cast<Text*>(entry->GetComponent(Text::ComponentId))->text, "''");
}

// The message of the day and its links stand in the main menu's corner; a second link without a
// first is not shown.
TEST_F(OnlinePages, MainMenuShowsTheMessageOfTheDayAndItsLinks)
{
    site.info.messageOfTheDay = "Race night on Friday";
    site.info.linkAddresses[0] = "https://example.invalid/forum";
    site.info.linkNames[0] = "Forum";
    // This link has no name, so its address is shown instead.
    site.info.linkAddresses[1] = "https://example.invalid/wiki";
    menus.CreateMainMenu();
    const std::vector<std::string> texts = TopTexts(menus);
    // The corner's items are the last ones added to the page: the message, then the links in
    // order.
    const std::vector<std::string> corner(texts.end() - 3, texts.end());
    EXPECT_EQ(corner,
              (std::vector<std::string>{"Race night on Friday", "Forum", "https://example.invalid/wiki"}));
    ASSERT_NE(ItemWithAction(100), nullptr);
    EXPECT_EQ(Button(Item(0))->neighbours[MenuButton::Right].get(), ItemWithAction(100));
    menus.ClearAllMenus();

    // The second address is still set, yet both buttons go.
    site.info.linkAddresses[0].clear();
    menus.CreateMainMenu();
    EXPECT_EQ(ItemWithAction(99), nullptr);
    EXPECT_EQ(ItemWithAction(100), nullptr);
}

// The site's links open in the browser only as web pages, whatever the reply stored.
TEST_F(OnlinePages, SiteLinksOpenOnlyAsWebPages)
{
    site.info.linkAddresses[0] = "file:///etc/passwd";
    site.info.linkAddresses[1] = "https://example.invalid/wiki";
    menus.CreateMainMenu();
    StandInBrowser browser;
    menus.DoAction(99);
    EXPECT_FALSE(std::filesystem::exists(browser.File("opened")));
    menus.DoAction(100);
    ASSERT_TRUE(browser.Opened());
    EXPECT_EQ(ReadFile(browser.File("opened")), "https://example.invalid/wiki\n");
}

} // namespace

/*
 * Runs the pages that depend on the web site: sending a result, fetching online scores or ghosts,
 * and the update and link notices. CreateTransferPage builds the waiting pages around one named
 * progress text, which the update methods rewrite from the state of ISiteConn. Successful
 * transfers leave their outcome in uploadSucceeded and scoreTableReceived for UpdateOnlineResults:
 * an upload leads to a score download, and a received table replaces the rows on the page then on
 * top. DoOnlineAction ties button codes to these steps and cancels a transfer when its page is
 * left.
 */
#include "frontend/MenuManager_.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "frontend/ISiteConn.h"
#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/menus/MenuButton.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/ShellOpen.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"

#include <algorithm>
#include <string>

namespace
{

constexpr const char* VersionText = "Version: 2012_12_21";
constexpr const char* ProgressTextName = "DownloadProgressText";
constexpr int MostRows = 11;
// Indexed by a rank that counts from 0, so the array must keep one entry for each rank
// UpdateOnlineResults lets through, 0 to 2.
constexpr Snd::EventId PlaceCalls[] = {0x2D7E2655, 0x8EF12ADF, 0x42773AEA};
constexpr int FirstPlaceAchievement = 13;

// Falls back to 1280 by 720 when there is no graphics manager or a side is not positive, so sizes
// worked out as fractions of it do not shrink to nothing.
Hx::Vec2 WindowSize()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics || graphics->backBufferSize[0] <= 0.0f || graphics->backBufferSize[1] <= 0.0f)
        return Hx::Vec2(1280.0f, 720.0f);
    return Hx::Vec2(graphics->backBufferSize[0], graphics->backBufferSize[1]);
}

Text* TextOf(Hx::GameObject* object)
{
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

// Finds the text by its object name and does nothing if there is none, so callers need not check
// that the page still has it.
void ShowText(const char* objectName, const std::string& content)
{
    if (Text* text = TextOf(G::Factory ? G::Factory->GetGameObject(objectName) : nullptr))
    {
        text->text = content;
        text->Layout();
    }
}

// A free HUD text of that name, size and place (pixels, y up), kept in the page's extras.
Hx::GameObject* AddPageText(MenuPage& page, const char* name, const std::string& content,
                            const Hx::Vec2& scale, const Hx::Vec2& position)
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject("HudTextPrimary") : nullptr;
    Text* text = TextOf(object);
    if (!text)
    {
        // An object without a text component is destroyed at once and does not join the page's
        // extras.
        if (object)
            G::Factory->DestroyGameObject(object);
        return nullptr;
    }
    object->Initialize(0);
    if (name)
        object->NameObject(name);
    text->text = content;
    text->scale = scale;
    text->offset = Hx::Vec3();
    text->Layout();
    object->GetTransform().SetPos(Hx::Vec3(position.x, position.y, 0.0f));
    page.extras.push_back(object->GetHandle());
    return object;
}

Vo::ISiteConn* Site()
{
    return Vo::ISiteConn::GetInstance();
}

std::string CurrentLevelFile()
{
    const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
    return levels ? levels->GetCurrentLevelFile() : std::string();
}

} // namespace

// The page starts locked, and the update methods unlock it when the transfer ends. The button is
// returned so that each caller can set its neighbours and the focus.
Hx::GameObject* MenuManager_::CreateTransferPage(int kind, const std::string& heading,
                                                 const std::string& button, int action)
{
    MenuPage& page = PushPage();
    page.kind = kind;
    page.alpha = 1.0f;
    page.locked = true;
    MakeLabel(CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(0.0f, 0.225f), heading, 0, 0, 2));
    const Hx::Vec2 window = WindowSize();
    // The text starts empty and is found later by its name. In a window of 1280 by 720 its size is
    // 256 by 252 and its place 128, 360.
    AddPageText(*GetTopPage(), ProgressTextName, "", Hx::Vec2(0.2f * window.x, 0.35f * window.y),
                Hx::Vec2(0.1f * window.x, 0.5f * window.y));
    Hx::GameObject* object =
        CreateMenuObject("menu_button", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(0.0f, 0.075f), button, action, 0, 1);
    SetButtonScale(object, Hx::Vec2(0.143f, 0.0325f));
    AddVersionLabel();
    return object;
}

// Works on the top page, so the caller must have pushed its page first.
void MenuManager_::AddVersionLabel()
{
    Hx::GameObject* label =
        CreateMenuObject("menu_text", Hx::Vec2(0.15f, 0.04f), Hx::Vec2(0.1f, 0.03f), VersionText, 0, 1, 1);
    MakeLabel(label);
    if (label)
        GetTopPage()->extras.push_back(label->GetHandle());
}

// Sets the focus and, if the object is among the page's items, makes its index the default too.
// The index is searched for, so callers need not know how many items were added before. A null
// object changes nothing.
void MenuManager_::FocusOn(Hx::GameObject* object)
{
    MenuPage* top = GetTopPage();
    if (!top || !object)
        return;
    top->focus = object->GetHandle();
    for (size_t i = 0; i < top->items.size(); ++i)
        if (top->items[i] == object->GetHandle())
            top->defaultIndex = static_cast<int>(i);
}

void MenuManager_::CreateScoreDownloadMenu()
{
    // Both flags start afresh with each download, so UpdateOnlineResults shows the new table once,
    // even if an earlier one was already shown.
    scoreTableReceived = onlineTableShown = false;
    FocusOn(CreateTransferPage(PageScoreDownload, "Downloading Online Scores...", "Cancel", 97));
}

void MenuManager_::CreateUploadMenu()
{
    Hx::GameObject* back = CreateTransferPage(PageUpload, "Sending Ghost Upstream...", "Back", 96);
    ClearNeighbour(back, MenuButton::Up);
    FocusOn(back);
}

void MenuManager_::CreateGhostDownloadMenu()
{
    Hx::GameObject* back =
        CreateTransferPage(PageGhostDownload, "Downloading Ghosts to the Machine...", "Back", 93);
    ClearNeighbour(back, MenuButton::Up);
    // Go Without takes the focus and carries 92, which drops the ghosts but goes on to the race;
    // Back carries 93, which drops them and closes the page.
    FocusOn(AddAbove(back, "Go Without", 92));
}

void MenuManager_::UpdateUploadStatus()
{
    Vo::ISiteConn* site = Site();
    MenuPage* top = GetTopPage();
    if (!site || !top)
        return;
    // Tested before the upload state, so this message stands and no upload status overwrites it.
    if (site->infiniteHeatNoUpload)
    {
        top->locked = false;
        ShowText(ProgressTextName, "Infinite heat vehicles|  can't post scores. :(");
        return;
    }
    // The page unlocks whether the upload worked or failed; only success sets the flag that makes
    // UpdateOnlineResults fetch the table.
    if (site->uploadFinished)
    {
        top->locked = false;
        if (site->uploadSucceeded)
            uploadSucceeded = true;
    }
    ShowText(ProgressTextName, site->GetUploadStatus());
}

// An empty queue counts only once the score table is done. If three ghosts were queued and one was
// refused, the queue ends at 0 with two arrived, and the race starts. With none arrived and
// ghostDownloadsDone unset, the page goes on showing the status of whichever step was reached.
void MenuManager_::UpdateDownloadStatus()
{
    const Vo::ISiteConn* site = Site();
    if (!site)
        return;
    // Once the queue is empty the race starts with the ghosts that arrived, wherever a refused
    // one stood; only when none of those queued arrived does the page keep its message.
    if (!site->scoreTableDone)
        ShowText(ProgressTextName, site->GetScoreTableStatus());
    else if (site->GetQueuedGhostCount() == 0 && (site->ghostDownloadsDone || site->ghostsArrived > 0))
        FinishGhostSelection();
    else
        ShowText(ProgressTextName,
                 site->scoreTableSucceeded ? site->GetGhostDownloadStatus() : site->GetScoreTableStatus());
}

void MenuManager_::UpdateScoreDownload()
{
    const Vo::ISiteConn* site = Site();
    MenuPage* top = GetTopPage();
    if (!site || !top || top->kind != PageScoreDownload)
        return;
    const std::string status = site->GetScoreTableStatus();
    if (site->scoreTableDone)
    {
        // A failed download also unlocks the page, and its status stays on show below. Success
        // leaves through action 11 and writes no more text.
        top->locked = false;
        if (site->scoreTableSucceeded)
        {
            DoAction(11);
            return;
        }
    }
    ShowText(ProgressTextName, status);
}

void MenuManager_::StartOnlineScoreDownload()
{
    // Passes false where SelectGhostCategory passes true: this request is for the scores page,
    // that one comes before a ghost download.
    if (Vo::ISiteConn* site = Site())
        site->RequestScoreTable(CurrentLevelFile(), false);
    CreateScoreDownloadMenu();
}

// Keeps the outcome of a page that is going away. A transfer may have succeeded without the page's
// own update noting it, and UpdateOnlineResults looks at these flags, not at the page.
void MenuManager_::NoteTransferPageGone(const MenuPage& page)
{
    const Vo::ISiteConn* site = Site();
    if (!site)
        return;
    if (page.kind == PageUpload && site->uploadSucceeded)
        uploadSucceeded = true;
    else if (page.kind == PageScoreDownload && site->scoreTableSucceeded)
        scoreTableReceived = true;
}

// Takes at most one step per call and returns true when it took one. An upload is dealt with
// first, since it makes any table already received out of date.
bool MenuManager_::UpdateOnlineResults()
{
    Vo::LocalScores* scores = Vo::LocalScores::GetInstance();
    if (!scores)
        return false;
    if (uploadSucceeded)
    {
        // Cleared before the download starts, so one upload leads to one request.
        uploadSucceeded = false;
        scores->scoreCategory = Vo::ScoreCategory_Online;
        if (inMainMenu)
            scores->ghostCategory = Vo::ScoreCategory_Online;
        StartOnlineScoreDownload();
        return true;
    }
    if (!scoreTableReceived || onlineTableShown)
        return false;
    // Set before the checks below, so a missing page or score set ends the matter and is not tried
    // again on the next call.
    onlineTableShown = true;
    scores->scoreCategory = Vo::ScoreCategory_Online;
    if (inMainMenu)
        scores->ghostCategory = Vo::ScoreCategory_Online;
    MenuPage* top = GetTopPage();
    const Vo::ScoreSet* set = scores->GetScoreSet(CurrentLevelFile(), Vo::ScoreCategory_Online);
    if (!top || !set)
        return true;
    const int rank = scores->GetCurrentResultRank(Vo::ScoreCategory_Online);
    // In the main menu -1 is passed on in place of the rank, a value that matches no row, as rows
    // count from 0.
    playerRankShown = inMainMenu ? -1 : rank;
    // Works on a copy, so the rows below do not depend on the set staying unchanged inside
    // LocalScores.
    const Vo::ScoreSet shown = *set;
    ShowText("results_category",
             std::string(Vo::LocalScores::GetCategoryName(Vo::ScoreCategory_Online)) + " Scores");
    // Extras up to scoreRowsKept belong to the page itself; what lies beyond are the old rows,
    // taken off from the back. With 4 kept and 15 present, 11 go. A handle whose object is already
    // gone is just dropped.
    while (top->extras.size() > scoreRowsKept)
    {
        if (Hx::GameObject* row = top->extras.back().getNonConst())
            G::Factory->DestroyGameObject(row);
        top->extras.pop_back();
    }
    // These handles may point at texts of the rows just destroyed, so they are emptied before new
    // rows are added.
    for (Hx::GameObjectHandle& text : pulsingTexts)
        text = Hx::GameObjectHandle();
    float y = firstRowY;
    const int rows = std::min(static_cast<int>(shown.records.size()), MostRows);
    // At most 11 rows are drawn: 30 records give rows 0 to 10. The loop does not change y itself,
    // so the step from row to row is left to AddScoreRow.
    for (int row = 0; row < rows; ++row)
        AddScoreRow(shown.records[static_cast<size_t>(row)], row, playerRankShown, y);
    UpdateScoreCategoryButtons();
    // The range test protects the index into PlaceCalls as well as limiting the calls to the first
    // three places.
    if (rank >= 0 && rank <= 2)
    {
        if (Vo::AudioLogic* audio = Vo::AudioLogic::GetInstance())
            audio->QueueAnnouncer(PlaceCalls[rank], 0.0f, Hx::Vec4(), nullptr);
        if (rank == 0)
            if (Vo::PlayerFeedbackTracking* feedback = Vo::PlayerFeedbackTracking::GetInstance())
                feedback->AwardAchievement(FirstPlaceAchievement);
    }
    return true;
}

void MenuManager_::CreateUpdateMenu(bool askAgain)
{
    // OfferUpdateNotice reads this mark, so opening the page by hand also stops the notice from
    // being offered later.
    if (Vo::PlayerFeedbackTracking* feedback = Vo::PlayerFeedbackTracking::GetInstance())
        feedback->updateNoticeShown = true;
    Vo::ISiteConn* site = Site();
    // The site is asked when the player chose this page, or when no answer has come in yet. The
    // page is then built from the information held at that moment and is not refreshed here.
    if (site && (askAgain || !site->updateInfoReceived))
        site->CheckForUpdate(false);
    const Vo::ISiteConn::UpdateInfo info = site ? site->GetUpdateInfo() : Vo::ISiteConn::UpdateInfo();
    if (Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance())
        variables->GetOrCreate("UpdateGetUrl", "")->SetText(info.downloadAddress.c_str());

    MenuPage& page = PushPage();
    page.kind = PageUpdate;
    page.alpha = 1.0f;
    AddVersionLabel();
    MakeLabel(CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.045f), Hx::Vec2(0.0f, 0.125f), info.description,
                               0, 0, 0));
    Hx::GameObject* back =
        CreateMenuObject("menu_button", Hx::Vec2(0.2f, 0.045f), Hx::Vec2(0.0f, 0.125f), "Back", 11, 0, 1);
    FocusOn(back);
    // Back already has the focus; Get Update takes it over only when there is an upgrade. If that
    // button cannot be made, FocusOn ignores the null and Back keeps the focus.
    if (info.upgradeAvailable)
        FocusOn(AddAbove(back, "Get Update", 87));
}

// Adds the site's message and up to three link buttons stacked above it. With no message the links
// are left out too.
void MenuManager_::AddSiteNotice(Hx::GameObject* focused)
{
    const Vo::ISiteConn* site = Site();
    if (!site)
        return;
    const Vo::ISiteConn::UpdateInfo info = site->GetUpdateInfo();
    if (info.messageOfTheDay.empty())
        return;
    Hx::GameObject* message = CreateMenuObject("menu_text", Hx::Vec2(0.1f, 0.03f), Hx::Vec2(0.01f, 0.01f),
                                               info.messageOfTheDay, 0, 2, 1);
    MakeLabel(message);
    if (Text* text = TextOf(message))
    {
        // The alignment is changed after the text was created, so it is laid out again.
        text->rightAligned = true;
        text->Layout();
    }
    Hx::GameObject* below = message;
    // Stops at the first empty address: with entries 0 and 2 filled and 1 empty, just the first
    // link appears.
    for (int link = 0; link < 3 && below && !info.linkAddresses[link].empty(); ++link)
    {
        const std::string& name =
            info.linkNames[link].empty() ? info.linkAddresses[link] : info.linkNames[link];
        // The code carries the index: link 2 gets 101, and DoOnlineAction subtracts 99 to find the
        // address. A fourth link would need a case of its own there.
        Hx::GameObject* button = AddAbove(below, name, 99 + link);
        SetButtonScale(button, Hx::Vec2(0.15f, 0.0225f));
        if (link == 0)
            if (MenuButton* shape = MenuButton::Of(button))
                shape->offset = Hx::Vec2(-0.2f, 0.0f);
        LinkHorizontal(focused, button);
        below = button;
    }
}

// Needs an answer that has already arrived and never asks the site itself; the false passed on
// keeps CreateUpdateMenu from asking again.
void MenuManager_::OfferUpdateNotice()
{
    const Vo::ISiteConn* site = Site();
    const Vo::PlayerFeedbackTracking* feedback = Vo::PlayerFeedbackTracking::GetInstance();
    if (site && site->updateInfoReceived && site->GetUpdateInfo().upgradeAvailable &&
        !(feedback && feedback->updateNoticeShown))
        CreateUpdateMenu(false);
}

// Codes without a case are ignored. A missing site skips just the calls to it: pages still open,
// close and move on.
void MenuManager_::DoOnlineAction(int code)
{
    Vo::ISiteConn* site = Site();
    switch (code)
    {
    case 66:
        if (Vo::LocalScores* scores = Vo::LocalScores::GetInstance())
            scores->UploadCurrentResult();
        CreateUploadMenu();
        break;
    case 67:
        if (site)
            Hx::ShellOpen(site->GetFeedbackAddress().c_str());
        break;
    case 86:
        CreateUpdateMenu(true);
        break;
    case 88:
        CreateFriendGroupMenu();
        break;
    case 90:
        SelectGhostCategory(Vo::ScoreCategory_Online);
        break;
    case 92:
        if (site)
            site->CancelGhostDownloads();
        // Goes on to the race whether or not any ghosts arrived, unlike code 93, which closes the
        // page.
        FinishGhostSelection();
        break;
    case 93:
    case 96:
    case 97:
        // The three codes leave their page the same way and differ only in the transfer they
        // cancel.
        if (site && code == 93)
            site->CancelGhostDownloads();
        else if (site && code == 96)
            site->CancelUpload();
        else if (site)
            site->CancelScoreTableDownload();
        // The page is destroyed before it is popped, because GetTopPage has to find it still on
        // top.
        if (MenuPage* top = GetTopPage())
            DestroyPage(*top);
        PopPage();
        break;
    case 99:
    case 100:
    case 101:
        // Addresses from the site open only as web pages.
        if (site)
            Hx::ShellOpen(site->GetUpdateInfo().linkAddresses[code - 99].c_str());
        break;
    default:
        break;
    }
}

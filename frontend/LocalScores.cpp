/*
 * Holds the result of the last finished race and works out where it stands in the level's score
 * tables. A run is first ranked without being stored, then becomes the pending result, and only a
 * commit writes it to the Local table and moves its ghost. Ranks are cached per category, with -1
 * for not known, and are cleared when a result is set or a new race begins. The pending flag lets
 * a result be committed once, while the available flag lets it still be ranked in the other tables
 * afterwards.
 */
#include "frontend/LocalScores.h"

#include "frontend/ISiteConn.h"
#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "levels/LevelData.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Vo
{
namespace
{

// Indexed by category number. The names are also folder names in the score file paths, so changing
// one cuts off the tables already saved under it.
const char* const CategoryNames[ScoreCategoryCount] = {"Temporary", "Local",    "Default",
                                                       "Developer", "Imported", "Online"};
// One more entry than the Local table has rows: rank 10, "11th", is a run that falls just behind a
// full table.
const char* const PlaceTexts[] = {"1st", "2nd", "3rd", "4th",  "5th", "6th",
                                  "7th", "8th", "9th", "10th", "11th"};
const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The level being raced, when it keeps scores.
const LevelData* ScoredLevel()
{
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* level = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    return level && level->scoreStyle != 0 ? level : nullptr;
}

std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, while GetMonthName counts from 1, so tm_mon 2 on
    // the 7th gives a text like "2024-Mar-07".
    std::snprintf(text, sizeof text, "%04d-%s-%02d", local.tm_year + 1900,
                  LocalScores::GetMonthName(local.tm_mon + 1), local.tm_mday);
    return text;
}

std::string SavedInitials(const std::string& fallback)
{
    const PlayerData* player = PlayerData::GetInstance();
    // The fallback serves only when there is no player data; an empty saved name is returned as it
    // is.
    return player ? player->GetUsername() : fallback;
}

} // namespace

LocalScores* LocalScores::instance = nullptr;

LocalScores::LocalScores()
{
    // The array has no initial values of its own, and 0 would read as first place.
    ranks.fill(-1);
    instance = this;
    published = this;
}

LocalScores::~LocalScores()
{
    // Each pointer is cleared only if it still names this object, so a store made later stays
    // published.
    if (instance == this)
        instance = nullptr;
    if (published == this)
        published = nullptr;
}

void LocalScores::TakeRunFigures(float time)
{
    const PlayerFeedbackTracking* feedback = PlayerFeedbackTracking::GetInstance();
    currentResult.score = feedback ? feedback->GetRunScore() : 0;
    currentResult.biggest_trick = feedback ? feedback->GetRunCounters().biggestTrick : 0;
    currentResult.time = time;
}

void LocalScores::SetCurrentResult(int localRank, float time)
{
    // Upload refuses to run while uploadSucceeded is set, so the flags of the previous run must go
    // before this one can be sent.
    if (ISiteConn* site = ISiteConn::GetInstance())
        site->uploadSucceeded = site->uploadFinished = false;
    ranks.fill(-1);
    const LevelData* level = ScoredLevel();
    if (!level)
        return;
    currentResult.initials = SavedInitials(currentResult.initials);
    TakeRunFigures(time);
    currentResult.score_id = 0;
    currentResult.date = TodayText();

    // Records of another score style cannot be ordered against this run, so the table in memory
    // starts anew; the file changes only when the table is saved.
    ScoreSet* local = GetScoreSet(level->fileKey, ScoreCategory_Local);
    if (local && !local->records.empty() && local->style != level->scoreStyle)
    {
        local->records.clear();
        local->style = level->scoreStyle;
    }
    ranks[ScoreCategory_Local] = localRank;
    resultPending = true;
    resultAvailable = true;
}

int LocalScores::ComputeLocalRank(float time)
{
    ranks[ScoreCategory_Local] = -1;
    const LevelData* level = ScoredLevel();
    if (!level)
        return -1;
    TakeRunFigures(time);

    ScoreSet* local = GetScoreSet(level->fileKey, ScoreCategory_Local);
    if (!local)
        return -1;
    // Counts the records strictly better than the run. If two are better and the third is equal,
    // the rank is 2 and the run goes ahead of its equal.
    int rank = 0;
    if (local->style == level->scoreStyle)
    {
        // Ahead of equal records, as the commit puts it.
        while (rank < static_cast<int>(local->records.size()) &&
               ScoreSet::IsBetter(local->style, local->records[rank], currentResult))
            ++rank;
    }
    else
    {
        local->records.clear();
        local->style = level->scoreStyle;
    }
    ranks[ScoreCategory_Local] = rank;
    return rank;
}

int LocalScores::GetCurrentResultRank(int category)
{
    if (category < 0 || category >= ScoreCategoryCount)
        return -1;
    // The Online rank is the row of the score the web site accepted from this player.
    if (category == ScoreCategory_Online)
    {
        const ISiteConn* site = ISiteConn::GetInstance();
        const LevelData* level = ScoredLevel();
        // Looked up without creating, so that asking for a rank leaves no empty table behind. An
        // id of 0 matches no row.
        const ScoreSet* online = level ? GetScoreSet(level->fileKey, category, false) : nullptr;
        const int id = site ? site->GetNewScoreId() : 0;
        for (size_t row = 0; online && id != 0 && row < online->records.size(); ++row)
            if (online->records[row].score_id == id)
                return static_cast<int>(row);
        return -1;
    }
    if (category == ScoreCategory_Local)
        return ranks[category];
    if (ranks[category] == -1 && resultAvailable)
    {
        const AllLevelData* catalogue = AllLevelData::GetInstance();
        const LevelData* level = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
        if (const ScoreSet* stored = level ? GetScoreSet(level->fileKey, category, false) : nullptr)
        {
            // The run is inserted into a copy, so the stored table does not gain a row. The rank
            // is kept, which spares the copy on later calls.
            ScoreSet copy = *stored;
            ranks[category] = copy.InsertScore(currentResult);
        }
    }
    return ranks[category];
}

bool LocalScores::CommitCurrentResult()
{
    if (!resultPending)
        return false;
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* level = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    ScoreSet* local = level ? GetScoreSet(level->fileKey, ScoreCategory_Local) : nullptr;
    if (!local)
        return false;
    // An empty name marks a table that was made without being read from a file; it takes its name
    // and style from the level before the sort relies on the style.
    if (local->levelName.empty())
    {
        local->levelName = level->fileKey;
        local->style = level->scoreStyle;
    }
    // Read again because the saved name may have changed since the race ended.
    currentResult.initials = SavedInitials(currentResult.initials);

    // In front and sorted stably, the new record stays ahead of equal ones.
    const int style = local->style;
    std::vector<ScoreRecord>& records = local->records;
    records.insert(records.begin(), currentResult);
    std::stable_sort(records.begin(), records.end(),
                     [style](const ScoreRecord& a, const ScoreRecord& b)
                     { return ScoreSet::IsBetter(style, a, b); });
    // The new record's own row is not better than itself and equal ones are not counted, so the
    // count is its row: three better records give place 3.
    const auto place = std::count_if(records.begin(), records.end(),
                                     [&](const ScoreRecord& stored)
                                     { return ScoreSet::IsBetter(style, stored, currentResult); });
    // With ten better rows already there, the new record is the eleventh and is the one dropped.
    if (records.size() > LocalTableSize)
        records.resize(LocalTableSize);

    // Cleared before saving, so a failed save cannot lead to a second insertion of the same run.
    // The row then stays in memory only, and its ghost is discarded.
    resultPending = false;
    const bool saved = SaveScoreSet(level->fileKey, ScoreCategory_Local);
    // Ghost files move only after the table is on disk, so the files and the saved rows keep the
    // same order.
    if (saved)
        PlaceLocalGhost(level->fileKey, static_cast<int>(place));
    else
        DiscardPendingGhost();
    return saved;
}

void LocalScores::UploadCurrentResult()
{
    ISiteConn* site = ISiteConn::GetInstance();
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    const LevelData* level = ScoredLevel();
    const PlayerData* player = PlayerData::GetInstance();
    // A success blocks a second upload of the same result, but a failed attempt may be repeated.
    // Without a car its components cannot be checked, so nothing is sent.
    if (!site || site->uploadSucceeded || !car || !level)
        return;
    // A car that never overheats makes runs no other car can match.
    site->infiniteHeatNoUpload = car->GetComponent(Hx::CID_CarCooler) != nullptr;
    if (site->infiniteHeatNoUpload)
        return;
    site->UploadScoreWithGhost(level->fileKey, level->name, player ? player->GetFriendGroup() : "",
                               currentResult.initials, currentResult.time, currentResult.score,
                               currentResult.biggest_trick);
}

void LocalScores::InvalidateRanks()
{
    ranks.fill(-1);
    resultAvailable = false;
    // A result not committed by now was left on the name-entry page: its row and its ghost
    // are dropped together.
    resultPending = false;
    DiscardPendingGhost();
}

int LocalScores::NextCategory(int current, int direction)
{
    if (direction != 1 && direction != -1)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "dir must be -1 or 1");
        // Any other step could circle for ever without coming back to the start.
        direction = direction < 0 ? -1 : 1;
    }
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* level = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    // Online is always offered: its table comes from the web site.
    int category = current;
    // Five steps visit each category from Local to Online once. From Local going up, with no
    // Developer or Imported table, Default is passed over and Online is returned; going down from
    // Local wraps straight to Online.
    for (int step = ScoreCategory_Local; step <= ScoreCategory_Online; ++step)
    {
        category += direction;
        if (category < ScoreCategory_Local)
            category = ScoreCategory_Online;
        else if (category > ScoreCategory_Online)
            category = ScoreCategory_Local;
        if (category == current || category == ScoreCategory_Online)
            return category;
        // This lookup may create: a missing Local table is made here from the Default one, so
        // Local is offered even before the first run is saved.
        if (category != ScoreCategory_Default && level && GetScoreSet(level->fileKey, category))
            return category;
    }
    return current;
}

const char* LocalScores::GetCategoryName(int category)
{
    return category >= 0 && category < ScoreCategoryCount ? CategoryNames[category] : "INVALID_CATEGORY";
}

const char* LocalScores::GetPlaceText(int rank)
{
    return rank >= 0 && rank <= 10 ? PlaceTexts[rank] : "INVALID";
}

const char* LocalScores::GetMonthName(int month)
{
    return month >= 1 && month <= 12 ? MonthNames[month - 1] : "???";
}

} // namespace Vo

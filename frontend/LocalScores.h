#pragma once
#include "gamecore/IScoreStore.h"
#include "gamecore/ScoreCategory.h"
#include "gamecore/ScoreSet.h"

#include <array>
#include <map>
#include <set>
#include <string>

namespace Hx
{
class HexialValue;
}

namespace Vo
{

// The score tables of every level in the six categories, the result of the race just
// finished and its rank in each category, and the player's own ghost runs for the ten best
// local places. Published while it lives.
//
// Tables are "scores.TzScoreSet" files under the user folder's score root (Default and
// Developer under the shipped "data/default_scores/"), each written whole or not at all; a
// file that does not read counts as empty and is kept aside, never overwritten, until the
// player commits a new score to that table. Local ghost files are only moved when the result
// is committed, so they always match the rows they belong to, and are never moved or copied
// over an existing file.
class LocalScores : public IScoreStore
{
public:
    static constexpr int LocalTableSize = 10;
    static constexpr const char* ScoreSetFileName = "scores.TzScoreSet";
    static constexpr const char* GhostExtension = ".TzGhostBin";
    static constexpr const char* LastSavedGhostVariable = "LastSavedGhostFilename";

    LocalScores();
    ~LocalScores() override;
    LocalScores(const LocalScores&) = delete;
    LocalScores& operator=(const LocalScores&) = delete;

    static LocalScores* GetInstance() { return instance; }

    // Start-up handling of the single scores file of the previous save layout: it is renamed
    // to "scores.xml.bak".
    void ImportOldScoresFile();
    // Loads the level's tables of categories 1 to 5 and moves its ghosts of the previous
    // layout into the Local folder. Called for every level the catalogue reads.
    void LoadScoresForLevel(const std::string& levelId) override;
    // Reads one "ScoreSet" node into its category's table (with `replace`, the table is
    // emptied first); false, with nothing changed, when the node is no score set. A category
    // outside 0..5 or a level id that is not a plain file name is refused. A forced category
    // (0..5) takes the place of the one the node states.
    bool LoadScoreSet(const Hx::HexialValue* node, bool replace, int forcedCategory = -1);
    // A table from the web site: taken, as the level's whole Online table, only when it is the
    // table of that level.
    bool LoadOnlineScoreSet(const Hx::HexialValue* node, const std::string& levelId);
    // Writes the level's table of the category; false (reported) when it could not be written.
    bool SaveScoreSet(const std::string& levelId, int category);
    // Every table of categories 1 to 5; false when one could not be written.
    bool SaveAllScoreSets();
    // The level's table, or null. With `create`, a missing Online table is made empty and a
    // missing Local table is made from the Default one, whose ghosts are copied into the
    // Local folder where no ghost of that place is yet.
    ScoreSet* GetScoreSet(const std::string& levelId, int category, bool create = true) override;

    // At the end of a race: the run becomes the current result, pending a commit, with the
    // given local rank.
    void SetCurrentResult(int localRank, float time) override;
    // The place the run takes in the current level's Local table (ahead of equal records), or
    // -1 for no level or a level without scores.
    int ComputeLocalRank(float time) override;
    // The rank of the current result in the category's table, or -1.
    int GetCurrentResultRank(int category) override;
    // Adds the pending result to the Local table with the save data's initials, saves the
    // table and, once it is saved, moves the ghosts of the places behind it down by one and
    // the run's ghost into its place. False when nothing was pending or the table not saved.
    bool CommitCurrentResult();
    // Hands the result to the web site.
    void UploadCurrentResult();
    // Forgets the ranks and any result not committed yet, with its ghost: a new race begins.
    void InvalidateRanks() override;
    // Saves the current recording as the ghost of the result's local rank, to be put in its
    // place when the result is committed.
    void StoreLocalGhost() override;
    // Asks the web site for the ghosts of the first rows of the level's Online table; a ghost
    // in their places that is not the run of its new row's score is deleted first.
    void QueueOnlineGhostDownloads(const std::string& levelId);
    // The next category the score pages offer, stepping by direction (1 or -1) through 1..5
    // with wrap-around: Default never, the others when the level has a table; the current one
    // when no other is offered.
    int NextCategory(int current, int direction);

    // "Local", "Default", ..., "INVALID_CATEGORY" outside 0..5.
    static const char* GetCategoryName(int category);
    // "1st" to "11th" for ranks 0 to 10, else "INVALID".
    static const char* GetPlaceText(int rank);
    // "Jan" to "Dec" for 1 to 12, else "???".
    static const char* GetMonthName(int month);

    // The file of the level's Local ghost of that place (0..9); "" without a score folder.
    std::string GetLocalGhostPath(const std::string& levelId, int rank) const;
    // Where a downloaded ghost of the level's Online table row goes; "" without a score folder.
    std::string GetOnlineGhostPath(const std::string& levelId, int row) const;

    bool IsResultPending() const { return resultPending; }
    bool IsResultAvailable() const { return resultAvailable; }
    const ScoreRecord& GetCurrentResult() const override { return currentResult; }
    int GetGhostCategory() const override { return ghostCategory; }

    // The last finished run.
    ScoreRecord currentResult;
    // The categories the player chose for ghost runs and for the score pages.
    int ghostCategory = ScoreCategory_Local;
    int scoreCategory = ScoreCategory_Local;

private:
    // The run's score, biggest trick and time into the current result.
    void TakeRunFigures(float time);
    static LocalScores* instance;

    // A level id names folders: only a plain file name is taken.
    static bool IsPlainLevelId(const std::string& levelId);
    // The user folder of that kind; "" when there is none.
    static std::string FolderPath(int kind);
    // The folder a category's tables are read from; "" when there is none.
    static std::string ReadRoot(int category);
    static std::string ScoreSetPath(const std::string& root, int category, const std::string& levelId);
    // Reads one table file of the level; a file that is there but does not read is reported
    // and remembered, so that it is kept aside before it is first written over.
    void LoadScoreSetFile(const std::string& path, const std::string& levelId, int category);
    // Copies the shipped Default ghosts of the level into its Local folder, never over a file.
    void CopyDefaultGhosts(const std::string& levelId) const;
    // Moves the Local ghosts of places `place`..8 one place down, dropping 9, and the pending
    // ghost, when it is this level's, into `place`.
    void PlaceLocalGhost(const std::string& levelId, int place);
    void DiscardPendingGhost();

    std::array<std::map<std::string, ScoreSet>, ScoreCategoryCount> scoreSets;
    std::array<int, ScoreCategoryCount> ranks;
    bool resultPending = false;
    bool resultAvailable = false;
    // The run's ghost waits here until its result is committed.
    std::string pendingGhostPath;
    std::string pendingGhostLevel;
    std::set<std::string> unreadableFiles;
    bool reportedNoScoreFolder = false;
};

} // namespace Vo

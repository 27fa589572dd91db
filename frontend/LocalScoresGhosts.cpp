/*
 * Keeps the ghost files in step with the score tables. StoreLocalGhost saves a finished run's
 * ghost under a pending name; PlaceLocalGhost later shifts the files of the lower places and moves
 * the pending one into the gap. pendingGhostPath and pendingGhostLevel carry the run from the one
 * call to the other, and DiscardPendingGhost ends that state. Online ghosts have a folder per
 * level and are renewed from the online score set.
 */
#include "frontend/LocalScores.h"

#include "frontend/ISiteConn.h"
#include "frontend/UserFolders.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "levels/AllLevelData.h"
#include "levels/GhostFileStem.h"
#include "levels/GhostScoreId.h"
#include "levels/LevelData.h"
#include "levels/ReplayManager_.h"
#include "platform/MoveFileNoReplace.h"
#include "platform/RemoveFile.h"

#include <cstdio>

namespace Vo
{
namespace
{

void SetLastSavedGhost(const std::string& path)
{
    if (Hx::NamedVariable* variable =
            Hx::NamedVariables::GetInstance()->GetOrCreate(LocalScores::LastSavedGhostVariable, ""))
        variable->SetText(path.c_str());
}

} // namespace

std::string LocalScores::GetLocalGhostPath(const std::string& levelId, int rank) const
{
    const std::string root = FolderPath(UserFolder_ScoreDataRoot);
    // An empty path stands for "no such place"; PlaceLocalGhost tests for it before it touches a
    // file.
    if (root.empty() || rank < 0 || rank >= LocalTableSize || !IsPlainLevelId(levelId))
        return "";
    return GhostFileStem(root + "Local/", levelId) + std::to_string(rank) + GhostExtension;
}

std::string LocalScores::GetOnlineGhostPath(const std::string& levelId, int row) const
{
    const std::string root = FolderPath(UserFolder_ScoreDataRoot);
    if (root.empty() || !IsPlainLevelId(levelId))
        return "";
    // Drops the id's last four characters: "ring.xml" gives the name "ring" in the folder
    // "Web/ring.xml/". The min keeps an id shorter than four from underflowing the size; its name
    // is then empty.
    const std::string name = levelId.substr(0, levelId.size() - std::min<size_t>(4, levelId.size()));
    return root + "Web/" + levelId + "/" + name + "." + std::to_string(row) + GhostExtension;
}

void LocalScores::StoreLocalGhost()
{
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* level = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    const int rank = ranks[ScoreCategory_Local];
    if (!level || rank < 0 || rank >= LocalTableSize)
        return;
    // The pending path is the same for each run, so the ghost of a run that was never placed goes
    // first.
    DiscardPendingGhost();
    const std::string folder = FolderPath(UserFolder_TempGhostLocation);
    const std::string path = folder + "pending_local" + GhostExtension;
    ReplayManager_* replays = ReplayManager_::GetInstance();
    const bool saved = !folder.empty() && replays && replays->SaveReplayToFile(path);
    if (saved)
    {
        pendingGhostPath = path;
        pendingGhostLevel = level->fileKey;
    }
    // A failed save clears the variable, so that it does not go on naming an earlier run's file.
    SetLastSavedGhost(saved ? path : "");
}

void LocalScores::PlaceLocalGhost(const std::string& levelId, int place)
{
    if (place < 0 || place >= LocalTableSize || GetLocalGhostPath(levelId, 0).empty())
    {
        DiscardPendingGhost();
        return;
    }
    // Each move goes to the place the one before it has just emptied, so none replaces a
    // file; a gap in the places moves along as a gap.
    Platform::RemoveFile(GetLocalGhostPath(levelId, LocalTableSize - 1));
    // Works from the last place towards the new one: with 5 places and place 2, file 3 moves to 4,
    // then 2 to 3, which leaves 2 free. For the last place there is nothing to shift.
    for (int n = LocalTableSize - 1; n > place; --n)
        Platform::MoveFileNoReplace(GetLocalGhostPath(levelId, n - 1), GetLocalGhostPath(levelId, n));
    // The shift above stands even without a pending ghost for this level; the new place then
    // simply has no file.
    if (pendingGhostPath.empty() || pendingGhostLevel != levelId)
    {
        DiscardPendingGhost();
        return;
    }
    const std::string target = GetLocalGhostPath(levelId, place);
    if (Platform::MoveFileNoReplace(pendingGhostPath, target))
        SetLastSavedGhost(target);
    else
        Debug::Warning(2, __FILE__, __LINE__, "Vo::LocalScores::CommitCurrentResult",
                       "The run's ghost could not be moved to %s.\n", target.c_str());
    // After a successful move this only has the two fields left to clear; after a failed one it
    // also deletes the pending file.
    DiscardPendingGhost();
}

void LocalScores::DiscardPendingGhost()
{
    if (!pendingGhostPath.empty())
        Platform::RemoveFile(pendingGhostPath);
    pendingGhostPath.clear();
    pendingGhostLevel.clear();
}

void LocalScores::QueueOnlineGhostDownloads(const std::string& levelId)
{
    const ScoreSet* online = GetScoreSet(levelId, ScoreCategory_Online);
    const std::string root = FolderPath(UserFolder_ScoreDataRoot);
    ISiteConn* site = ISiteConn::GetInstance();
    if (!online || !site || root.empty() || !CreateDirectories(root + "Web/" + levelId + "/"))
        return;
    // Only the places a race loads are fetched. A place keeps its ghost only while it is the
    // run of the place's new row; any other is an earlier table's, and goes.
    for (size_t row = 0; row < ReplayManager_::MaxGhostReplays; ++row)
    {
        const std::string path = GetOnlineGhostPath(levelId, static_cast<int>(row));
        // Rows past the end of the table count as score 0: an old file there goes and nothing is
        // queued.
        const int scoreId = row < online->records.size() ? online->records[row].score_id : 0;
        if (scoreId <= 0 || GhostScoreId::Read(path) != scoreId)
        {
            GhostScoreId::Forget(path);
            Platform::RemoveFile(path);
        }
        if (scoreId > 0)
            site->QueueGhostDownload(scoreId, path);
    }
}

} // namespace Vo

#pragma once
#include "gamecore/ScoreRecord.h"
#include "gamecore/ScoreSet.h"

#include <string>

namespace Vo
{

// What the levels ask of the score tables: a level's table, the rank and ghost of the run just
// finished, and the category the player races ghosts of. The tables belong to the front end, a
// library above the levels; they publish themselves here while they live.
class IScoreStore
{
public:
    virtual ~IScoreStore() = default;

    // The live tables, or null.
    static IScoreStore* GetInstance() { return published; }

    // Loads the level's tables; called for every level the catalogue reads.
    virtual void LoadScoresForLevel(const std::string& levelId) = 0;
    // The level's table of that category, or null; `create` makes a missing one.
    virtual ScoreSet* GetScoreSet(const std::string& levelId, int category, bool create) = 0;
    // The place a run of that time takes in the current level's Local table, or -1.
    virtual int ComputeLocalRank(float time) = 0;
    // The finished run becomes the current result, pending a commit, at that local rank.
    virtual void SetCurrentResult(int localRank, float time) = 0;
    virtual const ScoreRecord& GetCurrentResult() const = 0;
    // The rank of the current result in the category's table, or -1.
    virtual int GetCurrentResultRank(int category) = 0;
    // Saves the current recording as the ghost of the result's local rank.
    virtual void StoreLocalGhost() = 0;
    // A new race begins: the ranks and any result not committed are forgotten.
    virtual void InvalidateRanks() = 0;
    virtual int GetGhostCategory() const = 0;

protected:
    static inline IScoreStore* published = nullptr;
};

} // namespace Vo

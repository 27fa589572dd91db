#pragma once
#include <string>

namespace Vo
{

// The local score tables; published while they live. The tables come with the front end.
class LocalScores
{
public:
    LocalScores();
    ~LocalScores();
    LocalScores(const LocalScores&) = delete;
    LocalScores& operator=(const LocalScores&) = delete;

    static LocalScores* GetInstance() { return instance; }

    void ImportOldScoresFile();
    // Called for every level the catalogue reads; loads nothing until the tables are built.
    void LoadScoresForLevel(const std::string& levelId);
    // The place a run of that time takes in the current level's table; -1 while there are
    // no tables.
    int ComputeLocalRank(float time) const;

    // The score category whose ghosts race beside the player.
    int ghostCategory = 0;

private:
    static LocalScores* instance;
};

} // namespace Vo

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

private:
    static LocalScores* instance;
};

} // namespace Vo

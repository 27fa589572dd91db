// Bytes as a level's Local "scores.TzScoreSet" into the score store's load, then what must hold
// for any input: the load ends, a table that was read holds no more rows than the reader keeps
// and only times that order, and what is written from it reads back the same.
#include "frontend/LocalScores.h"
#include "frontend/UserFolders.h"
#include "fuzz/FuzzWorkingFolder.h"
#include "hexmoor/core/GlobalLogger.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

bool Prepare()
{
    setenv("TARVIC_NO_ERROR_BOX", "1", 1);
    FuzzWorkingFolder::Enter({"data", "home"});
    const std::string home = std::filesystem::current_path().string() + "/home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = Prepare();
    (void)prepared;
    Debug::GlobalLogger logger;
    Vo::UserFolders folders;
    folders.SetUp();
    const std::string folder = folders.GetPath(Vo::UserFolder_ScoreDataRoot) + "Local/a.xml/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + Vo::LocalScores::ScoreSetFileName;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(reinterpret_cast<const char*>(data), size);

    Vo::LocalScores scores;
    scores.LoadScoresForLevel("a.xml");
    const Vo::ScoreSet* read = scores.GetScoreSet("a.xml", Vo::ScoreCategory_Local, false);
    if (!read)
        return 0;
    if (read->records.size() > 1000)
        std::abort();
    for (const Vo::ScoreRecord& record : read->records)
        if (!std::isfinite(record.time))
            std::abort();
    Vo::ScoreSet ranked = *read;
    ranked.InsertScore(Vo::ScoreRecord());

    if (!scores.SaveScoreSet("a.xml", Vo::ScoreCategory_Local))
        std::abort();
    Vo::LocalScores next;
    next.LoadScoresForLevel("a.xml");
    const Vo::ScoreSet* reread = next.GetScoreSet("a.xml", Vo::ScoreCategory_Local, false);
    if (!reread || reread->style != read->style || reread->records.size() != read->records.size())
        std::abort();
    for (size_t row = 0; row < read->records.size(); ++row)
        if (reread->records[row].initials != read->records[row].initials ||
            reread->records[row].score != read->records[row].score ||
            reread->records[row].date != read->records[row].date)
            std::abort();
    return 0;
}

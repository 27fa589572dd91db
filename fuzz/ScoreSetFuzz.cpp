// Bytes as a level's Local "scores.TzScoreSet" into the score store's load, then what must hold
// for any input: the load ends, a table that was read holds no more rows than the reader keeps,
// every row within what a run can hold and in ranking order, and what is written from it reads
// back the same.
#include "frontend/LocalScores.h"
#include "frontend/UserFolders.h"
#include "fuzz/FuzzWorkingFolder.h"
#include "hexmoor/core/GlobalLogger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// UTF-8 characters: every byte but the continuation bytes starts one.
size_t Characters(const std::string& text)
{
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = (FuzzWorkingFolder::EnterWithUserHome(), true);
    (void)prepared;
    Debug::GlobalLogger logger;
    Vo::UserFolders folders;
    folders.SetUp();
    const std::string folder = folders.GetPath(Vo::UserFolder_ScoreDataRoot) + "Local/a.xml/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + Vo::LocalScores::ScoreSetFileName;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);

    Vo::LocalScores scores;
    scores.LoadScoresForLevel("a.xml");
    const Vo::ScoreSet* read = scores.GetScoreSet("a.xml", Vo::ScoreCategory_Local, false);
    if (!read)
        return 0;
    if (read->records.size() > 1000)
        std::abort();
    const Vo::ScoreRecord defaults;
    for (const Vo::ScoreRecord& record : read->records)
        if (!std::isfinite(record.time) || record.time < Vo::ScoreRecord::MinTime ||
            record.time > defaults.time || record.score < 0 || record.score > Vo::ScoreRecord::MaxScore ||
            record.biggest_trick < 0 || record.biggest_trick > Vo::ScoreRecord::MaxScore ||
            Characters(record.initials) > 3)
            std::abort();
    if (!std::is_sorted(read->records.begin(), read->records.end(),
                        [&](const Vo::ScoreRecord& a, const Vo::ScoreRecord& b)
                        { return Vo::ScoreSet::IsBetter(read->style, a, b); }))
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

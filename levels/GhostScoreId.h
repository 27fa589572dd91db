#pragma once
#include <string>

namespace Vo
{

// Which of the web site's scores a downloaded ghost file is the run of, kept beside it in
// "<ghost file>.score_id" (the id in decimal). A place of the Online folder is raced under a
// table's row only when it holds that row's run; a ghost of an earlier table, or one from a
// save made before the ids were kept, is the run of no score.
class GhostScoreId
{
public:
    static constexpr const char* Suffix = ".score_id";

    // The score id recorded for the ghost file; 0 when none is, or the record does not read
    // (reported).
    static int Read(const std::string& ghostPath);
    // Records the id, written whole or not at all; false when it could not be written.
    static bool Write(const std::string& ghostPath, int scoreId);
    // The ghost file becomes the run of no score; the file itself stays.
    static void Forget(const std::string& ghostPath);
};

} // namespace Vo

/*
 * Keeps a score id as a short text record beside a ghost file. Write stores the decimal id and a
 * line end, Read checks the whole record before returning its id, and Forget removes it, after
 * which Read gives 0.
 */
#include "levels/GhostScoreId.h"

#include "hexmoor/core/Debug.h"
#include "platform/PathResolver.h"
#include "platform/RemoveFile.h"
#include "platform/WriteFileAtomically.h"

#include <climits>
#include <fstream>

namespace Vo
{

namespace
{

// Ten digits and a line end are all a record holds; more is not a record.
constexpr std::streamsize MaxRecordBytes = 16;

} // namespace

int GhostScoreId::Read(const std::string& ghostPath)
{
    const std::string path = ghostPath + Suffix;
    std::ifstream file(Platform::ResolvePath(path), std::ios::binary);
    if (!file)
        return 0;
    char text[MaxRecordBytes + 1] = {};
    // Asks for one byte more than a record may hold, so that a longer file shows in size.
    file.read(text, MaxRecordBytes + 1);
    const std::streamsize size = file.gcount();
    long long id = 0;
    std::streamsize at = 0;
    // Stopping once id passes INT_MAX keeps the product in range: 3000000000 ends the loop and is
    // refused below.
    for (; at < size && text[at] >= '0' && text[at] <= '9' && id <= INT_MAX; ++at)
        id = id * 10 + (text[at] - '0');
    std::streamsize end = at;
    while (end < size && (text[end] == '\n' || text[end] == '\r'))
        ++end;
    if (at == 0 || end != size || size > MaxRecordBytes || id < 1 || id > INT_MAX)
    {
        Debug::Warning(2, __FILE__, __LINE__, "Vo::GhostScoreId::Read",
                       "%s does not read as a score id; its ghost is the run of no score.\n", path.c_str());
        return 0;
    }
    return static_cast<int>(id);
}

bool GhostScoreId::Write(const std::string& ghostPath, int scoreId)
{
    const std::string text = std::to_string(scoreId) + "\n";
    // An id below 1 writes nothing, as Read would refuse it.
    return scoreId > 0 && Platform::WriteFileAtomically(ghostPath + Suffix, text.data(), text.size());
}

void GhostScoreId::Forget(const std::string& ghostPath)
{
    Platform::RemoveFile(ghostPath + Suffix);
}

} // namespace Vo

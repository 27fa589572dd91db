/*
 * Writes a whole buffer through AtomicFileWriter, marking a short write as failed before Commit
 * gives the result.
 */
#include "platform/WriteFileAtomically.h"

#include "platform/AtomicFileWriter.h"

namespace Platform
{

bool WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    AtomicFileWriter writer;
    FILE* file = writer.Open(path);
    if (!file)
        return false;
    // Zero size skips fwrite entirely.
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        writer.MarkFailed();
    return writer.Commit();
}

} // namespace Platform

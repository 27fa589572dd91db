/*
 * Streams the source through an AtomicFileWriter, whose destructor discards the temporary file on
 * an early exit.
 */
#include "platform/CopyFileNoReplace.h"

#include "platform/AtomicFileWriter.h"

#include <cstdio>
#include <memory>

namespace Platform
{

bool CopyFileNoReplace(const std::string& from, const std::string& to)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> source(std::fopen(from.c_str(), "rb"), std::fclose);
    if (!source)
        return false;
    AtomicFileWriter writer;
    FILE* target = writer.Open(to);
    if (!target)
        return false;
    char buffer[1 << 14];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, source.get())) > 0)
        if (std::fwrite(buffer, 1, count, target) != count)
            writer.MarkFailed();
    // fread returns zero both at the end and on an error; without this check a shortened copy
    // would be committed.
    if (std::ferror(source.get()))
        writer.MarkFailed();
    return writer.Commit(false);
}

} // namespace Platform

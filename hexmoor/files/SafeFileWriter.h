#pragma once
#include <cstdio>
#include <string>

namespace Hx
{

// Writes a file so that it is replaced whole or not at all: the text goes to a temporary
// file beside it, which is flushed to disk and renamed over the old one only when every
// write succeeded. A failure is reported and leaves the old file as it was.
class SafeFileWriter
{
public:
    SafeFileWriter() = default;
    // An open writer that was never committed throws its temporary file away.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // The file to write into, or null (reported) when the temporary file cannot be made.
    FILE* Open(const char* path);
    // Marks the text as incomplete: Commit will then keep the old file.
    void MarkFailed() { failed = true; }
    // Flushes, closes and renames; false (reported) when anything failed.
    bool Commit();
    // Closes and deletes the temporary file; the old file stays.
    void Abandon();

private:
    void Report(const char* function, const char* reason) const;

    std::string path;
    std::string temporaryPath;
    FILE* file = nullptr;
    bool failed = false;
};

} // namespace Hx

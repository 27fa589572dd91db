#pragma once
#include <cstdio>
#include <string>

namespace Platform
{

// Writes a file so that it is replaced whole or not at all: the text goes to a temporary file
// in the same folder, which is flushed to disk and renamed over the old one only when every
// write succeeded, so a reader finds the old file or the new one and never a part. The folder
// and an existing file are found as ResolvePathForWriting finds them.
class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    // An open writer that was never committed throws its temporary file away.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The file to write into, or null when the temporary file cannot be made (GetError says
    // why).
    FILE* Open(const std::string& path);
    // Marks the text as incomplete: Commit will then keep the old file.
    void MarkFailed() { failed = true; }
    // Flushes, closes and renames; false (GetError says why) when anything failed, and then
    // the old file is untouched and the temporary file gone. Without `replace`, an existing
    // file of the name is kept and the commit fails.
    bool Commit(bool replace = true);
    // Closes and deletes the temporary file; the old file stays.
    void Abandon();

    // Deletes the temporary files that writers killed mid-write left anywhere below the
    // folder; those of a process still running stay. Returns how many were deleted.
    static int RemoveLeftovers(const std::string& folder);

    // The file being written, as resolved.
    const std::string& GetPath() const { return path; }
    // Why the last Open or Commit failed, or "".
    const std::string& GetError() const { return error; }

private:
    std::string path;
    std::string temporaryPath;
    std::string error;
    FILE* file = nullptr;
    bool failed = false;
};

} // namespace Platform

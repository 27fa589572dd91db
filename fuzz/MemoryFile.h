#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// A file in memory that readers taking a path open by its /proc name: writing an input there
// costs microseconds where a file on a disk that discards freed blocks costs milliseconds.
class MemoryFile
{
public:
    MemoryFile() : fd(memfd_create("fuzz-input", 0))
    {
        if (fd < 0)
            std::abort();
        path = "/proc/self/fd/" + std::to_string(fd);
    }

    // The bytes become the whole file.
    void Write(const uint8_t* data, size_t size) const
    {
        if (ftruncate(fd, 0) != 0)
            std::abort();
        for (size_t done = 0; done < size;)
        {
            const ssize_t written = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (written <= 0)
                std::abort();
            done += static_cast<size_t>(written);
        }
    }

    const std::string& Path() const { return path; }

private:
    int fd;
    std::string path;
};

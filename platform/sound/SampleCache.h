#pragma once
#include <map>
#include <string>
#include <utility>

namespace Snd
{

// Sound files decoded whole into OpenAL buffers, shared by every sound that names the same
// file in the same form, and freed when the last of them lets go.
class SampleCache
{
public:
    SampleCache() = default;
    ~SampleCache() { Clear(); }
    SampleCache(const SampleCache&) = delete;
    SampleCache& operator=(const SampleCache&) = delete;

    // The buffer of the file, mixed down to one channel for a sound placed in 3D (OpenAL
    // places only mono); 0 with the reason in `error` when it cannot be read. A sound cut
    // at the longest a sound may be comes back with the reason too.
    unsigned Acquire(const std::string& path, bool mono, std::string& error);
    void Release(unsigned buffer);
    // Deletes every buffer; no source may still play one.
    void Clear();

private:
    struct Entry
    {
        unsigned buffer = 0;
        int users = 0;
    };

    std::map<std::pair<std::string, bool>, Entry> entries;
};

} // namespace Snd

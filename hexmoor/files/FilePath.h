#pragma once
#include <string>

namespace Hx
{

// A path split into folder, name and extension, or joined from them.
class FilePath
{
public:
    // full = directory + "/" + name + "." + extension.
    void Join(const char* directory, const char* name, const char* extension);
    // The separator is the last '/', or the last '\' when there is no '/'; the rest splits
    // at its last '.'.
    void Split(const char* path);
    // Whether the full path opens for reading (resolved as the original platform would).
    bool Exists() const;

    const std::string& Directory() const { return directory; }
    const std::string& Name() const { return name; }
    const std::string& Extension() const { return extension; }
    const std::string& Full() const { return full; }

private:
    std::string directory;
    std::string name;
    std::string extension;
    std::string full;
    int flag = 0;
};

} // namespace Hx

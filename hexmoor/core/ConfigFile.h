#pragma once
#include "hexmoor/files/FilePath.h"

#include <string>

namespace Hx
{

// The reader of the ini files under "config". Every read opens the file anew and takes
// its key from the current section; a missing file, section or key yields the default.
class ConfigFile
{
public:
    explicit ConfigFile(const char* name);

    void SetSection(const char* name) { section = name ? name : ""; }
    const FilePath& GetPath() const { return path; }

    std::string ReadString(const char* key, const char* defaultValue) const;
    float ReadFloat(const char* key, float defaultValue) const;
    int ReadInt(const char* key, int defaultValue) const;
    // True exactly when the value is "true" in any letter case.
    bool ReadBool(const char* key, bool defaultValue) const;

    std::string section;

private:
    FilePath path;
};

} // namespace Hx

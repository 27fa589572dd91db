#pragma once
#include <string>
#include <vector>

namespace Hx
{

// Lists the files that match a wildcard pattern ("data\*.xml"), without descending into
// sub-folders. Names match without regard to letter case, as on the original platform.
class DirectoryScan
{
public:
    // Stores the pattern with every '/' turned into '\'.
    void SetPattern(const char* path);
    // Empties the list and scans; true when the listing ran to its end, false when the
    // folder is missing or nothing matched.
    bool Scan();

    const std::string& GetPattern() const { return pattern; }
    const std::vector<std::string>& GetFiles() const { return files; }

private:
    bool ScanFolder(const std::string& folderPattern, bool recursive, size_t basePosition,
                    const std::string& tail);

    std::string pattern;
    std::vector<std::string> files;
};

// Whether name matches a wildcard ('*' any run, '?' one character), ignoring letter case.
bool WildcardMatch(const char* wildcard, const char* name);

} // namespace Hx

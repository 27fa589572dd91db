/*
 * Matches the names in one folder against a wildcard and collects the files among them. SetPattern
 * brings the separators to one form, Scan splits the pattern at its last '\', and ScanFolder
 * resolves the folder, walks it and tests each name with WildcardMatch.
 */
#include "hexmoor/files/DirectoryScan.h"

#include "platform/PathResolver.h"
#include "platform/text/TextCase.h"

#include <filesystem>

namespace Hx
{

// On a mismatch the last '*' takes one more character and matching resumes after it; earlier stars
// never need another try. For "a*bc" and "abbc", the star first takes nothing, 'c' fails against
// the second 'b', and the star then takes the first 'b'.
bool WildcardMatch(const char* wildcard, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name)
    {
        if (*wildcard == '*')
        {
            star = wildcard++;
            resume = name;
        }
        else if (*wildcard == '?' || Platform::Lower(*wildcard) == Platform::Lower(*name))
        {
            ++wildcard;
            ++name;
        }
        else if (star)
        {
            wildcard = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    while (*wildcard == '*')
        ++wildcard;
    return *wildcard == 0;
}

void DirectoryScan::SetPattern(const char* path)
{
    pattern = path ? path : "";
    for (char& c : pattern)
        if (c == '/')
            c = '\\';
}

bool DirectoryScan::Scan()
{
    files.clear();
    const size_t base = pattern.rfind('\\');
    // A pattern without a folder gets a leading '\', so ScanFolder finds an empty folder part and
    // reads ".".
    if (base == std::string::npos)
        return ScanFolder("\\" + pattern, false, 0, "\\" + pattern);
    return ScanFolder(pattern, false, base, pattern.substr(base));
}

bool DirectoryScan::ScanFolder(const std::string& folderPattern, bool recursive, size_t basePosition,
                               const std::string& tail)
{
    const size_t split = folderPattern.rfind('\\');
    const std::string folder = folderPattern.substr(0, split);
    const std::string wildcard = folderPattern.substr(split + 1);
    // Names found below the top level keep the sub-folder path that leads to them.
    const size_t tailStart = folderPattern.size() - tail.size();
    std::string prefix;
    // At the top level both positions agree, 4 for "data\*.xml", so the prefix stays empty.
    if (tailStart > basePosition + 1)
        prefix = folderPattern.substr(basePosition + 1, tailStart - basePosition - 1) + "\\";

    std::error_code error;
    const std::string resolved = Platform::ResolvePath(folder.empty() ? "." : folder);
    std::filesystem::directory_iterator it(resolved, error);
    if (error)
        return false;
    bool any = false;
    for (const auto& entry : it)
    {
        const std::string name = entry.path().filename().string();
        if (!WildcardMatch(wildcard.c_str(), name.c_str()))
            continue;
        // A matching sub-folder counts too, so a scan can succeed with an empty file list.
        any = true;
        if (!entry.is_directory(error))
            files.push_back(prefix + name);
        else if (recursive && name != "." && name != ".." && name != ".svn")
        {
            if (!ScanFolder(folder + "\\" + name + tail, true, basePosition, tail))
                return false;
        }
    }
    return any;
}

} // namespace Hx

/*
 * Turns a manifest, a text file with one quoted entry per line, into a list of file paths.
 * ReadManifest feeds each line to ParseManifestLine, which edits it in place and tells its kind.
 * Folder and extension lines set state that holds for the lines after them, names are joined with
 * that state, and patterns are expanded through DirectoryScan.
 */
#include "hexmoor/files/ReadManifest.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/files/DirectoryScan.h"
#include "platform/PathResolver.h"
#include "platform/text/TextTrim.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <strings.h>

namespace Hx
{

namespace
{

constexpr size_t MaxLineLength = 1023;
constexpr size_t MaxExtensionLength = 259;

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

} // namespace

// Works in the caller's buffer: it cuts off a "//" comment, ends the text at the closing quote and
// sets textOffset to where the text begins. The line must therefore be writable and
// zero-terminated. A line without two quotes, or with more than blanks after the second, is
// ignored.
int ParseManifestLine(char* line, int& textOffset)
{
    textOffset = 0;
    const size_t examined = strnlen(line, MaxLineLength + 1);
    for (size_t i = 0; i + 1 < examined && i < MaxLineLength; ++i)
        if (line[i] == '/' && line[i + 1] == '/')
        {
            line[i] = 0;
            break;
        }

    char* open = std::strchr(line, '"');
    char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!close)
        return ManifestIgnored;
    for (const char* rest = close + 1; *rest; ++rest)
        if (!Platform::IsBlank(*rest))
            return ManifestIgnored;

    // The search covers the quoted text too, so a plain name that contains '=' is taken for an
    // assignment and ignored.
    const char* equals = std::strchr(line, '=');
    const bool twoEquals = equals && std::strchr(equals + 1, '=');
    bool pattern = false;
    // This comes after the comment cut, so a doubled '\' that becomes "//" here doesn't cut the
    // line short.
    for (char* c = open + 1; c < close; ++c)
    {
        if (*c == '\\')
            *c = '/';
        else if (*c == '*')
            pattern = true;
    }
    *close = 0;
    textOffset = static_cast<int>(open + 1 - line);

    if (!equals)
        return pattern ? ManifestPattern : ManifestName;
    if (twoEquals)
        return ManifestIgnored;
    const std::string word = Platform::Trim(std::string_view(line, static_cast<size_t>(equals - line)));
    if (strcasecmp(word.c_str(), "PATH") == 0)
        return ManifestFolder;
    if (strcasecmp(word.c_str(), "EXT") != 0)
        return ManifestIgnored;
    // The opening quote makes room for the '.'.
    if (line[textOffset] != '.')
        line[--textOffset] = '.';
    return ManifestExtension;
}

// False means only that the manifest didn't open, and files is then left as it was. Ignored or
// overlong lines don't make it fail.
bool ReadManifest(const char* path, std::vector<std::string>& files)
{
    std::ifstream file(Platform::ResolvePath(path ? path : ""), std::ios::binary);
    if (!file)
        return false;
    files.clear();
    std::string folder;
    std::string extension;
    std::string line;
    for (int lineNumber = 1; std::getline(file, line); ++lineNumber)
    {
        if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        const size_t length = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
        if (length > MaxLineLength)
        {
            Debug::Warning(3, __FILE__, __LINE__, "Hx::ReadManifest",
                           "Line %d of manifest \"%s\" is longer than %d characters; it is skipped.",
                           lineNumber, path, static_cast<int>(MaxLineLength));
            continue;
        }
        int offset = 0;
        const int kind = ParseManifestLine(line.data(), offset);
        // The copy stops at the zero that replaced the closing quote, though line itself keeps its
        // full size.
        const std::string text = line.c_str() + offset;
        switch (kind)
        {
        case ManifestFolder:
            folder = text;
            // The joins below add their own '/', so one at the end is dropped.
            if (!folder.empty() && folder.back() == '/')
                folder.pop_back();
            break;
        case ManifestExtension:
            if (text.size() > MaxExtensionLength)
                Debug::Warning(
                    3, __FILE__, __LINE__, "Hx::ReadManifest",
                    "Line %d of manifest \"%s\" sets an extension longer than %d characters; it is "
                    "ignored.",
                    lineNumber, path, static_cast<int>(MaxExtensionLength));
            else
                extension = text;
            break;
        case ManifestName:
            // With folder "maps" and extension ".xml", the name "town" becomes "maps/town.xml".
            files.push_back(folder + "/" + text + extension);
            break;
        case ManifestPattern:
        {
            DirectoryScan scan;
            scan.SetPattern((folder + "/" + text).c_str());
            scan.Scan();
            const size_t slash = text.rfind('/');
            const std::string prefix =
                folder + "/" + (slash == std::string::npos ? "" : text.substr(0, slash + 1));
            // Listed as the original's file system listed them: by name, ignoring case.
            std::vector<std::string> found = scan.GetFiles();
            std::sort(found.begin(), found.end(), LessIgnoringCase);
            for (const std::string& name : found)
                files.push_back(prefix + name);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

} // namespace Hx

/*
 * Scans an ini file line by line for the first matching key in the named section and returns its
 * value as text or as a number. Both readers go through FindValue. Its empty optional means the
 * value was not found, which gives the default, while a present but empty value counts as found.
 */
#include "platform/ProfileIni.h"

#include "platform/PathResolver.h"
#include "platform/text/TextTrim.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <strings.h>

namespace Platform
{
namespace
{

constexpr size_t MaxValueLength = 254;

std::optional<std::string> FindValue(const std::string& path, const std::string& section,
                                     const std::string& key)
{
    std::ifstream file(ResolvePath(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string line;
    bool inSection = false;
    bool firstLine = true;
    while (std::getline(file, line))
    {
        if (firstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        firstLine = false;
        std::string text = Trim(line);
        if (text.empty() || text[0] == ';')
            continue;
        if (text[0] == '[')
        {
            // For "[Video]" the bracket is at 6, so 5 characters are taken from index 1. Without a
            // closing bracket the rest of the line is the name.
            size_t close = text.find(']');
            std::string name =
                Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // A section may appear more than once; a later header of the same name resumes the
            // search.
            inSection = strcasecmp(name.c_str(), section.c_str()) == 0;
            continue;
        }
        if (!inSection)
            continue;
        // The first equals sign splits the line, so a value may contain more of them.
        size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        if (strcasecmp(Trim(text.substr(0, equals)).c_str(), key.c_str()) != 0)
            continue;
        std::string value = Trim(text.substr(equals + 1));
        // The length check keeps a lone quote from matching itself. Blanks inside the quotes
        // survive, as trimming came before.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // The quotes are already gone, so they do not count towards the limit.
        if (value.size() > MaxValueLength)
            value.resize(MaxValueLength);
        return value;
    }
    return std::nullopt;
}

} // namespace

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue)
{
    std::optional<std::string> value = FindValue(path, section, key);
    if (value)
        return *value;
    return defaultValue.size() > MaxValueLength ? defaultValue.substr(0, MaxValueLength) : defaultValue;
}

int ReadProfileInt(const std::string& path, const std::string& section, const std::string& key,
                   int defaultValue)
{
    std::optional<std::string> value = FindValue(path, section, key);
    if (!value)
        return defaultValue;
    // A present but empty value gives 0, not the default.
    return static_cast<int>(std::strtol(value->c_str(), nullptr, 10));
}

} // namespace Platform

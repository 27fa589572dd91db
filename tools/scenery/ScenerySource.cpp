/*
 * Reads scenery settings from text, one per line, and stops at the first bad one. Each line loses
 * its comment and gives up its key, which decides whether ReadNumbers or ReadWord takes the rest.
 * The set of keys seen catches repeats and, after the last line, missing settings. Values are
 * stored as they are read, so a failed Parse keeps the earlier ones, and an optional setting left
 * out keeps what the object already held.
 */
#include "tools/scenery/ScenerySource.h"

#include "tools/scenery/SceneryTheme.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <set>
#include <sstream>

namespace Vo
{

namespace
{

// Takes exactly one word. The reason leaves out the key, which Parse puts in front: "seed expects
// a value".
bool ReadWord(std::istringstream& in, std::string& value, std::string& reason)
{
    if (!(in >> value))
    {
        reason = "expects a value";
        return false;
    }
    std::string extra;
    if (in >> extra)
    {
        reason = "unexpected '" + extra + "'";
        return false;
    }
    return true;
}

// Exactly `count` finite numbers.
bool ReadNumbers(std::istringstream& in, int count, float* values, std::string& reason)
{
    for (int i = 0; i < count; ++i)
    {
        std::string word;
        if (!(in >> word))
        {
            reason = "expects " + std::to_string(count) + " numbers";
            return false;
        }
        // Each word gets its own stream so that it must be used up whole: "12x" reads as 12 but
        // stops short of the end and is refused. The classic locale keeps the decimal point a dot
        // whatever the global locale is.
        std::istringstream numeric(word);
        numeric.imbue(std::locale::classic());
        if (!(numeric >> values[i]) || !numeric.eof() || !std::isfinite(values[i]))
        {
            reason = "'" + word + "' is not a number";
            return false;
        }
    }
    std::string extra;
    if (in >> extra)
    {
        reason = "unexpected '" + extra + "'";
        return false;
    }
    return true;
}

} // namespace

bool ScenerySource::Parse(const std::string& text, const std::string& name, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> seen;
    int number = 0;
    // Returns false so that callers can report and leave in one statement; `number` is captured by
    // reference and so names the current line.
    auto fail = [&](const std::string& reason)
    {
        error = name + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        std::string key;
        if (!(in >> key))
            continue;
        if (!seen.insert(key).second)
            return fail("'" + key + "' is set twice");
        std::string reason;
        float numbers[5] = {};
        if (key == "origin" || key == "plaza" || key == "low")
        {
            const int count = key == "low" ? 5 : 3;
            if (!ReadNumbers(in, count, numbers, reason))
                return fail(key + " " + reason);
            if (key == "origin")
                origin = Hx::Vec3(numbers[0], numbers[1], numbers[2]);
            else if (key == "plaza")
            {
                // A radius of 0 already stands for no plaza, so a written one must be above it.
                if (numbers[2] <= 0.0f)
                    return fail("plaza radius must be above 0");
                plaza = Hx::Vec3(numbers[0], numbers[1], numbers[2]);
            }
            else
            {
                if (numbers[4] <= 0.0f)
                    return fail("low height must be above 0");
                // Any two opposite corners will do: "low 350 430 0 -470 12" gives lowMin (0, -470)
                // and lowMax (350, 430).
                lowMin = Hx::Vec3(std::min(numbers[0], numbers[2]), std::min(numbers[1], numbers[3]), 0.0f);
                lowMax = Hx::Vec3(std::max(numbers[0], numbers[2]), std::max(numbers[1], numbers[3]), 0.0f);
                lowHeight = numbers[4];
            }
            continue;
        }
        std::string value;
        if (!ReadWord(in, value, reason))
            return fail(key + " " + reason);
        std::istringstream numeric(value);
        numeric.imbue(std::locale::classic());
        if (key == "track")
        {
            if (value.find_first_of("/\\.") != std::string::npos)
                return fail("track '" + value + "' must be a bare name");
            track = value;
        }
        else if (key == "theme")
        {
            if (!SceneryTheme::Find(value))
                return fail("unknown theme '" + value + "'");
            theme = value;
        }
        else if (key == "seed")
        {
            unsigned long long read = 0;
            // The sign is tested first because reading into an unsigned type accepts a minus and
            // wraps it round. The wider type lets 4294967296 be read in full and then fail the
            // range check.
            if (value[0] == '-' || !(numeric >> read) || !numeric.eof() || read > 0xFFFFFFFFull)
                return fail("seed '" + value + "' is not a whole number from 0 to 4294967295");
            seed = static_cast<uint32_t>(read);
        }
        else if (key == "road")
        {
            if (value != "street" && value != "raised")
                return fail("road '" + value + "' is neither 'street' nor 'raised'");
            street = value == "street";
        }
        else if (key == "floor")
        {
            if (!(numeric >> floor) || !numeric.eof() || !std::isfinite(floor))
                return fail("floor '" + value + "' is not a number");
        }
        else
        {
            return fail("unknown setting '" + key + "'");
        }
    }
    // The other settings have defaults in the class. No line is to blame for a missing one, so the
    // message carries only the name.
    for (const char* required : {"track", "theme", "seed", "floor"})
        if (!seen.count(required))
        {
            error = name + ": no " + required + " given";
            return false;
        }
    return true;
}

} // namespace Vo

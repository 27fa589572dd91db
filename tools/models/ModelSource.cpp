/*
 * Reads a model's text, one command a line, into a list of shapes and group names. Setting lines
 * change `surface`, and each shape line starts from a copy of it, so a setting holds for the
 * shapes that follow it. A box is complete on its own line, while a loft or lathe sets `open` and
 * gathers its sections or rings in the last shape until \"end\" has CloseShape check it. The first
 * error stops the reading and is reported with the source's name and line number. Parse clears
 * nothing beforehand, and a failure leaves what was read so far in place.
 */
#include "tools/models/ModelSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Vo
{

namespace
{

// The whole word must be a number: \"1.5x\" stops early and fails. strtof also reads \"inf\" and
// \"nan\" and turns 1e50 into infinity, so the result must be finite too.
bool Number(const std::string& word, float& value)
{
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end && *end == '\0' && !word.empty() && std::isfinite(value);
}

// The words from `first` on as numbers: exactly `count` of them.
bool Numbers(const std::vector<std::string>& words, size_t first, size_t count, float* values,
             std::string& reason)
{
    // The count is exact, so surplus words are an error and not ignored. `values` needs room for
    // `count` floats and may be partly filled when a later word fails.
    if (words.size() != first + count)
    {
        reason = "\"" + words[0] + "\" takes " + std::to_string(count) + " numbers";
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        if (!Number(words[first + i], values[i]))
        {
            reason = "\"" + words[first + i] + "\" is not a number";
            return false;
        }
    return true;
}

bool Axis(const std::string& word, int& axis, std::string& reason)
{
    static const char* const names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        if (word == names[i])
        {
            axis = i;
            return true;
        }
    reason = "\"" + word + "\" is not an axis (x, y or z)";
    return false;
}

bool Band(float value, int& band, std::string& reason)
{
    // The range is checked while the value is still a float, as converting one too large for an
    // int is undefined. 2.5 is refused, not rounded.
    if (value != std::floor(value) || value < 0.0f || value >= ModelSource::Bands)
    {
        reason = "a band is 0 to " + std::to_string(ModelSource::Bands - 1);
        return false;
    }
    band = static_cast<int>(value);
    return true;
}

uint32_t Byte(float value)
{
    // Adding 0.5 rounds to the nearest whole: 0.5 becomes 127.5 + 0.5 = 128, and 1 stays at 255.
    // Values outside 0 to 1 are clamped without an error.
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

bool ModelSource::Parse(const std::string& text, const std::string& name, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        std::vector<std::string> split;
        for (std::string word; words >> word;)
            split.push_back(word);
        std::string reason;
        // Blank lines and lines with only a comment are skipped here, because ParseLine reads
        // words[0] straight away.
        if (!split.empty() && !ParseLine(split, reason))
        {
            error = name + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    if (open)
    {
        error = name + ":" + std::to_string(lineNumber) + ": the last shape has no \"end\"";
        return false;
    }
    if (shapes.empty())
    {
        error = name + ": no shape";
        return false;
    }
    return true;
}

bool ModelSource::ParseLine(const std::vector<std::string>& words, std::string& reason)
{
    const std::string& key = words[0];
    float values[6];
    // This comes first so that no setting or new shape can slip in between a loft or lathe and its
    // \"end\"; the sections below go to shapes.back(), which must still be the open shape.
    if (open && key != "section" && key != "ring" && key != "end")
    {
        reason = "\"" + key + "\" inside a shape that has no \"end\" yet";
        return false;
    }
    if (key == "end")
    {
        if (!open)
        {
            reason = "\"end\" without a loft or lathe";
            return false;
        }
        return CloseShape(reason);
    }
    if (key == "section" || key == "ring")
    {
        ModelShape* shape = open ? &shapes.back() : nullptr;
        // Only lofts and lathes are ever open, so a \"ring\" that is not inside a loft must be
        // inside a lathe.
        const bool fits = shape && (key == "section") == (shape->kind == ModelShape::Loft);
        if (!fits)
        {
            reason = "\"" + key + "\" outside a " + (key == "section" ? "loft" : "lathe");
            return false;
        }
        // One of the two lists is empty in any shape, so the sum is the count of the one in use.
        if (shape->sections.size() + shape->rings.size() >= MaxSectionsPerShape)
        {
            reason = "more than " + std::to_string(MaxSectionsPerShape) + " sections in one shape";
            return false;
        }
        if (key == "ring")
        {
            if (!Numbers(words, 1, 2, values, reason))
                return false;
            if (values[1] < 0.0f)
            {
                reason = "a ring's radius is negative";
                return false;
            }
            shape->rings.push_back({values[0], values[1]});
            return true;
        }
        // The centre across the axis is optional.
        const size_t count = words.size() == 7 ? 6 : 5;
        // Seven words are the key and six numbers. Any other length is held to five numbers, and
        // the error message then names five.
        if (!Numbers(words, 1, count, values, reason))
            return false;
        if (count == 5)
            values[5] = 0.0f;
        if (values[1] < 0.0f || values[2] < 0.0f || values[4] < values[3])
        {
            reason = "a section's half widths are negative or its top lies below its bottom";
            return false;
        }
        shape->sections.push_back({values[0], values[1], values[2], values[3], values[4], values[5]});
        return true;
    }
    if (key == "smooth")
    {
        if (!Numbers(words, 1, 1, values, reason))
            return false;
        if (values[0] < 0.0f || values[0] > 180.0f)
        {
            reason = "the smoothing angle is 0 to 180 degrees";
            return false;
        }
        // Kept once for the whole source and not copied into shapes, so a later \"smooth\"
        // replaces an earlier one.
        smoothAngle = values[0];
        return true;
    }
    if (key == "group")
    {
        if (words.size() != 2)
        {
            reason = "\"group\" takes a name";
            return false;
        }
        const auto found = std::find(groups.begin(), groups.end(), words[1]);
        if (found == groups.end() && groups.size() >= static_cast<size_t>(MaxGroups))
        {
            reason = "more than " + std::to_string(MaxGroups) + " groups";
            return false;
        }
        // A new name is not found, so the distance to the end is the index it is about to get:
        // after two groups, a third name gets 2. The index is taken before push_back, which may
        // invalidate `found`.
        surface.group = static_cast<int>(found - groups.begin());
        if (found == groups.end())
            groups.push_back(words[1]);
        return true;
    }
    if (key == "band")
        return Numbers(words, 1, 1, values, reason) && Band(values[0], surface.band, reason);
    if (key == "colour")
    {
        if (!Numbers(words, 1, 3, values, reason))
            return false;
        // \"colour 1 0.5 0\" gives 0x00FF8000. The alpha byte stays 0, so this also ends an
        // earlier \"paint\".
        surface.color = Byte(values[0]) << 16 | Byte(values[1]) << 8 | Byte(values[2]);
        return true;
    }
    if (key == "paint")
    {
        if (words.size() != 1)
        {
            reason = "\"paint\" takes nothing";
            return false;
        }
        surface.color = 0xFFFFFFFF;
        return true;
    }
    return ParseShape(words, reason);
}

bool ModelSource::ParseShape(const std::vector<std::string>& given, std::string& reason)
{
    if (shapes.size() >= MaxShapes)
    {
        reason = "more than " + std::to_string(MaxShapes) + " shapes";
        return false;
    }
    std::vector<std::string> words = given;
    ModelShape shape = surface;
    shape.sections.clear();
    shape.rings.clear();
    // The optional last word is taken off before the shape's words are counted, so the checks
    // below need not know about it.
    shape.mirror = words.back() == "mirror";
    if (shape.mirror)
        words.pop_back();
    // A shape before any \"group\" line has group index 0, which needs a name. A group named later
    // then gets index 1.
    if (groups.empty())
        groups.push_back("default");
    const std::string& key = words[0];
    float values[7];
    if (key == "box")
    {
        // Three numbers for the centre, three for the half extents and one for the bevel.
        if (!Numbers(words, 1, 7, values, reason))
            return false;
        shape.kind = ModelShape::Box;
        std::copy(values, values + 3, shape.centre);
        std::copy(values + 3, values + 6, shape.half);
        shape.bevel = values[6];
        const float smallest = std::min({shape.half[0], shape.half[1], shape.half[2]});
        // ModelMesh shrinks a box's end rings by the bevel on each side, so a bevel as large as
        // the smallest half extent would leave them without width.
        if (smallest <= 0.0f || shape.bevel < 0.0f || shape.bevel >= smallest)
        {
            reason = "a box's half extents are positive and its bevel smaller than each";
            return false;
        }
        shapes.push_back(shape);
        return true;
    }
    if (key == "loft")
    {
        // The word count is tested first, so words[1] exists when Axis reads it. Axis sets a
        // reason of its own, and the general one is filled in only when the count was wrong.
        if (words.size() != 3 || !Axis(words[1], shape.axis, reason))
        {
            if (reason.empty())
                reason = "\"loft\" takes an axis and a bevel";
            return false;
        }
        if (!Number(words[2], shape.bevel) || shape.bevel < 0.0f)
        {
            reason = "a loft's bevel is a number of at least 0";
            return false;
        }
        shape.kind = ModelShape::Loft;
    }
    else if (key == "lathe")
    {
        if (words.size() != 7 || !Axis(words[1], shape.axis, reason))
        {
            if (reason.empty())
                reason = "\"lathe\" takes an axis, a centre, a number of sides and a cap band";
            return false;
        }
        // After the axis come the centre in values 0 to 2, the number of sides in 3 and the cap
        // band in 4.
        if (!Numbers(words, 2, 5, values, reason) || !Band(values[4], shape.capBand, reason))
            return false;
        std::copy(values, values + 3, shape.centre);
        if (values[3] != std::floor(values[3]) || values[3] < 3.0f || values[3] > MaxSides)
        {
            reason = "a lathe has 3 to " + std::to_string(MaxSides) + " sides";
            return false;
        }
        shape.sides = static_cast<int>(values[3]);
        shape.kind = ModelShape::Lathe;
    }
    else
    {
        reason = "\"" + key + "\" is not a setting or a shape";
        return false;
    }
    // The shape joins the list while still empty, so that ParseLine can add sections or rings to
    // it through shapes.back().
    shapes.push_back(shape);
    open = true;
    return true;
}

bool ModelSource::CloseShape(std::string& reason)
{
    // Cleared before the checks, which only matters on success, as a failed check ends the
    // reading.
    open = false;
    const ModelShape& shape = shapes.back();
    if (shape.sections.size() + shape.rings.size() < 2)
    {
        reason = "a loft or lathe needs at least two sections or rings";
        return false;
    }
    // Each edge loses a bevel at both ends, so two bevels must be less than the section's height
    // and its narrower width. A bevel of 0.1 fits a section 0.3 high with half widths of 0.15, but
    // not one 0.2 high. A lathe has no sections and passes straight through.
    for (const ModelSection& section : shape.sections)
        if (shape.bevel > 0.0f &&
            2.0f * shape.bevel >=
                std::min(section.top - section.bottom, 2.0f * std::min(section.bottomHalf, section.topHalf)))
        {
            char at[32];
            std::snprintf(at, sizeof(at), "%g", section.at);
            reason = std::string("the loft's bevel does not fit its section at ") + at;
            return false;
        }
    return true;
}

} // namespace Vo

/*
 * Parses the text by line position: the first line is skipped, the second gives line height and
 * page size, the third names the page, the fourth gives the glyph count, and glyph lines start at
 * the fifth. Read splits the text, checks each header line in turn, then turns pixel values into
 * fractions of the page, one glyph per line. A refusal inside Read goes through Fail, so a font
 * that was not accepted holds no glyphs and its IsEmpty is true.
 */
#include "graphics/text/BitmapFontReader.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace Vo
{

namespace
{

// Larger values are no page or glyph of any font.
constexpr long Largest = 65535;

// Empty lines are kept, since Read finds the header lines by their index. A carriage return
// becomes a space, so files with "\r\n" endings split into the same words.
std::vector<std::string> SplitLines(const char* text, size_t size)
{
    std::vector<std::string> lines;
    std::string current;
    size_t start = 0;
    // A UTF-8 byte order mark would otherwise become part of the first line.
    if (size >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        start = 3;
    for (size_t i = start; i < size; ++i)
    {
        if (text[i] == '\n')
        {
            lines.push_back(current);
            current.clear();
        }
        else
            current += text[i] == '\r' ? ' ' : text[i];
    }
    // The last line may lack its newline.
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// The number right after `key`, searched from `from`; `from` moves past it.
bool ReadNumber(const std::string& line, const char* key, size_t& from, long& value)
{
    const size_t at = line.find(key, from);
    if (at == std::string::npos)
        return false;
    const char* begin = line.c_str() + at + std::char_traits<char>::length(key);
    char* end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose the base: "0x10" reads as 16 and "010" as 8.
    value = std::strtol(begin, &end, 0);
    // No digits after the key, overflow of long and values beyond Largest are refused alike, and
    // `from` then stays where it was.
    if (end == begin || errno != 0 || value < -Largest || value > Largest)
        return false;
    from = static_cast<size_t>(end - line.c_str());
    return true;
}

bool ReadNumber(const std::string& line, const char* key, long& value)
{
    size_t from = 0;
    return ReadNumber(line, key, from, value);
}

// "x=", "y=" ... of one glyph line after its first two words; the page, when named, must be 0.
bool ReadGlyphLine(const std::string& line, long (&values)[7], std::string& fault)
{
    static const char* const keys[7] = {"x=", "y=", "width=", "height=", "xoffset=", "yoffset=", "xadvance="};
    // The words "char" and "id=65" are skipped unread. A glyph's character follows from its place
    // in the file, so the lines must run in character order without gaps.
    std::istringstream words(line);
    std::string word;
    words >> word >> word;
    for (int i = 0; i < 7; ++i)
    {
        if (!(words >> word) || word.rfind(keys[i], 0) != 0)
            return false;
        size_t from = 0;
        // The number must fill the whole word, so "x=12a" is refused. A false result with an empty
        // `fault` means "not a glyph line"; with a text it means a bad glyph.
        if (!ReadNumber(word, keys[i], from, values[i]) || from != word.size())
            return false;
    }
    while (words >> word)
    {
        long page = 0;
        if (word.rfind("page=", 0) == 0 && (!ReadNumber(word, "page=", page) || page != 0))
        {
            fault = "a glyph names a page the font does not have";
            return false;
        }
    }
    return true;
}

// Glyphs read before the fault are dropped too; the false result lets Read leave in one statement.
bool Fail(BitmapFont& font, std::string& fault, const std::string& reason)
{
    font.glyphs.clear();
    fault = reason;
    return false;
}

} // namespace

bool BitmapFontReader::IsPlainFileName(const std::string& name)
{
    // Without separators or a drive colon the name cannot hold a folder: "font.dds" passes,
    // "../font.dds" does not.
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != "..";
}

bool BitmapFontReader::Read(const char* text, size_t size, BitmapFont& font, std::string& fault)
{
    font = BitmapFont();
    const std::vector<std::string> lines = SplitLines(text, size);
    // Four header lines and at least one glyph line; the fixed indices below rely on this.
    if (lines.size() < 5)
        return Fail(font, fault, "the file ends before its first glyph");

    const std::string& common = lines[1];
    size_t from = 0;
    long lineHeight = 0;
    long scaleW = 0;
    long scaleH = 0;
    // The shared `from` demands this order of keys: with "scaleW=256 lineHeight=32" the search for
    // "scaleW=" starts after the 32 and fails.
    if (!ReadNumber(common, "lineHeight=", from, lineHeight) ||
        !ReadNumber(common, "scaleW=", from, scaleW) || !ReadNumber(common, "scaleH=", from, scaleH))
        return Fail(font, fault, "the common line lacks lineHeight, scaleW or scaleH");
    if (lineHeight < 0 || scaleW <= 0 || scaleH <= 0)
        return Fail(font, fault, "the page size or line height is out of range");
    // A line without "pages=" counts as one page.
    long pages = 1;
    if (ReadNumber(common, "pages=", pages) && pages != 1)
        return Fail(font, fault, "a font has exactly one page");

    const std::string& pageLine = lines[2];
    long pageId = 0;
    if (ReadNumber(pageLine, "page id=", pageId) && pageId != 0)
        return Fail(font, fault, "the page is not page 0");
    const size_t open = pageLine.find("file=\"");
    // 6 is the length of the key with its opening quote. If the key is missing, `close` is npos as
    // well, so one test covers both cases. For file="a.dds" at position 0, `close` is 11 and the
    // name takes 11 - 0 - 6 = 5 characters.
    const size_t close = open == std::string::npos ? open : pageLine.find('"', open + 6);
    if (close == std::string::npos)
        return Fail(font, fault, "the page line names no file");
    font.page = pageLine.substr(open + 6, close - open - 6);
    if (!IsPlainFileName(font.page))
        return Fail(font, fault, "the page file name is not a plain file name");

    long count = 0;
    long first = 0;
    if (lines[3].rfind("chars count=", 0) != 0 || !ReadNumber(lines[3], "chars count=", count))
        return Fail(font, fault, "the glyph count is missing");
    if (lines[4].rfind("char id=", 0) != 0 || !ReadNumber(lines[4], "char id=", first))
        return Fail(font, fault, "the first glyph line is missing");
    // Character codes are kept in one byte: first 32 with 224 glyphs ends at 255 and passes, 225
    // glyphs would not.
    if (count <= 0 || first < 0 || first + count - 1 > 255)
        return Fail(font, fault, "the glyph count or first character is out of range");

    font.scaleW = static_cast<uint16_t>(scaleW);
    font.scaleH = static_cast<uint16_t>(scaleH);
    font.lineHeight = static_cast<uint8_t>(lineHeight);
    font.first = static_cast<uint8_t>(first);
    const float w = static_cast<float>(scaleW);
    const float h = static_cast<float>(scaleH);
    // Reading stops at the end of the file or at the first line that is not a glyph.
    for (size_t i = 4; i < lines.size() && font.glyphs.size() < static_cast<size_t>(count); ++i)
    {
        long v[7];
        std::string glyphFault;
        if (!ReadGlyphLine(lines[i], v, glyphFault))
        {
            if (!glyphFault.empty())
                return Fail(font, fault, glyphFault);
            break;
        }
        // A rectangle may touch the page edge, which gives a coordinate of exactly 1. Offsets and
        // advance are not limited here and may be negative.
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0 || v[0] + v[2] > scaleW || v[1] + v[3] > scaleH)
            return Fail(font, fault, "a glyph rectangle lies outside the page");
        FontGlyph glyph;
        // On a page 256 wide, x=64 with width=32 gives uLeft 0.25 and uRight 0.375.
        glyph.uLeft = static_cast<float>(v[0]) / w;
        glyph.uRight = static_cast<float>(v[0] + v[2]) / w;
        glyph.vTop = static_cast<float>(v[1]) / h;
        glyph.vBottom = static_cast<float>(v[1] + v[3]) / h;
        glyph.xOffset = static_cast<float>(v[4]) / w;
        glyph.yOffset = static_cast<float>(v[5]) / h;
        glyph.xAdvance = static_cast<float>(v[6]) / w;
        font.glyphs.push_back(glyph);
    }
    // A file cut short is damaged: drawing from it would show some characters and silently
    // drop the rest.
    if (font.glyphs.size() < static_cast<size_t>(count))
        return Fail(font, fault,
                    "the file ends after " + std::to_string(font.glyphs.size()) + " of " +
                        std::to_string(count) + " glyphs");
    // All glyphs were read by now: first 32 with 96 glyphs gives last 127.
    font.last = static_cast<uint8_t>(first + static_cast<long>(font.glyphs.size()) - 1);
    return true;
}

} // namespace Vo

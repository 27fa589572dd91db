#include "hexmoor/data/XmlFastReader.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/hexmoor/TreeDump.h"
#include "tests/hexmoor/data/XmlFastReaderReference.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace
{

using Hx::HexialDataMap;
using Hx::HexialValue;
using MapPointer = std::unique_ptr<HexialDataMap>;
using namespace std::string_literals;
namespace fs = std::filesystem;

// The bytes, zero bytes and all, and one terminator, in a block of exactly that size: a read
// past the terminator reaches no spare capacity, and the sanitizer build reports it.
MapPointer ReadFast(const std::string& bytes)
{
    const std::unique_ptr<char, decltype(&std::free)> text(static_cast<char*>(std::malloc(bytes.size() + 1)),
                                                           &std::free);
    std::memcpy(text.get(), bytes.data(), bytes.size());
    text.get()[bytes.size()] = '\0';
    return MapPointer(Hx::XmlFastReader::Read(text.get()));
}

// A file's text as createFromFile reads it: CRLF as LF.
std::string TextOf(const fs::path& path)
{
    std::string text = ReadFile(path);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            out += text[i];
    return out;
}

// Whether the file's first character, past a byte-order mark and white space, opens a tag. Only
// its start is read: most shipped files are meshes and sounds.
bool StartsAsXml(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string start(256, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<size_t>(file.gcount()));
    const size_t from = start.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const size_t first = start.find_first_not_of(" \t\n\v\f\r", from);
    return first != std::string::npos && start[first] == '<';
}

// The shipped files the game reads as data maps, by extension: the levels, menus and settings,
// each level's default scores, and the pieces and colour palettes of generated tracks (the pieces
// are made by the build, as some of the levels' files are).
const char* const DataMapExtensions[] = {".xml", ".TzScoreSet", ".Colors", ".TzChunk"};
// XML that is no data map: the sound banks, which the sound engine reads with TinyXML itself.
const char* const OtherXmlExtensions[] = {".bnk"};

// The bytes with every one outside printable ASCII as \xNN, for a failure's trace.
std::string Escaped(const std::string& bytes)
{
    std::string out;
    for (const char c : bytes)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F)
            out += c;
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out;
}

// Every data map we ship takes the fast way, reads to the tree TinyXML gives, and saves to the
// very bytes that a save of TinyXML's tree writes. A shipped file of another extension that
// starts as XML would be a data map this test misses.
TEST(XmlFastReader, EveryContentFileReadsAsTinyXmlReadsItAndSavesTheSameBytes)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    std::map<std::string, int> filesByExtension;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TARVIC_SOURCE_DIR) / "content"))
    {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::string extension = entry.path().extension().string();
        if (std::find(std::begin(DataMapExtensions), std::end(DataMapExtensions), extension) ==
            std::end(DataMapExtensions))
        {
            const bool otherXml = std::find(std::begin(OtherXmlExtensions), std::end(OtherXmlExtensions),
                                            extension) != std::end(OtherXmlExtensions);
            EXPECT_TRUE(otherXml || !StartsAsXml(entry.path()));
            continue;
        }
        ++filesByExtension[extension];
        const std::string text = TextOf(entry.path());
        const MapPointer fast = ReadFast(text);
        const MapPointer reference = ReadWithTinyXml(text);
        ASSERT_TRUE(fast);
        ASSERT_TRUE(reference);
        EXPECT_EQ(DumpMap(fast.get()), DumpMap(reference.get()));
        ASSERT_GT(HexialDataMap::saveToFile("fast.xml", fast.get()), 0);
        ASSERT_GT(HexialDataMap::saveToFile("reference.xml", reference.get()), 0);
        EXPECT_EQ(ReadFile("fast.xml"), ReadFile("reference.xml"));
    }
    for (const char* extension : DataMapExtensions)
        EXPECT_GT(filesByExtension[extension], 0) << extension;
}

// Texts at the edges of what the fast reader and TinyXML read alike: where the fast reader
// answers, its map is TinyXML's; where TinyXML would fail, read past the end of a piece of
// text or step over a node the reader does not build, it leaves the text to TinyXML.
TEST(XmlFastReader, AnswersOnlyWhereTinyXmlReadsTheSameTree)
{
    const struct
    {
        std::string xml;
        bool answers;
    } cases[] = {
        {"<String name=\"t\">  two \t\n words  </String>", true},
        {"<String>&amp;&lt;&gt;&quot;&apos;&#x41;&#66;&foo; x</String>", true},
        {"<Object a=\"&#x263A;\" b='&quot;x&quot;' c=\" 1.5 \" name=\"a&amp;b\" />", true},
        {"<?xml version=\"1.0\" ?>\n<String>&#xE9;</String>", true},
        {"<String>&#xE9;</String>", true},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><String>\xC3<b/></String>", true},
        {"<String>\xC3</String>", true},
        {"\xEF\xBB\xBF<String>\xEF\xBB\xBF x \xEF\xBB\xBF</String>", true},
        {"<String><!-- a comment first -->text</String>", true},
        {"<String>\v<![CDATA[ x ]]></String>", true},
        {"<String>&#32;<![CDATA[y]]></String>", true},
        {"<String><![CDATA[]]>x</String>", true},
        {"<String a=\"line\nbreak\r\" >\r\n x\r\n</String>", true},
        {"<Object>text<Integer value=\"3\"/>more<Float value=\"1\"/></Object>", true},
        {"<a/>trailing words", true},
        {"<a></a >", true},
        {"<?xml version=\"1.0\" ?>\n<String>\xC3</String>", false},
        {"<String>&#x41<b/>;</String>", false},
        {"<String>x &#</String>", false},
        {"<String a=\"&#x\">x;</String>", false},
        {"leading words<a/>", false},
        {"<a/><b/>", false},
        {"<?xml version=\"1.0\" ?>\n<!-- before -->\n<!-- and -- more --> <a/><!-- after -->", true},
        {"<!-- before -->junk<a/>", false},
        {"<!-- before --><?xml version=\"1.0\" ?><a/>", false},
        {"<a/> <?pi > <b/> ?>", false},
        {"<a x='1' x='2'/>", false},
        {"<a><?pi x > y?></a>", false},
        {"<!DOCTYPE a><a/>", false},
        {"<:a/>", false},
        {"<?xml version=\"1.0\" ?>\n<\xEF\xBB\xBFTag/>", false},
        {"<a x=1/>", false},
        {"<Object a = 'x > y' >\n <String>a > b <!-- c > d --></String></Object\t>", true},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><Caf\xE9 \xE9t\xE9='\xE9'/>", true},
        {"<String><![CDATA[x]]>", false},
        {"<String>x</Strin>", false},
        {"<String>x</Stringy>", false},
        {"< a/>", false},
        {"<a>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const MapPointer fast = ReadFast(c.xml);
        EXPECT_EQ(fast != nullptr, c.answers);
        if (fast)
        {
            EXPECT_EQ(DumpMap(fast.get()), DumpMap(ReadWithTinyXml(c.xml).get()));
        }
    }

    // Every way TinyXML refuses a text, by the error it reports, and texts it reads without error
    // but without an element, which are no data map: the fast reader refuses each too. TinyXML
    // reports no other error for a text: a comment, CDATA section, declaration or unknown node
    // cut short fails its element's value inside an element and ends the document unnoticed
    // outside one (the remaining errors are a file's, or a tree's being built by hand).
    const int NoElement = TiXmlBase::TIXML_NO_ERROR;
    const struct
    {
        std::string xml;
        int error;
    } refused[] = {
        // Nothing but white space and marks, or a text before the first element; no element at
        // all, or none after a node cut short or a '<' that starts no name.
        {"", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {" \t\n", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"\xEF\xBB\xBF", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"leading words<a/>", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY},
        {"<!-- only a comment -->", NoElement},
        {"<?xml version=\"1.0\"?>", NoElement},
        {"<?xml version=\"1.0\"", NoElement},
        {"<!-- never closed<a/>", NoElement},
        {"<!DOCTYPE a><?pi?>", NoElement},
        {"< a/>", NoElement},
        {"<1/>", NoElement},
        {"</a>", NoElement},
        {"<", NoElement},
        // The text ends right after a tag's name.
        {"<a", TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME},
        {"<Object><a", TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME},
        {"<a/><b", TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME},
        // An attribute without '=', one whose name starts with no letter, a quote in or after a
        // value, the text's end after '='.
        {"<a x/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES},
        {"<a x y='1'/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES},
        {"<a x#'1'/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES},
        {"<a 1='x'/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES},
        {"<Object><a -x='1'/></Object>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES},
        {"<a x='1''/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES},
        {"<a x=1'/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES},
        {"<a x=", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES},
        // An attribute named twice, a value never closed or holding a broken character number or
        // a cut UTF-8 sequence, the text's end inside a start tag.
        {"<a x='1' x='2'/>", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT},
        {"<Object><a x='1' x='1'/></Object>", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT},
        {"<a x='1\"/>", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT},
        {"<a x=\"&#x41\"/>", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT},
        {"<a x='&#x4G;'/>", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT},
        {"<a x='&#65'/>", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT},
        {"<?xml version=\"1.0\"?><a x='\xC3", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT},
        {"<a x='1'", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT},
        // '/' not followed by '>'.
        {"<a/ >", TiXmlBase::TIXML_ERROR_PARSING_EMPTY},
        {"<a x='1'/", TiXmlBase::TIXML_ERROR_PARSING_EMPTY},
        {"<Object><a/ ></Object>", TiXmlBase::TIXML_ERROR_PARSING_EMPTY},
        // The text's end inside an element, in a text, after a '<', in a comment, CDATA section,
        // unknown node or processing instruction, or a child's own end; a broken character number
        // or a cut UTF-8 sequence in a text.
        {"<a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<String>text", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<String>text<", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<a><!-- never closed</a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<a><![CDATA[ never closed</a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<String><![CDATA[x]]>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<a><!DOCTYPE a</a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<a><?pi</a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<a><b/>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<a/><b>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<String>&#x41</String>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<a>&#x41</a>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<String>&#X41;</String>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<String>&#1a;</String>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<String>&#65</String>", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<a>&#", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        {"<?xml version=\"1.0\"?><String>\xE2\x82", TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE},
        // An end tag of another name or a longer one, one without its '>' or name, and a child
        // left open.
        {"<a></b>", TiXmlBase::TIXML_ERROR_READING_END_TAG},
        {"<a></ab>", TiXmlBase::TIXML_ERROR_READING_END_TAG},
        {"<String>x</string>", TiXmlBase::TIXML_ERROR_READING_END_TAG},
        {"<a></a x>", TiXmlBase::TIXML_ERROR_READING_END_TAG},
        {"<a></a", TiXmlBase::TIXML_ERROR_READING_END_TAG},
        {"<a></>", TiXmlBase::TIXML_ERROR_READING_END_TAG},
        {"<a><b></a>", TiXmlBase::TIXML_ERROR_READING_END_TAG},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(Escaped(c.xml));
        TiXmlDocument document;
        document.Parse(c.xml.c_str());
        EXPECT_EQ(document.ErrorId(), c.error);
        EXPECT_FALSE(ReadWithTinyXml(c.xml));
        EXPECT_FALSE(ReadFast(c.xml));
    }
}

// What a text must give: the fast reader's map, the very tree TinyXML builds; the refusal of
// TinyXML or of the check before it, which the fast reader shares; or a tree TinyXML builds that
// the fast reader leaves to it.
enum class Outcome
{
    SameTree,
    TinyXmlFails,
    LeftToTinyXml,
};

struct Case
{
    std::string xml;
    Outcome outcome;
};

// Each case against TinyXML run here: the outcome says whether TinyXML reads it and whether the
// fast reader answers, and where it answers its map must be TinyXML's to the last byte.
void ExpectOutcomes(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Escaped(c.xml));
        const MapPointer fast = ReadFast(c.xml);
        const MapPointer reference = ReadWithTinyXml(c.xml);
        EXPECT_EQ(reference != nullptr, c.outcome != Outcome::TinyXmlFails);
        EXPECT_EQ(fast != nullptr, c.outcome == Outcome::SameTree);
        if (fast)
        {
            EXPECT_EQ(DumpMap(fast.get()), DumpMap(reference.get()));
        }
    }
}

// A declaration without an encoding: TinyXML then reads the text as UTF-8.
const std::string Utf8 = "<?xml version=\"1.0\"?>";

// The first declaration chooses how TinyXML reads the rest, unless a byte-order mark has: a
// lone lead byte before '<' fails in UTF-8 and stays one character otherwise, and a character
// number is written as UTF-8 or as its low byte.
TEST(XmlFastReader, ChoosesTheEncodingAsTinyXmlDoes)
{
    const auto declared = [](const std::string& attributes)
    { return "<?xml version=\"1.0\" " + attributes + " ?>"; };
    const std::string lone = "<String>\xC3</String>";
    const std::string number = "<String>&#xE9;</String>";
    ExpectOutcomes({
        {declared("encoding=\"UTF-8\"") + lone, Outcome::TinyXmlFails},
        {declared("encoding=\"utf-8\"") + lone, Outcome::TinyXmlFails},
        {declared("encoding=\"UTF8\"") + lone, Outcome::TinyXmlFails},
        {declared("encoding=\"utf8\"") + lone, Outcome::TinyXmlFails},
        {declared("encoding=\"UTF8\"") + number, Outcome::SameTree},
        {declared("encoding=\"utf8\"") + number, Outcome::SameTree},
        {declared("encoding=''") + lone, Outcome::TinyXmlFails},
        {declared("") + number, Outcome::SameTree},
        {declared("encoding=\"Shift_JIS\"") + lone, Outcome::SameTree},
        {declared("encoding=\"Shift_JIS\"") + number, Outcome::SameTree},
        {declared("encoding=\"ISO-8859-1\" encoding=\"UTF-8\"") + lone, Outcome::TinyXmlFails},
        {declared("encoding=\"UTF-8\" encoding=\"ISO-8859-1\"") + lone, Outcome::SameTree},
        {declared("encoding=\"UTF-8\" encoding=\"ISO-8859-1\"") + number, Outcome::SameTree},
        {"\xEF\xBB\xBF" + declared("encoding=\"ISO-8859-1\"") + lone, Outcome::TinyXmlFails},
        {"\xEF\xBB\xBF" + declared("encoding=\"ISO-8859-1\"") + number, Outcome::SameTree},
        {"<?XML version=\"1.0\" encoding=\"latin1\"?>" + number, Outcome::SameTree},
        {Utf8 + "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + lone, Outcome::TinyXmlFails},
        {Utf8 + "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + number, Outcome::LeftToTinyXml},
    });
}

// In UTF-8 TinyXML steps over a byte-order mark and its two neighbours (EF BF BE, EF BF BF)
// wherever it skips white space: before the root, between attributes, around '=', in an end tag
// and before a text, but not inside a text or a value, nor right after a name, whose characters
// they are. Outside UTF-8 they are three characters like any other.
TEST(XmlFastReader, SkipsMarksWhereTinyXmlSkipsThem)
{
    for (const std::string mark : {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"})
    {
        SCOPED_TRACE(Escaped(mark));
        const std::string m = mark;
        ExpectOutcomes({
            {Utf8 + m + "<Object " + m + "a " + m + "=" + m + "'1'" + m + "b=" + m + "\"2\"" + m + "/>" + m,
             Outcome::SameTree},
            {Utf8 + "<Object" + m + "a='1'/>", Outcome::TinyXmlFails},
            {Utf8 + "<String>" + m + " x " + m + " y" + m + "</String" + m + ">", Outcome::SameTree},
            {Utf8 + "<Object><String>\n" + m + "<![CDATA[x]]></String" + m + m + " ></Object>",
             Outcome::SameTree},
            {Utf8 + "<String a='" + m + "'>" + m + "</String>", Outcome::SameTree},
            {"<Object " + m + "a='1'/>", Outcome::SameTree},
            {"<String>" + m + "x</String" + m + ">", Outcome::TinyXmlFails},
            {"<String>" + m + " x</String>", Outcome::SameTree},
            {Utf8 + "<" + m + "String/>", Outcome::LeftToTinyXml},
            {Utf8 + "<String></" + m + "String>", Outcome::TinyXmlFails},
        });
    }
}

// Character numbers as TinyXML takes them: digits read back from the ';' and summed in 32 bits a
// place, the total written as UTF-8 up to 0x1FFFFF and dropped above it, or as its low byte
// outside UTF-8; "&#;" and "&#x;" are zero. A named entity without its ';' is no entity.
TEST(XmlFastReader, ReadsCharacterNumbersAsTinyXmlDoes)
{
    const std::string numbers = "&#x10FFFF;&#x110000;&#x1FFFFF;&#x200000;&#2097151;&#2097152;&#xFFFFFFFF;"
                                "&#4294967361;&#x100000041;&#99999999999;&#18446744073709551681;";
    ExpectOutcomes({
        {"<String>&#0;x&#;y&#x;z</String>", Outcome::SameTree},
        {Utf8 + "<String>&#0;x&#;y&#x;z</String>", Outcome::SameTree},
        {Utf8 + "<String>" + numbers + "</String>", Outcome::SameTree},
        {"<String>" + numbers + "</String>", Outcome::SameTree},
        {Utf8 + "<Object name='n&#0;m' a=\"" + numbers + "&#0;\" b='&#x;&#;'/>", Outcome::SameTree},
        {"<Object a=\"" + numbers + "&#0;\" b='&#x;&#;'/>", Outcome::SameTree},
        {"<String>&#X41;</String>", Outcome::TinyXmlFails},
        {"<String>&#x4G;</String>", Outcome::TinyXmlFails},
        {"<String>&#x41</String>", Outcome::TinyXmlFails},
        {"<String>&amp x &lt &amp;amp</String>", Outcome::SameTree},
        {"<Object a='&amp' b='&quot&apos;'/>", Outcome::SameTree},
    });
}

// CDATA keeps markup and entities as they stand and ends at the first "]]>"; a comment ends at
// the first "-->" after its "<!--".
TEST(XmlFastReader, ReadsCDataAndCommentsAsTinyXmlDoes)
{
    ExpectOutcomes({
        {"<String><![CDATA[<a href=\"x\">&amp;</a> <!-- c --> ]]></String>", Outcome::SameTree},
        {"<String><![CDATA[x]]]]></String>", Outcome::SameTree},
        {"<String><![CDATA[]]]></String>", Outcome::SameTree},
        {"<String><![CDATA[x]]>y]]></String>", Outcome::SameTree},
        {"<Object><![CDATA[x]]><Integer value=\"1\"/></Object>", Outcome::SameTree},
        {"<String><!---->x</String>", Outcome::SameTree},
        {"<String><!--->x--></String>", Outcome::SameTree},
        {"<!---->\n<!--->-->\n<a/>", Outcome::SameTree},
        {"<String><!--->x</String>", Outcome::TinyXmlFails},
        {"<a/><!-- never closed", Outcome::LeftToTinyXml},
        {"<String><a/>x</String>", Outcome::SameTree},
        {"<String>x<a/>y</String>", Outcome::SameTree},
    });
}

// Bytes at the edges of TinyXML's classes: form feed is white space and a no-break space is
// not; invalid lead bytes are one character each; a UTF-8 sequence takes its bytes whatever
// they are, a closing quote or '<' included; a zero byte ends the text, and no byte after it is
// read, even where a sequence was cut by it.
TEST(XmlFastReader, ReadsBytesAsTinyXmlDoes)
{
    ExpectOutcomes({
        {"<Object\fa\f=\f'1'\f>\f<String>\fx\f\fy\f</String\f>\f</Object>", Outcome::SameTree},
        {"<String>\xA0x\xA0 \xA0</String>", Outcome::SameTree},
        {Utf8 + "<String>\xC2\xA0x\xC2\xA0 \xA0</String>", Outcome::SameTree},
        {"<Object \xA0='\xA0'/>", Outcome::SameTree},
        {Utf8 + "<String>\xC0\xC1\xF5\xF8\xFF\x80\xBF x</String>", Outcome::SameTree},
        {Utf8 + "<\xC0\xF8 \xFF='\xF5\x80'/>", Outcome::SameTree},
        {Utf8 + "<String>\xF4</String>", Outcome::TinyXmlFails},
        {Utf8 + "<Object a=\"\xC3\" b=\"/>", Outcome::SameTree},
        {Utf8 + "<Object a=\"\xE2\x82\" b=\"/>", Outcome::SameTree},
        {Utf8 + "<Object a=\"\xC3\"/>", Outcome::TinyXmlFails},
        {"<Object a=\"\xC3\" b=\"/>", Outcome::TinyXmlFails},
        {"<String>a\0b</String>"s, Outcome::TinyXmlFails},
        {"<Object a=\"x\0y\"/>"s, Outcome::TinyXmlFails},
        {"<a/>\0<b/>"s, Outcome::SameTree},
        {Utf8 + "<String>\xC3\0</String>"s, Outcome::TinyXmlFails},
        {Utf8 + "<String>\xE2\x82\0</String>"s, Outcome::TinyXmlFails},
        {Utf8 + "<Object a=\"\xF0\x9F\0x\"/>"s, Outcome::TinyXmlFails},
        {Utf8 + "<String>x</String>\xF0\0\0\0<b/>"s, Outcome::SameTree},
    });
}

// Every prefix of a document rich in what the reader treats apart, read from a block that ends
// with it: the fast reader refuses or gives TinyXML's tree, and gives the same answer when the
// rest of the document follows a zero byte.
TEST(XmlFastReader, ReadsEveryPrefixOfADocumentAsTinyXmlDoes)
{
    const std::string document =
        Utf8 + "\n<!-- \xE2\x82\xAC -->\n"
               "<Object name=\"r&amp;d\" a='&#x263A;&#x1F600;&#0;'>\n"
               "  <String name=\"s\">  caf\xC3\xA9 \xE2\x82\xAC &lt;&#65;&#0; \xF0\x9F\x98\x80</String>\n"
               "  <String><![CDATA[<raw> ]] ]]></String>\n"
               "  <Integer name=\"i\" value=\"-12\"/>\n"
               "  <Float value='1.5' \xEF\xBF\xBE/>\n"
               "  <Array name='v'><Float value=\"1\"/><Float value=\"2\"/></Array\xEF\xBB\xBF >\n"
               "</Object>\n";
    EXPECT_TRUE(ReadFast(document));
    for (size_t length = 0; length <= document.size(); ++length)
    {
        SCOPED_TRACE(length);
        const std::string prefix = document.substr(0, length);
        const MapPointer fast = ReadFast(prefix);
        if (fast)
        {
            EXPECT_EQ(DumpMap(fast.get()), DumpMap(ReadWithTinyXml(prefix).get()));
        }
        EXPECT_EQ(DumpMap(ReadFast(prefix + '\0' + document.substr(length)).get()), DumpMap(fast.get()));
    }
}

// The data-map fuzz target's own seeds start its regression run on both of the reader's ways:
// some the fast reader answers, with TinyXML's tree, and some it leaves to TinyXML.
TEST(XmlFastReader, TheFuzzSeedsReachBothWaysOfReading)
{
    int answered = 0;
    int left = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TARVIC_SOURCE_DIR) / "fuzz/seeds/fuzz_data_map"))
    {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = ReadFile(entry.path());
        const MapPointer fast = ReadFast(bytes);
        if (!fast)
        {
            ++left;
            continue;
        }
        ++answered;
        EXPECT_EQ(DumpMap(fast.get()), DumpMap(ReadWithTinyXml(bytes).get()));
    }
    EXPECT_GT(answered, 0);
    EXPECT_GT(left, 0);
}

// An attribute named twice is found among many as among few: such a text goes to TinyXML.
TEST(XmlFastReader, LeavesAnAttributeNamedTwiceAmongMany)
{
    for (int count : {3, 9, 40})
    {
        std::string element = "<a";
        for (int i = 0; i < count; ++i)
            element += " a" + std::to_string(i) + "=\"1\"";
        SCOPED_TRACE(count);
        EXPECT_TRUE(ReadFast(element + "/>"));
        EXPECT_FALSE(ReadFast(element + " a" + std::to_string(count / 2) + "=\"2\"/>"));
        EXPECT_FALSE(ReadFast(element + " a0=\"2\"/>"));
    }
}

// Texts over the limits are left to TinyXML's way, which refuses them with its reports; texts at
// the limits are read, by either way to the same tree.
TEST(XmlFastReader, LeavesTextsOverTheLimits)
{
    std::string deep;
    for (int i = 0; i <= HexialDataMap::MaxXmlDepth; ++i)
        deep = "<a>" + deep + "</a>";
    std::string wide = "<a";
    for (int i = 0; i < HexialDataMap::MaxXmlAttributes; ++i)
        wide += " a" + std::to_string(i) + "=\"1\"";
    ExpectOutcomes({
        {deep, Outcome::TinyXmlFails},
        {deep.substr(3, deep.size() - 7), Outcome::SameTree},
        {wide + " b=\"1\"/>", Outcome::TinyXmlFails},
        {wide + "/>", Outcome::SameTree},
    });
}

} // namespace

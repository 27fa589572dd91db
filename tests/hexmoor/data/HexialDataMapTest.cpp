/*
 * Takes XML through HexialDataMap in both directions and compares the resulting trees, the written
 * text and the reported errors. Text in memory goes through Parse and WriteToText, while the file
 * tests load and save relative names inside a TempFolder. DumpMap turns a tree into text with
 * kinds, type names, names, raw bits and strings, so two maps are equal when their dumps are.
 * Where a report is checked, a GlobalLogger is set up first and standard error is captured around
 * the call. The nesting check is measured against the tree that TinyXML itself builds from the
 * same text.
 */
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlNestingCheck.h"
#include "tests/hexmoor/FileSizeLimit.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/hexmoor/TreeDump.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <tinyxml.h>

namespace
{

using Hx::HexialDataMap;
using Hx::HexialValue;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
namespace fs = std::filesystem;

using MapPointer = std::unique_ptr<HexialDataMap>;

// Takes ownership of the raw pointer that the parser returns; a refused text gives an empty
// pointer, so callers test it before use. The text goes in as a C string and therefore ends at its
// first zero byte.
MapPointer Parse(const std::string& text)
{
    return MapPointer(HexialDataMap::parseXmlFromBuffer(text.c_str()));
}

std::string Fixture(const char* name)
{
    return std::string(TARVIC_TEST_DATA) + "/xml/" + name;
}

// The XML text of a map as writeXml gives it, and the map that text reads back as.
std::string WriteToText(const HexialDataMap* map)
{
    FILE* file = std::tmpfile();
    HexialDataMap::writeXml(map, file);
    // A stream that was just written must be repositioned before it may be read, and the read has
    // to start at the first byte.
    std::rewind(file);
    std::string text;
    char block[4096];
    size_t got;
    // Appending by the count read, not as a C string, keeps zero bytes in the result, should the
    // writer have put any there.
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    std::fclose(file);
    return text;
}

TEST(HexialDataMapXml, WritesTheDocumentedExample)
{
    HexialDataMap map;
    HexialValue* root = map.getRoot();
    root->setTypeName("Object");
    // The value starts without a kind and gets it from the assign call. An attribute has no tag of
    // its own, hence the null type name.
    root->appendAttribute(Hx::HexialNull)->assignInteger(1, "version", nullptr);
    root->appendChild(Hx::HexialNull)->assignInteger(3, "count", "Integer");
    root->appendChild(Hx::HexialNull)->assignFloat(2.5f, "speed", "Float");
    root->appendChild(Hx::HexialNull)->assignBoolean(true, "enabled", "Boolean");
    root->appendChild(Hx::HexialNull)->assignString(std::string("Hello"), "title", "String");
    HexialValue* position = root->appendChild(Hx::HexialArray);
    position->setName("position");
    // The type name, not the kind, becomes the tag: this array is written as <Vector3>. Without a
    // type name it would not be written at all, as UntaggedValueEndsItsList shows.
    position->storeTypeName("Vector3");
    for (float f : {1.0f, 2.0f, 3.0f})
        position->appendChild(Hx::HexialNull)->assignFloat(f, nullptr, "Float");

    // Floats are printed with six decimals, a Boolean as a number, and a String as element text
    // instead of a value attribute. The empty line at the end belongs to the format, as the
    // comparison is exact.
    const std::string expected = "<?xml version=\"1.0\" ?>\n"
                                 "<Object version=\"1\" >\n"
                                 "  <Integer name=\"count\" value=\"3\" />\n"
                                 "  <Float name=\"speed\" value=\"2.500000\" />\n"
                                 "  <Boolean name=\"enabled\" value=\"1\" />\n"
                                 "  <String name=\"title\" >Hello</String>\n"
                                 "  <Vector3 name=\"position\" >\n"
                                 "    <Float value=\"1.000000\" />\n"
                                 "    <Float value=\"2.000000\" />\n"
                                 "    <Float value=\"3.000000\" />\n"
                                 "  </Vector3>\n"
                                 "</Object>\n"
                                 "\n";
    EXPECT_EQ(WriteToText(&map), expected);
    // Read back, Vector3 is an Object, which prints the same.
    const MapPointer again = Parse(expected);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getRoot()->findChild("position")->getKind(), Hx::HexialObject);
    EXPECT_EQ(WriteToText(again.get()), expected);
}

TEST(HexialDataMapXml, ReadingRules)
{
    // The bits are the raw 32-bit value in hexadecimal: -1.5 read as an Integer is cut to -1,
    // which is ffffffff, and 0.1 as a Float is 3dcccccd. Child elements win over a value: the
    // Integer with a Float inside becomes kind 2 and its 3 is dropped. Blanks in plain element
    // text are trimmed and runs of them joined, so the writer has to protect blanks that matter.
    const struct
    {
        const char* xml;
        const char* dump;
    } cases[] = {
        {"<Boolean value=\"true\" />", "kind 1 <Boolean> name [(Unnamed)] bits 00000000 text []\n"},
        {"<Boolean value=\"2\" />", "kind 1 <Boolean> name [(Unnamed)] bits 00000002 text []\n"},
        {"<Integer name=\"x\" />", "kind 6 <Integer> name [x] bits 00000000 text []\n"},
        {"<Integer value=\" -1.5\" />", "kind 6 <Integer> name [(Unnamed)] bits ffffffff text []\n"},
        {"<Integer value=\"4294967295\" />", "kind 6 <Integer> name [(Unnamed)] bits ffffffff text []\n"},
        {"<Float value=\"0.100000\" />", "kind 7 <Float> name [(Unnamed)] bits 3dcccccd text []\n"},
        {"<Float value=\"nan\" />", "kind 7 <Float> name [(Unnamed)] bits 00000000 text []\n"},
        {"<String name=\"t\">  two   words </String>",
         "kind 4 <String> name [t] bits 00000000 text [two words]\n"},
        {"<String name=\"e\" />", "kind 4 <String> name [e] bits 00000000 text []\n"},
        {"<Array />", "kind 2 <Array> name [(Unnamed)] bits 00000000 text []\n"},
        {"<Null value=\"5\" />", "kind 0 <Null> name [(Unnamed)] bits 00000000 text []\n"},
        {"<Integer value=\"3\"><Float value=\"1\" /></Integer>",
         "kind 2 <Integer> name [(Unnamed)] bits 00000000 text []\n"
         "  kind 7 <Float> name [(Unnamed)] bits 3f800000 text []\n"},
        {"<Object speed=\"1.500000\" half=\".5\" mode=\"fast\" count=\"12abc\" level=\"3\" />",
         "kind 2 <Object> name [(Unnamed)] bits 00000000 text []\n"
         "  @ kind 7 <> name [speed] bits 3fc00000 text [1.500000]\n"
         "  @ kind 7 <> name [half] bits 3f000000 text [.5]\n"
         "  @ kind 4 <> name [mode] bits 00000000 text [fast]\n"
         "  @ kind 6 <> name [count] bits 0000000c text [12abc]\n"
         "  @ kind 6 <> name [level] bits 00000003 text [3]\n"},
    };
    for (const auto& c : cases)
    {
        const MapPointer map = Parse(c.xml);
        ASSERT_TRUE(map) << c.xml;
        EXPECT_EQ(DumpMap(map.get()), c.dump) << c.xml;
    }
}

// The kind each attribute text reads as, and what an int and a float read of it give: a
// number read in the other kind is converted, never reinterpreted.
TEST(HexialDataMapXml, AttributeTextsReadAsTheirKindAndConvert)
{
    // A decimal point or an exponent makes a Float, but not if other characters follow: "1.5abc"
    // is an Integer that stops at the point and gives 1. "4294967295" wraps to the int -1, and the
    // float read then converts that int, giving -1.0 and not 4294967296.0. Text without a leading
    // number is a String and reads as 0 in both kinds, still with success.
    const struct
    {
        const char* text;
        int kind;
        int asInt;
        float asFloat;
    } cases[] = {
        {"2", Hx::HexialInteger, 2, 2.0f},       {"2.0", Hx::HexialFloat, 2, 2.0f},
        {"1.500000", Hx::HexialFloat, 1, 1.5f},  {"-2.5", Hx::HexialFloat, -2, -2.5f},
        {"1e3", Hx::HexialFloat, 1000, 1000.0f}, {".5", Hx::HexialFloat, 0, 0.5f},
        {" 7 ", Hx::HexialInteger, 7, 7.0f},     {"12abc", Hx::HexialInteger, 12, 12.0f},
        {"1.5abc", Hx::HexialInteger, 1, 1.0f},  {"4294967295", Hx::HexialInteger, -1, -1.0f},
        {"fast", Hx::HexialString, 0, 0.0f},     {"", Hx::HexialString, 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        const std::string xml = std::string("<Object x=\"") + c.text + "\" />";
        const MapPointer map = Parse(xml.c_str());
        ASSERT_TRUE(map) << xml;
        const HexialValue* root = map->getRoot();
        ASSERT_NE(root->findAttribute("x"), nullptr) << xml;
        EXPECT_EQ(root->findAttribute("x")->getKind(), c.kind) << xml;
        // The start value 99 is not among the expected results, so a read that returned true
        // without storing anything would be noticed.
        int asInt = 99;
        float asFloat = 99.0f;
        EXPECT_TRUE(HexialValue::getAttribute(root, "x", asInt));
        EXPECT_TRUE(HexialValue::getAttribute(root, "x", asFloat));
        EXPECT_EQ(asInt, c.asInt) << xml;
        EXPECT_EQ(asFloat, c.asFloat) << xml;
    }
}

TEST(HexialDataMapXml, NumbersWrittenAndReadBack)
{
    const MapPointer map =
        Parse("<Object><Boolean name=\"b\" value=\"2\" /><Integer name=\"u\" value=\"-1\" />"
              "<Float name=\"f\" value=\"0.1\" /></Object>");
    ASSERT_TRUE(map);
    const std::string text = WriteToText(map.get());
    // A Boolean keeps its number: 2 is neither turned into 1 nor into a word.
    EXPECT_NE(text.find("<Boolean name=\"b\" value=\"2\" />"), std::string::npos);
    EXPECT_NE(text.find("<Integer name=\"u\" value=\"-1\" />"), std::string::npos);
    EXPECT_NE(text.find("<Float name=\"f\" value=\"0.100000\" />"), std::string::npos);
    unsigned u = 0;
    // The parsed map is a temporary that lives until the end of this statement, long enough for
    // the number to be copied into u; a pointer into the map must not be kept. The search starts
    // at the first child, "b", and goes on along its siblings to "u". The stored -1 read as
    // unsigned is 2^32 - 1.
    HexialValue::getNamed(Parse(text)->getRoot()->getFirstChild(), "u", u);
    EXPECT_EQ(u, 4294967295u);
}

TEST(HexialDataMapXml, UntaggedValueEndsItsList)
{
    HexialDataMap map;
    HexialValue* root = map.getRoot();
    root->setTypeName("Object");
    root->appendChildOfType("Integer")->setName("kept");
    // This value has a kind but no type name, so there is no tag to write it with. The writer
    // stops there, and the tagged "after" behind it is left out as well.
    root->appendChild(Hx::HexialInteger)->setName("untagged");
    root->appendChildOfType("Integer")->setName("after");
    EXPECT_EQ(PrintTree(root), "<Object >\n  <Integer name=\"kept\" value=\"0\" />\n</Object>\n");
}

TEST(HexialDataMapXml, SeveralTopLevelElementsAreSeveralRoots)
{
    const MapPointer map = Parse("<A /><B><C /></B>\n<D/>");
    ASSERT_TRUE(map);
    std::string roots;
    // Further top-level elements hang on the first as siblings, so code that looks at getRoot()
    // alone sees just A. C is a child of B and does not turn up in this walk.
    for (const HexialValue* value = map->getRoot(); value; value = value->getNext())
        roots += value->getTypeName();
    EXPECT_EQ(roots, "ABD");
}

// Names and texts that players type or peers send must come back exactly as they were.
TEST(HexialDataMapXml, EveryTextReadsBackAsWritten)
{
    // Some literals are split because a hex escape takes in every hex digit that follows: without
    // the break, the "c" of "ck" and the "a" of "after" would become part of the byte before them.
    // The text with a zero byte needs its length, 3 + 1 + 6 = 10, or it would end at "nul".
    const std::string texts[] = {
        "Tom & Jerry <3 \"fast\" > slow",
        " Windowed",
        "trailing ",
        "two  blanks",
        "   ",
        "tab\there\nnew line\r\nand CRLF",
        "Zur\xC3\xBC"
        "ck \xE2\x82\xAC \xF0\x9F\x9A\x97",
        "&amp; stays &amp;",
        "]]> <![CDATA[ x ]]>",
        "\xEF\xBB\xBF"
        "after a byte-order mark",
        std::string("nul\0inside", 10),
        "'single' quotes",
    };
    Debug::GlobalLogger logger;
    TempFolder folder;
    for (const std::string& text : texts)
    {
        HexialDataMap map;
        HexialValue* root = map.getRoot();
        root->setTypeName("PlayerData");
        // The same text serves as value and as name. The value is a std::string and keeps a zero
        // byte, but the name is passed as a C string and ends there, which is why the name is
        // compared with text.c_str() below.
        root->appendChild(Hx::HexialNull)->assignString(text, text.c_str(), "String");
        HexialValue* attribute = root->appendAttribute(Hx::HexialString);
        attribute->setName("title");
        attribute->setString(text);

        // A save returns 0 when it fails, so the read that follows cannot pick up the file of the
        // previous text unnoticed.
        ASSERT_GT(HexialDataMap::saveToFile("save.xml", &map), 0);
        const MapPointer loaded(HexialDataMap::createFromFile("save.xml"));
        ASSERT_TRUE(loaded) << ReadFile("save.xml");
        const HexialValue* value = loaded->getRoot()->getFirstChild();
        EXPECT_EQ(value->getText(), text) << ReadFile("save.xml");
        EXPECT_EQ(value->getName(), std::string(text.c_str())) << ReadFile("save.xml");
        std::string title;
        HexialValue::getAttribute(loaded->getRoot(), "title", title);
        EXPECT_EQ(title, text) << ReadFile("save.xml");
    }
}

TEST(HexialDataMapXml, ReservedCharactersRoundTripThroughASave)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    const MapPointer original(HexialDataMap::createFromFile(Fixture("reserved_characters.xml").c_str()));
    ASSERT_TRUE(original);
    const HexialValue* player = original->getRoot()->getFirstChild();
    // The literal texts are checked before the round trip: comparing the two dumps alone would
    // also succeed if both reads lost the same characters.
    EXPECT_EQ(player->getName(), "Player & Co <\"Ace\">");
    EXPECT_EQ(player->getText(), "Tom & Jerry <3 \"fast\" > slow");
    EXPECT_EQ(player->getNext()->getText(), " Windowed");
    EXPECT_EQ(player->getNext()->getNext()->getText(), "   ");

    ASSERT_GT(HexialDataMap::saveToFile("userdata.xml", original.get()), 0);
    const MapPointer saved(HexialDataMap::createFromFile("userdata.xml"));
    ASSERT_TRUE(saved) << ReadFile("userdata.xml");
    EXPECT_EQ(DumpMap(saved.get()), DumpMap(original.get()));
}

// A lead byte whose UTF-8 sequence the text cuts off cannot be written as it is; it is
// written as the Latin-1 letter of that byte, and the file stays readable.
TEST(HexialDataMapXml, CutOffUtf8SequenceStaysReadable)
{
    HexialDataMap map;
    map.getRoot()->assignString(std::string("Jos\xC3"), "name\xE9", "String");
    const MapPointer loaded = Parse(WriteToText(&map));
    ASSERT_TRUE(loaded);
    // The lone byte C3 is taken as the letter U+00C3, which is C3 83 in UTF-8. In the same way E9,
    // which would begin a three-byte sequence, becomes U+00E9, written C3 A9.
    EXPECT_EQ(loaded->getRoot()->getText(), "Jos\xC3\x83");
    EXPECT_EQ(loaded->getRoot()->getName(), "name\xC3\xA9");
}

TEST(HexialDataMapXml, NamesAndAttributesXmlCannotHoldAreChangedAndReported)
{
    Debug::GlobalLogger logger;
    HexialDataMap map;
    HexialValue* root = map.getRoot();
    root->setTypeName("My Thing<");
    // The attribute "name" is where an element keeps its own name, so an attribute that is itself
    // called "name" is left out of the output.
    root->appendAttribute(Hx::HexialInteger)->setName("name");
    root->appendAttribute(Hx::HexialInteger)->setName("count");
    root->appendAttribute(Hx::HexialInteger)->setName("count");
    root->appendAttribute(Hx::HexialInteger)->setName("bad key");
    // TinyXML would take a leading byte-order mark off the name.
    root->appendChildOfType("\xEF\xBB\xBFTag");
    CaptureStderr();
    const std::string text = WriteToText(&map);
    const std::string report = GetCapturedStderr();
    // The five changes are: the blank and the "<" in the root's tag, counted together, become
    // underscores; the attribute "name" is dropped; the second "count" is dropped, since XML
    // allows a name once per element; "bad key" gets an underscore; and the first byte of the
    // child's tag is replaced, which is enough to break up the byte-order mark.
    EXPECT_EQ(text, "<?xml version=\"1.0\" ?>\n<My_Thing_ count=\"0\" bad_key=\"0\" >\n  <_\xBB\xBFTag >\n  "
                    "</_\xBB\xBFTag>\n</My_Thing_>\n\n");
    EXPECT_TRUE(Parse(text));
    EXPECT_NE(report.find("5 name(s) or attribute(s)"), std::string::npos) << report;
}

TEST(HexialDataMapFile, ParseErrorsReportPlaceAndExcerptOnly)
{
    Debug::GlobalLogger logger;
    const struct
    {
        const char* fixture;
        const char* where;
    } cases[] = {
        {"unclosed_tag.xml", "(row 9, column 3) as: Error reading end tag.\n    near:   </GameObjects>"},
        {"truncated.xml", "(row "},
    };
    for (const auto& c : cases)
    {
        CaptureStderr();
        const MapPointer map(HexialDataMap::createFromFile(Fixture(c.fixture).c_str()));
        const std::string report = GetCapturedStderr();
        EXPECT_FALSE(map) << c.fixture;
        // The logger puts the level in front of the text, so this finds a warning of level 3.
        EXPECT_NE(report.find("3>"), std::string::npos) << report;
        EXPECT_NE(report.find("encountered an error while parsing XML data from"), std::string::npos)
            << report;
        EXPECT_NE(report.find(c.where), std::string::npos) << report;
        EXPECT_NE(report.find("near: "), std::string::npos) << report;
        // The report may quote just a short piece of the file around the error. This sentence must
        // not get into it, and the limit of 600 bytes catches an excerpt that runs on.
        EXPECT_EQ(report.find("this text stays out of the log"), std::string::npos) << report;
        EXPECT_LT(report.size(), 600u) << report;
    }
}

TEST(HexialDataMapFile, DeepNestingIsRefusedBeforeParsing)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    // 100,000 elements nested one in the next, one tag a line: far deeper than a recursive
    // parser's stack can follow.
    std::string nested = "<?xml version=\"1.0\" ?>\n";
    for (int i = 0; i < 100000; ++i)
        nested += "<e>\n";
    for (int i = 0; i < 100000; ++i)
        nested += "</e>\n";
    folder.Write("nested.xml", nested);
    CaptureStderr();
    const MapPointer map(HexialDataMap::createFromFile("nested.xml"));
    const std::string report = GetCapturedStderr();
    EXPECT_FALSE(map);
    // The header is row 1 and element n stands in row n + 1, so the first element beyond the
    // limit, number 257, is in row 258.
    EXPECT_NE(report.find("nest deeper than 256 at (row 258, column 1)"), std::string::npos) << report;

    // The text keeps one <a> unclosed: the loop adds MaxXmlDepth - 1 complete pairs around it.
    // With one closing tag more it is exactly as deep as allowed, and with another pair around
    // that it is one level too deep.
    std::string deepest = "<a>";
    for (int i = 1; i < HexialDataMap::MaxXmlDepth; ++i)
        deepest = "<a>" + deepest + "</a>";
    EXPECT_TRUE(Parse(deepest + "</a>"));
    EXPECT_FALSE(Parse("<a>" + deepest + "</a></a>"));
}

TEST(HexialDataMapFile, TooManyAttributesAreRefused)
{
    Debug::GlobalLogger logger;
    std::string element = "<Object ";
    // Counting up to and including the limit gives one attribute more than is allowed. Each has a
    // different name, so repeated names cannot be the reason for the refusal.
    for (int i = 0; i <= HexialDataMap::MaxXmlAttributes; ++i)
        element += "a" + std::to_string(i) + "=\"1\" ";
    CaptureStderr();
    EXPECT_FALSE(Parse(element + "/>"));
    EXPECT_NE(GetCapturedStderr().find("more attributes than 1024"), std::string::npos);
}

TEST(HexialDataMapFile, MissingAndOddInput)
{
    Debug::GlobalLogger logger;
    CaptureStderr();
    EXPECT_EQ(HexialDataMap::createFromFile(nullptr), nullptr);
    EXPECT_EQ(HexialDataMap::createFromFile("no/such/file.xml"), nullptr);
    EXPECT_EQ(HexialDataMap::parseXmlFromBuffer(nullptr), nullptr);
    EXPECT_FALSE(Parse(""));
    EXPECT_FALSE(Parse("<?xml version=\"1.0\" ?>\n<!-- only a comment -->"));
    const std::string report = GetCapturedStderr();
    EXPECT_NE(report.find("given a NULLfilename.  Have a NULL pointer back :)"), std::string::npos);
    EXPECT_NE(report.find("didn't have a root element.  Weird."), std::string::npos);
    // A file that does not exist gives a null pointer without being named in the log, unlike a
    // null file name or a text without a root element, which are both reported.
    EXPECT_EQ(report.find("no/such/file.xml"), std::string::npos);
}

// A source that opens but fails as it is read (a folder here; a disk error alike) is refused
// for what it is, not taken for the empty text the failed read left.
TEST(HexialDataMapFile, AReadThatFailsIsRefusedAndReportedOnce)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    std::filesystem::create_directory("folder.xml");
    CaptureStderr();
    EXPECT_EQ(HexialDataMap::createFromFile("folder.xml"), nullptr);
    const std::string report = GetCapturedStderr();
    // On Linux a folder can be opened for reading and fails at the first read; the end of the
    // message is the system's own text for that error.
    EXPECT_NE(report.find("could not read XML data from \"folder.xml\": Is a directory"), std::string::npos) << report;
    EXPECT_EQ(report.find("root element"), std::string::npos) << report;
    // The first and the last place of the name are the same, so it occurs once; the check for the
    // message above has already ruled out that it is missing.
    EXPECT_EQ(report.find("folder.xml"), report.rfind("folder.xml")) << "reported once: " << report;
}

TEST(HexialDataMapFile, LineEndsAndByteOrderMark)
{
    TempFolder folder;
    const std::string lines[] = {"<Object>", "  <String name=\"a\" >x</String>", "  <Integer value=\"4\" />",
                                 "</Object>"};
    std::string lf, crlf, bare;
    for (const std::string& line : lines)
    {
        lf += line + "\n";
        crlf += line + "\r\n";
        bare += line;
    }
    folder.Write("lf.xml", lf);
    folder.Write("crlf.xml", crlf);
    // The mark is put before the text with CRLF line ends, so this file tests both at once. The
    // bare file has no line breaks between its elements, which must not change the tree either.
    folder.Write("bom.xml", "\xEF\xBB\xBF" + crlf);
    folder.Write("bare.xml", bare);
    const MapPointer reference(HexialDataMap::createFromFile("lf.xml"));
    ASSERT_TRUE(reference);
    for (const char* name : {"crlf.xml", "bom.xml", "bare.xml"})
    {
        const MapPointer map(HexialDataMap::createFromFile(name));
        ASSERT_TRUE(map) << name;
        EXPECT_EQ(DumpMap(map.get()), DumpMap(reference.get())) << name;
    }
}

// A file whose size is not known before it is read, such as a pipe, is read whole, however
// long it is.
TEST(HexialDataMapFile, PipeOfUnknownLengthReadsWhole)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo("pipe.xml", 0600), 0);
    std::string text = "<Object>\r\n";
    constexpr int Count = 20000;
    for (int i = 0; i < Count; ++i)
        text += "  <Integer name=\"n" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\" />\r\n";
    text += "</Object>\r\n";
    // A pipe on Linux holds 65536 bytes by default, so the text cannot fit in at once and the
    // reader has to come back for more. The check stands before the thread starts, because a
    // failed ASSERT leaves the function, and destroying a thread that was not joined ends the
    // program.
    ASSERT_GT(text.size(), 4u * 65536);
    // Opening a pipe waits for the other end, and a full pipe blocks its writer, so writing and
    // reading on one thread would never finish.
    std::thread writer(
        [&text]
        {
            std::ofstream pipe("pipe.xml", std::ios::binary);
            pipe << text;
        });
    const MapPointer map(HexialDataMap::createFromFile("pipe.xml"));
    // Joined before the next ASSERT for the same reason: an early return must not meet a running
    // thread.
    writer.join();
    ASSERT_TRUE(map);
    int count = 0;
    int last = -1;
    for (const HexialValue* value = map->getRoot()->getFirstChild(); value; value = value->getNext())
    {
        // Names that count up without a gap show that no element was lost or doubled where one
        // read ends and the next begins.
        EXPECT_EQ(value->getName(), "n" + std::to_string(count));
        last = value->getInteger();
        ++count;
    }
    EXPECT_EQ(count, Count);
    EXPECT_EQ(last, Count - 1);
}

// Counts elements alone, so the document node adds nothing and a node without child elements gives
// 0. For <a><b/></a> the call on the document gives 1 + (1 + 0) = 2. It recurses once per level
// and suits texts of modest depth.
int MaxElementDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
        deepest = std::max(deepest, 1 + MaxElementDepth(child));
    return deepest;
}

// Walks the content folder with all its subfolders. The extension is compared exactly, so a file
// ending in ".XML" is passed over, and a missing folder throws. The order of the files is not
// defined, so nothing may depend on it.
std::vector<fs::path> ContentXmlFiles()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TARVIC_SOURCE_DIR) / "content"))
        if (entry.is_regular_file() && entry.path().extension() == ".xml")
            files.push_back(entry.path());
    return files;
}

// Every data file we ship reads, writes and reads again to the same tree; and the nesting
// check measures exactly the depth that TinyXML builds.
TEST(HexialDataMapFile, EveryContentFileRoundTrips)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    const std::vector<fs::path> files = ContentXmlFiles();
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(files.empty());
    for (const fs::path& path : files)
    {
        SCOPED_TRACE(path.string());
        const MapPointer first(HexialDataMap::createFromFile(path.c_str()));
        ASSERT_TRUE(first);
        ASSERT_GT(HexialDataMap::saveToFile("copy.xml", first.get()), 0);
        const MapPointer second(HexialDataMap::createFromFile("copy.xml"));
        ASSERT_TRUE(second) << ReadFile("copy.xml");
        EXPECT_EQ(DumpMap(second.get()), DumpMap(first.get()));

        // The four zero bytes do not change the text as a C string, which ends at the first of
        // them; they add readable bytes behind its end.
        const std::string text = ReadFile(path) + std::string(4, '\0');
        Hx::XmlNestingCheck check;
        check.Run(text.c_str(), 1000, 1000);
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error());
        EXPECT_EQ(check.GetMaxDepth(), MaxElementDepth(&document));
    }
}

TEST(HexialDataMapFile, NestingCheckFollowsTinyXml)
{
    // In most of these texts some "<" does not open an element, as in attribute values, comments,
    // CDATA and a DOCTYPE, and a check that counted them would measure too much depth. The byte C3
    // is a whole letter in ISO-8859-1 but starts a two-byte sequence in UTF-8, so the encoding
    // decides whether the "<" after it is still seen as a tag.
    const char* texts[] = {
        "<a><b><c/></b></a>",
        "<a x='<b>' y=\"</a>\"><b/></a>",
        "<a><!-- <b><c><d> --><![CDATA[<b><c>]]><b/></a>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?><a>\xC3<b><c/></b></a>",
        "<?xml version=\"1.0\" ?><a>\xC3<b><c/></b></a>",
        "<a>&#xx<b>x41;<b><c/></b></a>",
        "<a><!DOCTYPE <b>><b/></a>",
        "<a><b></b ><b><c></c></b></a>",
    };
    for (const char* xml : texts)
    {
        const std::string text = xml + std::string(4, '\0');
        Hx::XmlNestingCheck check;
        check.Run(text.c_str(), 1000, 1000);
        TiXmlDocument document;
        document.Parse(text.c_str());
        // A text that TinyXML rejects leaves no complete tree to measure, so the depths are
        // compared just for those it accepts.
        if (!document.Error())
        {
            EXPECT_EQ(check.GetMaxDepth(), MaxElementDepth(&document)) << xml;
        }
    }
}

// A write that fails part-way (here: the file-size limit, as a full disk would) leaves the
// old file whole, and is reported.
TEST(HexialDataMapFile, FailedSaveKeepsTheOldFile)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    folder.Write("userdata.xml", "<PlayerData />\n");
    HexialDataMap map;
    map.getRoot()->setTypeName("PlayerData");
    // Each element takes at least 37 bytes, so the file needs more than 37,000 and cannot fit
    // within the limit of 4096.
    for (int i = 0; i < 1000; ++i)
        map.getRoot()->appendChild(Hx::HexialNull)->assignInteger(i, "score", "Integer");

    int written = 0;
    std::string report;
    {
        // The limit is confined to this block, because the last save of the test writes more than
        // 4096 bytes and must succeed.
        const FileSizeLimit limit(4096);
        CaptureStderr();
        written = HexialDataMap::saveToFile("userdata.xml", &map);
        report = GetCapturedStderr();
    }

    EXPECT_EQ(written, 0);
    EXPECT_EQ(ReadFile("userdata.xml"), "<PlayerData />\n");
    EXPECT_NE(report.find("the previous file is unchanged"), std::string::npos) << report;
    // No other file may remain in the folder, such as one left half written by the failed save.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename(), "userdata.xml");

    CaptureStderr();
    // The save does not create missing folders; it reports the failure and returns 0.
    EXPECT_EQ(HexialDataMap::saveToFile("missing/folder/userdata.xml", &map), 0);
    EXPECT_NE(GetCapturedStderr().find("Could not write"), std::string::npos);
    // The same map now saves in full, which shows that the limit, and not the data, made the first
    // attempt fail. The result above 4096 also confirms that the file is larger than the limit.
    EXPECT_GT(HexialDataMap::saveToFile("userdata.xml", &map), 4096);
}

// A new save goes into the folder that the path names apart from letter case, and reads back
// through any spelling of its name, as on the file system the data was written for.
TEST(HexialDataMapFile, SaveFindsItsFolderWhateverTheLetterCase)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    fs::create_directory("Saves");
    HexialDataMap map;
    map.getRoot()->setTypeName("PlayerData");
    map.getRoot()->appendChild(Hx::HexialNull)->assignInteger(7, "score", "Integer");

    ASSERT_GT(HexialDataMap::saveToFile("saves/new.xml", &map), 0);
    EXPECT_TRUE(fs::exists("Saves/new.xml"));
    // Shows that the existing folder was used and no second one made. This holds only on a file
    // system that tells upper from lower case; elsewhere "saves" would find "Saves".
    EXPECT_FALSE(fs::exists("saves"));
    // Here both the folder and the file name differ in case from what is on disk, so each part of
    // the path has to be matched.
    const MapPointer loaded(HexialDataMap::createFromFile("saves/NEW.xml"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(DumpMap(loaded.get()), DumpMap(&map));
}

} // namespace

#include "hexmoor/data/XmlFastReader.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/hexmoor/TreeDump.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace
{

using Hx::HexialDataMap;
using Hx::HexialValue;
using MapPointer = std::unique_ptr<HexialDataMap>;
namespace fs = std::filesystem;

MapPointer ReadFast(const std::string& text)
{
    return MapPointer(Hx::XmlFastReader::Read(text.c_str()));
}

// The map as the reader builds it from TinyXML's tree, where the fast reader gives up.
MapPointer ReadWithTinyXml(const std::string& text)
{
    const std::string terminated = text + std::string(4, '\0');
    TiXmlDocument document;
    document.Parse(terminated.c_str());
    const TiXmlElement* element = document.FirstChildElement();
    if (document.Error() || !element)
        return nullptr;
    MapPointer map(new HexialDataMap);
    HexialValue* value = map->getRoot();
    HexialDataMap::buildFromXmlElement(value, element);
    for (element = element->NextSiblingElement(); element; element = element->NextSiblingElement())
    {
        value = value->insertAfter(Hx::HexialKindOfThis);
        HexialDataMap::buildFromXmlElement(value, element);
    }
    return map;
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

// Every data file we ship takes the fast way, reads to the tree TinyXML gives, and saves to
// the very bytes that a save of TinyXML's tree writes.
TEST(XmlFastReader, EveryContentFileReadsAsTinyXmlReadsItAndSavesTheSameBytes)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TARVIC_SOURCE_DIR) / "content"))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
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
    EXPECT_GT(files, 0);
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

// Texts over the limits are left to TinyXML's way, which refuses them with its reports.
TEST(XmlFastReader, LeavesTextsOverTheLimits)
{
    std::string deep;
    for (int i = 0; i <= HexialDataMap::MaxXmlDepth; ++i)
        deep = "<a>" + deep + "</a>";
    EXPECT_FALSE(ReadFast(deep));
    EXPECT_TRUE(ReadFast(deep.substr(3, deep.size() - 7)));
    std::string wide = "<a";
    for (int i = 0; i <= HexialDataMap::MaxXmlAttributes; ++i)
        wide += " a" + std::to_string(i) + "=\"1\"";
    EXPECT_FALSE(ReadFast(wide + "/>"));
}

} // namespace

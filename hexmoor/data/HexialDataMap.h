#pragma once
#include "hexmoor/data/HexialTextStore.h"
#include "hexmoor/data/HexialValuePool.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

class TiXmlElement;

namespace Hx
{

class HexialValue;
class HexialText;

// The owner of one tree of data-map values and the bridge to its XML text form. Every data
// file of the game is read through createFromFile, and the web site's replies through
// parseXmlFromBuffer; writers build a tree and print it with writeXml or saveToFile.
class HexialDataMap
{
public:
    // Outside texts that nest deeper than this, or hold more attributes on one element, are
    // refused before TinyXML sees them (its parser recurses, and it checks each attribute
    // against all before it).
    static constexpr int MaxXmlDepth = 256;
    static constexpr int MaxXmlAttributes = 1024;
    // The longest text that is read, and the largest file. TinyXML counts each place's row and
    // column in an int and moves a column on by at most 4 a byte (a tab, to the next of its
    // stops every 4 columns): within this length neither count can pass INT_MAX, while 2^29
    // tabs and a tag overflow the column and stop the game on TinyXML's assertion. A longer
    // text is refused before either reader walks it (the fast reader reads only what TinyXML
    // reads), a larger file unread, and a source of unknown size (a pipe, a device) once one
    // byte more than this has been read of it.
    static constexpr size_t MaxXmlLength = INT_MAX / 4;

    // A map with one empty root value (a Null without a tag).
    HexialDataMap();
    ~HexialDataMap();
    HexialDataMap(const HexialDataMap&) = delete;
    HexialDataMap& operator=(const HexialDataMap&) = delete;

    HexialValue* getRoot() const { return root; }

    // Null when the file cannot be opened or its text is not a data map; a parse error is
    // reported with its place. The file is read as text: CRLF line ends read as LF.
    static HexialDataMap* createFromFile(const char* path);
    // The text must be terminated. `sourceName` (a file name, a URL) only labels reports.
    // The caller owns the map.
    static HexialDataMap* parseXmlFromBuffer(const char* text, const char* sourceName = nullptr);

    // The reading rules a piece at a time, as both XML readers apply them: the tag (which
    // gives the kind), each attribute in order (`lastAttribute` is the one added last, null
    // at first), and a String's text. Attribute texts are followed by a zero byte.
    static void readXmlTag(HexialValue* value, const char* tag);
    static void readXmlAttribute(HexialValue* value, HexialValue*& lastAttribute, std::string_view name,
                                 std::string_view text);
    static void readXmlText(HexialValue* value, std::string_view text);
    // The same rules where the fast reader makes each value with its content at once: an
    // element's value appended to the container `parent` with its tag and its "name"
    // attribute's text (HexialValue::UnnamedText for none), the "value" attribute read into
    // it, and any other attribute added after `lastAttribute` (first when it is null).
    static HexialValue* appendXmlElement(HexialValue* parent, std::string_view tag, std::string_view name);
    static void readXmlValue(HexialValue* value, const char* text);
    static HexialValue* addXmlAttribute(HexialValue* value, HexialValue* lastAttribute, std::string_view name,
                                        std::string_view text);
    // The two attributes that are an element's own, not attribute values.
    static bool isXmlNameAttribute(std::string_view name) { return isWord(name, "name"); }
    static bool isXmlValueAttribute(std::string_view name) { return isWord(name, "value"); }

    // One element's tag, name, number or text and attributes into the value.
    static void readXmlElement(const TiXmlElement* element, HexialValue* value);
    // As readXmlElement, then the element's child elements as the value's children.
    static void buildFromXmlElement(HexialValue* value, const TiXmlElement* element);

    // The header line, the root chain and an empty line. Returns the characters written.
    static int writeXml(const HexialDataMap* map, FILE* file);
    // Writes to a temporary file and renames it over the path, so a failed write leaves the
    // old file whole (the failure is reported). Returns the characters written, 0 on failure.
    static int saveToFile(const char* path, const HexialDataMap* map);

private:
    friend class HexialValue;

    // Every attribute asks: a comparison of a known length, which the compiler makes in line.
    template <size_t Size> static bool isWord(std::string_view text, const char (&word)[Size])
    {
        return text.size() == Size - 1 && std::memcmp(text.data(), word, Size - 1) == 0;
    }

    // The map's own copy of a text read from a file, kept until the map goes.
    HexialText keep(std::string_view text);

    // Declared first: the values and the texts they read live in these, so they are made
    // before the root and outlive the values.
    HexialValuePool pool;
    HexialTextStore texts;
    // Whether any value's text has a heap block of its own, which ending the value frees.
    bool textsOwned = false;
    HexialValue* root;
};

} // namespace Hx

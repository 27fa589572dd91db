#pragma once
#include "hexmoor/data/HexialValuePool.h"

#include <cstdio>
#include <string>

class TiXmlElement;

namespace Hx
{

class HexialValue;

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
    // at first), and a String's text.
    static void readXmlTag(HexialValue* value, const char* tag);
    static void readXmlAttribute(HexialValue* value, HexialValue*& lastAttribute, const char* name,
                                 std::string&& text);
    static void readXmlText(HexialValue* value, std::string&& text);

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

    // Declared first: the values live in it, so it is made before the root and outlives them.
    HexialValuePool pool;
    HexialValue* root;
};

} // namespace Hx

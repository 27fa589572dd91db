#pragma once

namespace Hx
{

class HexialDataMap;

// TinyXML is the measure of what a data map's text means, but it builds a tree of its own
// first, a heap block a node and a string a name. This reader walks the text once the way
// TinyXML 2.6 reads it and builds the map as it goes. It answers only for texts TinyXML reads
// without error into one root element, after a declaration at most, with quoted attributes,
// within the nesting and attribute limits; every other text gives null and takes TinyXML's
// way, with its reports.
class XmlFastReader
{
public:
    // The text is read up to its first zero byte, as TinyXML reads it.
    static HexialDataMap* Read(const char* text);
};

} // namespace Hx

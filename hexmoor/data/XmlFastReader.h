#pragma once
#include <cstddef>

namespace Hx
{

class HexialDataMap;

// pugixml reads a data map's text many times faster than TinyXML, but TinyXML stays the
// measure of what a text means. This reader builds a map from pugixml's tree only where that
// tree is the one TinyXML builds: one root element, after a declaration at most, with names,
// entities, white space and UTF-8 sequences that both read alike, within the nesting and
// attribute limits. Every other text gives null and takes TinyXML's way, with its reports.
class XmlFastReader
{
public:
    // `text` holds `length` characters and is followed by a zero byte.
    static HexialDataMap* Read(const char* text, size_t length);
};

} // namespace Hx

#pragma once
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlNestingCheck.h"

#include <memory>
#include <string>
#include <tinyxml.h>

// The map that the reader's TinyXML path builds from the bytes (the nesting check, then
// TinyXML's tree, every root element of it), or null where that path refuses them: what the fast
// reader must give wherever it answers. Like every reader, it reads up to the first zero byte;
// four zero bytes follow, as TinyXML may step three past the terminator in a cut UTF-8 sequence.
inline std::unique_ptr<Hx::HexialDataMap> ReadWithTinyXml(const std::string& bytes)
{
    using Hx::HexialDataMap;
    const std::string terminated = std::string(bytes.c_str()) + std::string(4, '\0');
    Hx::XmlNestingCheck check;
    check.Run(terminated.c_str(), HexialDataMap::MaxXmlDepth, HexialDataMap::MaxXmlAttributes);
    if (!check.Passed())
        return nullptr;
    TiXmlDocument document;
    document.Parse(terminated.c_str());
    const TiXmlElement* element = document.FirstChildElement();
    if (document.Error() || !element)
        return nullptr;
    std::unique_ptr<HexialDataMap> map(new HexialDataMap);
    Hx::HexialValue* value = map->getRoot();
    HexialDataMap::buildFromXmlElement(value, element);
    for (element = element->NextSiblingElement(); element; element = element->NextSiblingElement())
    {
        value = value->insertAfter(Hx::HexialKindOfThis);
        HexialDataMap::buildFromXmlElement(value, element);
    }
    return map;
}

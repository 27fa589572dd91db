#pragma once
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"

#include <cstdio>
#include <string>

// A data-map tree as text, one line per value: depth, kind, tag, name, number bits and text,
// then its attributes. Two trees are the same when their dumps are.
inline std::string DumpValue(const Hx::HexialValue* value)
{
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08x", value->getBits());
    return "kind " + std::to_string(value->getKind()) + " <" + value->getTypeName() + "> name [" +
           value->getName() + "] bits " + bits + " text [" + value->getText() + "]";
}

inline std::string DumpTree(const Hx::HexialValue* first, int depth = 0)
{
    std::string dump;
    for (const Hx::HexialValue* value = first; value; value = value->getNext())
    {
        dump += std::string(depth * 2, ' ') + DumpValue(value) + "\n";
        for (const Hx::HexialValue* attribute = value->getFirstAttribute(); attribute;
             attribute = attribute->getNext())
            dump += std::string(depth * 2, ' ') + "  @ " + DumpValue(attribute) + "\n";
        if (value->getFirstChild())
            dump += DumpTree(value->getFirstChild(), depth + 1);
    }
    return dump;
}

inline std::string DumpMap(const Hx::HexialDataMap* map)
{
    return map ? DumpTree(map->getRoot()) : std::string("(no map)");
}

// The XML text of a tree, as saveToFile would write it, without a file.
inline std::string PrintTree(const Hx::HexialValue* first, int depth = 0)
{
    std::string text(1 << 20, '\0');
    Hx::PrintBuffer buffer{text.data(), text.data() + text.size()};
    Hx::HexialValue::printXml(Hx::bufferPrintf, &buffer, first, depth);
    text.resize(static_cast<size_t>(buffer.position - text.data()));
    return text;
}

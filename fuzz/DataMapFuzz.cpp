// Bytes into the XML reader and the data-map build (the web site's replies reach it this way),
// then what must hold for any input: a map that was read writes out as XML that reads back
// with the same shape, the second writing is stable, a property stream reads any tree without
// reading past it, the nesting check measures exactly the depth that TinyXML builds, and
// wherever the fast reader answers, its map is the whole tree of the TinyXML path (kinds, tags,
// names, texts with their zero bytes, number bits), nesting check included.
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialUpdateStream.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlEscape.h"
#include "hexmoor/data/XmlFastReader.h"
#include "hexmoor/data/XmlNestingCheck.h"
#include "hexmoor/text/PrintFunctions.h"
#include "hexmoor/text/String.h"
#include "tests/hexmoor/TreeDump.h"
#include "tests/hexmoor/data/XmlFastReaderReference.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace
{

using Hx::HexialDataMap;
using Hx::HexialValue;
using MapPointer = std::unique_ptr<HexialDataMap>;

std::string Write(const HexialDataMap* map)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    HexialDataMap::writeXml(map, file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// A name as the writer puts it into XML (names XML cannot hold are changed, and reported).
std::string Written(const std::string& name)
{
    return Hx::IsXmlName(name) ? name : Hx::MakeXmlName(name);
}

// Kinds, tags and attribute names of the whole tree, as the writer keeps them (attributes whose
// written name repeats one before them are left out, and reported): what must survive a write
// and a read even where a text cannot come back byte for byte.
std::string Shape(const HexialValue* first, int depth = 0)
{
    std::string shape;
    for (const HexialValue* value = first; value; value = value->getNext())
    {
        shape += std::to_string(depth) + " " + std::to_string(value->getKind()) + " " +
                 Written(value->getTypeName());
        std::vector<std::string> names;
        for (const HexialValue* attribute = value->getFirstAttribute(); attribute;
             attribute = attribute->getNext())
        {
            const std::string name = Written(attribute->getName());
            if (std::find(names.begin(), names.end(), name) != names.end())
                continue;
            names.push_back(name);
            shape += " @" + name + std::to_string(attribute->getKind());
        }
        shape += "\n";
        shape += Shape(value->getFirstChild(), depth + 1);
    }
    return shape;
}

int MaxElementDepth(const TiXmlNode* node)
{
    int deepest = 0;
    for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const int depth = 1 + MaxElementDepth(child);
        deepest = depth > deepest ? depth : deepest;
    }
    return deepest;
}

void CheckNesting(const std::string& input)
{
    std::string text = input;
    text.append(3, '\0');
    Hx::XmlNestingCheck check;
    check.Run(text.c_str(), HexialDataMap::MaxXmlDepth, HexialDataMap::MaxXmlAttributes);
    if (!check.Passed())
        return;
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (!document.Error() && MaxElementDepth(&document) != check.GetMaxDepth())
        __builtin_trap();
}

// The reader's fast way, given the whole input in a block of exactly its size, against the map
// of the TinyXML path, which it must give to the last byte wherever it answers.
void CheckFastReader(const char* exact, const std::string& text)
{
    const MapPointer fast(Hx::XmlFastReader::Read(exact));
    if (!fast)
        return;
    const MapPointer reference = ReadWithTinyXml(text);
    if (!reference || DumpMap(fast.get()) != DumpMap(reference.get()) ||
        Write(fast.get()) != Write(reference.get()))
        __builtin_trap();
}

void ReadThroughStreams(HexialValue* root)
{
    float speed = 0;
    int count = 0;
    std::string title;
    Hx::String label;
    unsigned version = 0;
    bool play = false;
    double mass = 0;
    float position[3] = {};
    auto serialize = [&](Hx::IStream& stream)
    {
        stream.BeginGroup(nullptr, "Fuzz", Hx::HexialObject);
        stream.SerializeAttribute(version, "version");
        stream.SerializeAttribute(play, "Play");
        stream.Serialize(speed, "Speed", "Float");
        stream.Serialize(count, "Count", "Integer");
        stream.Serialize(title, "Title", "String");
        stream.Serialize(label, "Label", "String");
        stream.Serialize(mass, "Mass", "Float");
        stream.BeginGroup("position", "Vector3", Hx::HexialArray);
        for (float& element : position)
            stream.Serialize(element, nullptr, "Float");
        stream.EndGroup("position", "Vector3", Hx::HexialArray);
        stream.EndGroup(nullptr, "Fuzz", Hx::HexialObject);
    };
    Hx::HexialInStream in(root);
    serialize(in);
    Hx::HexialUpdateStream update(root);
    serialize(update);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input as a file gives it to the reader, zero bytes and all, with one terminator, in a
    // block of exactly that size: a read one byte past it is reported.
    const std::unique_ptr<char, decltype(&std::free)> exact(static_cast<char*>(std::malloc(size + 1)),
                                                            &std::free);
    if (size > 0)
        std::memcpy(exact.get(), data, size);
    exact.get()[size] = '\0';
    // What every reader reads of it: the text up to the first zero byte.
    const std::string text = exact.get();
    CheckNesting(text);
    CheckFastReader(exact.get(), text);

    const MapPointer first(HexialDataMap::parseXmlFromBuffer(text.c_str()));
    if (!first)
        return 0;
    ReadThroughStreams(first->getRoot());
    const std::string once = Write(first.get());
    const MapPointer second(HexialDataMap::parseXmlFromBuffer(once.c_str()));
    if (!second || Shape(second->getRoot()) != Shape(first->getRoot()))
        __builtin_trap();
    const std::string twice = Write(second.get());
    const MapPointer third(HexialDataMap::parseXmlFromBuffer(twice.c_str()));
    if (!third || Write(third.get()) != twice)
        __builtin_trap();
    return 0;
}

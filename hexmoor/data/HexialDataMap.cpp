#include "hexmoor/data/HexialDataMap.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlFastReader.h"
#include "hexmoor/data/XmlNestingCheck.h"
#include "hexmoor/data/XmlNumberText.h"
#include "hexmoor/data/XmlTextPlace.h"
#include "hexmoor/text/PrintFunctions.h"
#include "platform/AtomicFileWriter.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <tinyxml.h>

namespace Hx
{

namespace
{

// TinyXML may step up to three bytes past the terminator inside a broken UTF-8 sequence, so
// every parsed text ends in four zero bytes.
constexpr size_t TerminatorBytes = 4;

// A text as the parsers get it: its characters with TerminatorBytes zero bytes after them.
struct PreparedText
{
    std::unique_ptr<char[]> characters;
    size_t length = 0;

    // Room for `capacity` characters and the terminator; the characters are not cleared.
    void Reserve(size_t capacity)
    {
        std::unique_ptr<char[]> larger(new char[capacity + TerminatorBytes]);
        if (characters)
            std::memcpy(larger.get(), characters.get(), length);
        characters = std::move(larger);
    }
    void Terminate() { std::memset(characters.get() + length, 0, TerminatorBytes); }
};

PreparedText PrepareText(const char* text, size_t length)
{
    PreparedText prepared;
    prepared.Reserve(length);
    std::memcpy(prepared.characters.get(), text, length);
    prepared.length = length;
    prepared.Terminate();
    return prepared;
}

// The file's first `limit` bytes, or all of it where it is shorter: a source of unknown size (a
// pipe, a device) may never end. Where the size is known (a regular file) the text is read in
// one piece straight into place, which is not cleared first; more is taken should the file have
// grown.
PreparedText ReadFileUpTo(FILE* file, uintmax_t sizeHint, size_t limit)
{
    constexpr size_t FirstCapacity = 65536;
    PreparedText text;
    // One more than the size, so that a file read whole ends the loop without growing it.
    const size_t first = sizeHint > 0 && sizeHint < limit ? static_cast<size_t>(sizeHint) + 1 : FirstCapacity;
    size_t capacity = std::min(first, limit);
    text.Reserve(capacity);
    size_t got;
    while (text.length < limit &&
           (got = std::fread(text.characters.get() + text.length, 1, capacity - text.length, file)) > 0)
    {
        text.length += got;
        if (text.length == capacity && capacity < limit)
            text.Reserve(capacity = std::min(capacity * 2, limit));
    }
    return text;
}

// A file's CRLF reads as LF, as the original's text-mode reads did. Works in place, a run of
// text at a time.
void DropCarriageReturnsBeforeLineFeeds(PreparedText& text)
{
    char* const begin = text.characters.get();
    char* const end = begin + text.length;
    char* out = static_cast<char*>(std::memchr(begin, '\r', text.length));
    if (!out)
        return;
    const char* in = out;
    while (in < end)
    {
        const char* cr = static_cast<const char*>(std::memchr(in, '\r', static_cast<size_t>(end - in)));
        const char* runEnd = cr ? cr : end;
        std::memmove(out, in, static_cast<size_t>(runEnd - in));
        out += runEnd - in;
        if (!cr)
            break;
        if (cr + 1 == end || cr[1] != '\n')
            *out++ = '\r';
        in = cr + 1;
    }
    text.length = static_cast<size_t>(out - begin);
}

std::string SourceLabel(const char* sourceName)
{
    return sourceName ? std::string(" from \"") + sourceName + "\"" : std::string();
}

// Whether a text or file of `length` bytes is within MaxXmlLength; reports it where it is not.
// The length of a source of unknown size is only known to be at least what was read of it.
bool TinyXmlCanCount(size_t length, const char* sourceName, bool lengthKnown = true)
{
    if (length <= HexialDataMap::MaxXmlLength)
        return true;
    Debug::Warning(3, __FILE__, __LINE__, "Hx::HexialDataMap::parseXmlFromBuffer",
                   "HexialDataMap refused XML data%s: %s%zu bytes, more than the %zu in which TinyXML can "
                   "count rows and columns.",
                   SourceLabel(sourceName).c_str(), lengthKnown ? "" : "at least ", length,
                   HexialDataMap::MaxXmlLength);
    return false;
}

HexialDataMap* ParseWithTinyXml(const char* text, const char* sourceName)
{
    XmlNestingCheck check;
    check.Run(text, HexialDataMap::MaxXmlDepth, HexialDataMap::MaxXmlAttributes);
    if (!check.Passed())
    {
        const XmlTextPlace place = XmlTextPlace::Of(text, check.GetFailOffset());
        Debug::Warning(
            3, __FILE__, __LINE__, "Hx::HexialDataMap::parseXmlFromBuffer",
            "HexialDataMap refused XML data%s: %s %d at (row %" PRId64 ", column %" PRId64 ").\n    near: %s",
            SourceLabel(sourceName).c_str(),
            check.TooDeep() ? "its elements nest deeper than" : "an element holds more attributes than",
            check.TooDeep() ? HexialDataMap::MaxXmlDepth : HexialDataMap::MaxXmlAttributes, place.row,
            place.column, place.Excerpt(text).c_str());
        return nullptr;
    }

    TiXmlDocument document;
    document.Parse(text);
    if (document.Error())
    {
        Debug::Warning(
            3, __FILE__, __LINE__, "Hx::HexialDataMap::parseXmlFromBuffer",
            "HexialDataMap encountered an error while parsing XML data%s.  TinyXML is reporting it at "
            "(row %d, column %d) as: %s\n    near: %s",
            SourceLabel(sourceName).c_str(), document.ErrorRow(), document.ErrorCol(), document.ErrorDesc(),
            XmlTextPlace{document.ErrorRow(), document.ErrorCol()}.Excerpt(text).c_str());
        return nullptr;
    }
    const TiXmlElement* element = document.FirstChildElement();
    if (!element)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::HexialDataMap::parseXmlFromBuffer",
                       "XML data%s didn't have a root element.  Weird.", SourceLabel(sourceName).c_str());
        return nullptr;
    }
    HexialDataMap* map = new HexialDataMap;
    HexialValue* value = map->getRoot();
    HexialDataMap::buildFromXmlElement(value, element);
    for (element = element->NextSiblingElement(); element; element = element->NextSiblingElement())
    {
        value = value->insertAfter(HexialKindOfThis);
        HexialDataMap::buildFromXmlElement(value, element);
    }
    return map;
}

HexialDataMap* ParsePrepared(const PreparedText& text, const char* sourceName)
{
    HexialDataMap* map = XmlFastReader::Read(text.characters.get());
    return map ? map : ParseWithTinyXml(text.characters.get(), sourceName);
}

} // namespace

HexialDataMap::HexialDataMap() : pool(sizeof(HexialValue)), root(HexialValue::create(this))
{
}

HexialDataMap::~HexialDataMap()
{
    // A map that never lost a value (a file read and dropped, the common end) holds one in
    // every slot its pool handed out. Ending them in memory order is several times faster
    // than a walk along the tree's links, where every step waits for the one before; and
    // where no text has a heap block of its own either, ending a value frees nothing, so its
    // memory goes back to the pool unread.
    if (pool.NoneReleased() && !textsOwned)
        pool.EndAll([](void*) {});
    else if (pool.NoneReleased())
        pool.EndAll([](void* slot) { static_cast<HexialValue*>(slot)->~HexialValue(); });
    else
        HexialValue::freeChain(root);
}

HexialDataMap* HexialDataMap::createFromFile(const char* path)
{
    if (!path)
    {
        Debug::Warning(
            3, __FILE__, __LINE__, "Hx::HexialDataMap::createFromFile",
            "HexialDataMap was told to load a file, but given a NULLfilename.  Have a NULL pointer back :)");
        return nullptr;
    }
    const std::string resolved = Platform::ResolvePath(path);
    FILE* file = std::fopen(resolved.c_str(), "rb");
    if (!file)
        return nullptr;
    // Unbuffered, so that no read takes more of the source than is asked for.
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(resolved, error);
    // A file larger than the longest text is refused unread; one whose size is not known (a
    // pipe, a device) once one byte more than the longest text has been read of it.
    if (!error && !TinyXmlCanCount(size, path))
    {
        std::fclose(file);
        return nullptr;
    }
    PreparedText text = ReadFileUpTo(file, error ? 0 : size, MaxXmlLength + 1);
    // A read that failed ends as the source's end would: what it left is no text to parse.
    const int readError = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (readError)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::HexialDataMap::createFromFile",
                       "HexialDataMap could not read XML data%s: %s.", SourceLabel(path).c_str(),
                       std::strerror(readError));
        return nullptr;
    }
    if (!TinyXmlCanCount(text.length, path, false))
        return nullptr;
    DropCarriageReturnsBeforeLineFeeds(text);
    text.Terminate();
    return ParsePrepared(text, path);
}

HexialDataMap* HexialDataMap::parseXmlFromBuffer(const char* text, const char* sourceName)
{
    if (!text)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::HexialDataMap::parseXmlFromBuffer",
                       "HexialDataMap was given no XML data%s.", SourceLabel(sourceName).c_str());
        return nullptr;
    }
    const size_t length = std::strlen(text);
    if (!TinyXmlCanCount(length, sourceName))
        return nullptr;
    return ParsePrepared(PrepareText(text, length), sourceName);
}

void HexialDataMap::readXmlTag(HexialValue* value, const char* tag)
{
    value->readText(value->typeName, tag);
    if (!value->isContainer())
        value->bits = 0;
    value->setKind(HexialValue::kindFromTypeName(tag));
}

void HexialDataMap::readXmlAttribute(HexialValue* value, HexialValue*& lastAttribute, std::string_view name,
                                     std::string_view text)
{
    if (isXmlNameAttribute(name))
        value->readText(value->name, text);
    else if (isXmlValueAttribute(name))
        readXmlValue(value, text.data());
    else
        lastAttribute = addXmlAttribute(value, lastAttribute, name, text);
}

HexialValue* HexialDataMap::appendXmlElement(HexialValue* parent, std::string_view tag, std::string_view name)
{
    HexialDataMap* map = parent->dataMap;
    const char* literal = nullptr;
    const int kind = HexialValue::kindFromTypeName(tag, literal);
    HexialValue* value = new (map->pool.Allocate()) HexialValue(
        map, kind, 0, map->keep(name), {},
        HexialText::referTo(literal ? literal : map->texts.Keep(tag.data(), tag.size()), tag.size()), false);
    value->parent = parent;
    value->previous = parent->lastChild;
    (value->previous ? value->previous->next : parent->firstChild) = value;
    parent->lastChild = value;
    return value;
}

void HexialDataMap::readXmlValue(HexialValue* value, const char* text)
{
    if (value->kind == HexialBoolean || value->kind == HexialInteger)
        ReadXmlInteger(text, value->bits);
    else if (value->kind == HexialFloat)
    {
        double real = 0.0;
        if (ReadXmlReal(text, real))
        {
            const float narrowed = NarrowToFloat(real);
            std::memcpy(&value->bits, &narrowed, sizeof narrowed);
        }
    }
}

HexialValue* HexialDataMap::addXmlAttribute(HexialValue* value, HexialValue* lastAttribute, std::string_view name,
                                            std::string_view text)
{
    // The attribute keeps its text whatever its kind, so a number-like text still reads back
    // as the text it was.
    uint32_t bits = 0;
    const int kind = ClassifyXmlAttribute(text.data(), bits);
    HexialDataMap* map = value->dataMap;
    HexialValue* added =
        new (map->pool.Allocate()) HexialValue(map, kind, bits, map->keep(name), map->keep(text), {}, true);
    added->parent = value;
    added->previous = lastAttribute;
    HexialValue*& link = lastAttribute ? lastAttribute->next : value->firstAttribute;
    added->next = link;
    if (added->next)
        added->next->previous = added;
    link = added;
    return added;
}

void HexialDataMap::readXmlText(HexialValue* value, std::string_view text)
{
    value->readText(value->text, text);
}

HexialText HexialDataMap::keep(std::string_view text)
{
    // The unnamed mark is a literal already.
    if (text.empty() || text.data() == HexialValue::UnnamedText)
        return text.empty() ? HexialText() : HexialText::referTo(text.data(), text.size());
    return HexialText::referTo(texts.Keep(text.data(), text.size()), text.size());
}

void HexialDataMap::readXmlElement(const TiXmlElement* element, HexialValue* value)
{
    if (!element || !value)
        return;
    readXmlTag(value, element->Value());
    HexialValue* lastAttribute = value->firstAttribute;
    while (lastAttribute && lastAttribute->next)
        lastAttribute = lastAttribute->next;
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next())
        readXmlAttribute(value, lastAttribute, attribute->Name(), attribute->ValueStr());
    // As GetText, but whole: a character number can put a zero byte into the text.
    if (value->kind == HexialString)
    {
        const TiXmlNode* first = element->FirstChild();
        const TiXmlText* text = first ? first->ToText() : nullptr;
        readXmlText(value, text ? std::string_view(text->ValueStr()) : std::string_view());
    }
}

// Recursion here is bounded: parseXmlFromBuffer refuses texts nested deeper than MaxXmlDepth.
void HexialDataMap::buildFromXmlElement(HexialValue* value, const TiXmlElement* element)
{
    if (!element || !value)
        return;
    readXmlElement(element, value);
    const TiXmlElement* child = element->FirstChildElement();
    if (!child || !value->setKind(HexialObject))
        return;
    HexialValue* last = value->firstChild;
    while (last && last->next)
        last = last->next;
    for (; child; child = child->NextSiblingElement())
    {
        last = last ? last->insertAfter(HexialNull) : value->prependChild(HexialNull);
        buildFromXmlElement(last, child);
    }
}

int HexialDataMap::writeXml(const HexialDataMap* map, FILE* file)
{
    if (!file)
        return 0;
    int written = filePrintf(file, "<?xml version=\"1.0\" ?>\n");
    written += HexialValue::printXml(filePrintf, file, map ? map->root : nullptr, 0);
    written += filePrintf(file, "\n");
    return written;
}

int HexialDataMap::saveToFile(const char* path, const HexialDataMap* map)
{
    if (!path)
        return 0;
    Platform::AtomicFileWriter writer;
    FILE* file = writer.Open(path);
    if (file)
    {
        const int written = writeXml(map, file);
        if (writer.Commit())
            return written;
    }
    Debug::Warning(3, __FILE__, __LINE__, "Hx::HexialDataMap::saveToFile",
                   "Could not write \"%s\" (%s); the previous file is unchanged.", path,
                   writer.GetError().c_str());
    return 0;
}

} // namespace Hx

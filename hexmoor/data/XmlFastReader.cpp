#include "hexmoor/data/XmlFastReader.h"

#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlCharacter.h"
#include "hexmoor/data/XmlEntity.h"
#include "platform/text/TextCase.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tinyxml.h>
#include <vector>

namespace Hx
{

// Each step below follows the TinyXML 2.6 function of the same purpose (SkipWhiteSpace,
// ReadName, ReadText, GetChar, Identify and the Parse of each node kind). Where TinyXML would
// stop with an error, or would read a node this reader does not build (a processing
// instruction, a document type, an unquoted attribute), the reader gives up.

namespace
{

// A byte-order mark or one of its two neighbours, which TinyXML skips as white space in UTF-8.
bool IsMark(const char* p)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] == 0xEF &&
           ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)));
}

bool StartsWith(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

// The text's own end stops the comparison: the prefix holds no zero byte.
bool StartsWith(const char* text, std::string_view prefix)
{
    for (const char c : prefix)
        if (*text++ != c)
            return false;
    return true;
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (Platform::Lower(*text) != Platform::Lower(*prefix))
            return false;
    return true;
}

bool IsBlankRun(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return XmlCharacter::IsBlank(c); });
}

class Reader
{
public:
    explicit Reader(bool utf8Value)
    {
        for (int c = 0; c < 256; ++c)
        {
            nameEnds[c] = !XmlCharacter::IsNamePart(static_cast<unsigned char>(c));
            blankEnds[c] = !XmlCharacter::IsBlank(static_cast<char>(c));
        }
        SetUtf8(utf8Value);
    }

    // The document: a declaration first at most, comments, and one root element read into
    // the map's root value. TinyXML stops at the first text outside an element.
    HexialDataMap* ReadDocument(const char* p, bool encodingKnown)
    {
        std::unique_ptr<HexialDataMap> map;
        bool first = true;
        for (p = SkipBlanks(p); *p == '<'; p = SkipBlanks(p), first = false)
        {
            if (StartsWithNoCase(p, "<?xml"))
            {
                if (!first || !(p = ReadDeclaration(p + 5)))
                    return nullptr;
                // The first declaration fixes how the rest is read, unless a byte-order mark has.
                if (!encodingKnown)
                    SetUtf8(encoding.empty() || StartsWithNoCase(encoding.c_str(), "UTF-8") ||
                            StartsWithNoCase(encoding.c_str(), "UTF8"));
                encodingKnown = true;
            }
            else if (StartsWith(p, "<!--"))
            {
                if (!(p = SkipComment(p + 4)))
                    return nullptr;
            }
            else if (!map && XmlCharacter::IsNameStart(static_cast<unsigned char>(p[1])))
            {
                map.reset(new HexialDataMap);
                if (!(p = ReadRoot(p, map->getRoot())))
                    return nullptr;
            }
            else
                return nullptr;
        }
        return map.release();
    }

private:
    struct Attribute
    {
        // The name as it stands in the text; the value's offset in `scratch`, where each value
        // is followed by a zero byte.
        std::string_view name;
        size_t value;
        size_t valueLength;
    };

    void SetUtf8(bool utf8Value)
    {
        utf8 = utf8Value;
        for (int c = 0; c < 256; ++c)
        {
            const bool special = c == 0 || c == '&' ||
                                 (utf8 && XmlCharacter::SequenceLength(static_cast<unsigned char>(c)) > 1);
            doubleQuotedStops[c] = special || c == '"';
            singleQuotedStops[c] = special || c == '\'';
            textStops[c] = special || c == '<' || XmlCharacter::IsBlank(static_cast<char>(c));
        }
    }

    const char* SkipBlanks(const char* p) const
    {
        for (;;)
        {
            p = SkipUntil(p, blankEnds);
            if (!utf8 || !IsMark(p))
                return p;
            p += 3;
        }
    }

    // The first byte from p that the table marks. Four bytes a round, as most runs are longer:
    // the zero byte at the text's end is marked, so no byte past it is read.
    static const char* SkipUntil(const char* p, const bool* marked)
    {
        for (;; p += 4)
        {
            if (marked[static_cast<unsigned char>(p[0])])
                return p;
            if (marked[static_cast<unsigned char>(p[1])])
                return p + 1;
            if (marked[static_cast<unsigned char>(p[2])])
                return p + 2;
            if (marked[static_cast<unsigned char>(p[3])])
                return p + 3;
        }
    }

    const char* SkipName(const char* p) const { return SkipUntil(p, nameEnds); }

    static const char* SkipComment(const char* p)
    {
        const char* end = std::strstr(p, "-->");
        return end ? end + 3 : nullptr;
    }

    // After "<?xml": the version, encoding and standalone attributes, with plain quoted
    // values, up to "?>". TinyXML reads them by the start of their names and reads their
    // values as texts, where an entity or a UTF-8 sequence could carry it past the quote.
    const char* ReadDeclaration(const char* p)
    {
        encoding.clear();
        for (;;)
        {
            p = SkipBlanks(p);
            if (p[0] == '?' && p[1] == '>')
                return p + 2;
            const char* name = p;
            if (!XmlCharacter::IsNameStart(static_cast<unsigned char>(*p)))
                return nullptr;
            p = SkipName(p);
            const std::string_view word(name, static_cast<size_t>(p - name));
            if (word != "version" && word != "encoding" && word != "standalone")
                return nullptr;
            p = SkipBlanks(p);
            if (*p != '=')
                return nullptr;
            p = SkipBlanks(p + 1);
            const char quote = *p;
            if (quote != '"' && quote != '\'')
                return nullptr;
            const char* value = ++p;
            for (; *p != quote; ++p)
                if (!*p || *p == '&' || *p == '>' || static_cast<unsigned char>(*p) >= 0x80)
                    return nullptr;
            if (word == "encoding")
                encoding.assign(value, static_cast<size_t>(p - value));
            ++p;
        }
    }

    // The root element, read into the map's root value.
    const char* ReadRoot(const char* p, HexialValue* root)
    {
        std::string_view tag;
        bool empty = false;
        if (!(p = ReadStartTag(p, tag, empty)))
            return nullptr;
        HexialDataMap::readXmlTag(root, std::string(tag).c_str());
        HexialValue* lastAttribute = nullptr;
        for (const Attribute& attribute : attributes)
            HexialDataMap::readXmlAttribute(root, lastAttribute, attribute.name, ValueOf(attribute));
        return empty ? p : ReadContent(p, root, 1, tag);
    }

    // Every other element, read into a new value appended to `parent`, made with its name.
    // Recursion is bounded: deeper than the limit gives null.
    const char* ReadElement(const char* p, HexialValue* parent, int depth)
    {
        if (depth > HexialDataMap::MaxXmlDepth)
            return nullptr;
        std::string_view tag;
        bool empty = false;
        if (!(p = ReadStartTag(p, tag, empty)))
            return nullptr;
        const Attribute* nameAttribute = nullptr;
        for (const Attribute& attribute : attributes)
            if (HexialDataMap::isXmlNameAttribute(attribute.name))
                nameAttribute = &attribute;
        const std::string_view name = nameAttribute ? ValueOf(*nameAttribute) : HexialValue::UnnamedText;
        HexialValue* value = HexialDataMap::appendXmlElement(parent, tag, name);
        HexialValue* lastAttribute = nullptr;
        for (const Attribute& attribute : attributes)
        {
            if (&attribute == nameAttribute)
                continue;
            if (HexialDataMap::isXmlValueAttribute(attribute.name))
                HexialDataMap::readXmlValue(value, &scratch[attribute.value]);
            else
                lastAttribute = HexialDataMap::addXmlAttribute(value, lastAttribute, attribute.name, ValueOf(attribute));
        }
        return empty ? p : ReadContent(p, value, depth, tag);
    }

    std::string_view ValueOf(const Attribute& attribute) const
    {
        return {scratch.data() + attribute.value, attribute.valueLength};
    }

    // From '<' of a start tag whose name starts right after it: the tag, the attributes into
    // `attributes`, and whether the element ends there ("/>").
    const char* ReadStartTag(const char* p, std::string_view& tag, bool& empty)
    {
        // TinyXML would step over a mark here as white space.
        if (utf8 && IsMark(p + 1))
            return nullptr;
        const char* name = p + 1;
        p = SkipName(name);
        tag = std::string_view(name, static_cast<size_t>(p - name));
        attributes.clear();
        scratch.clear();
        for (;;)
        {
            p = SkipBlanks(p);
            if (*p == '/' || *p == '>')
            {
                empty = *p == '/';
                if (empty && p[1] != '>')
                    return nullptr;
                return NamesRepeat() ? nullptr : p + (empty ? 2 : 1);
            }
            if (!XmlCharacter::IsNameStart(static_cast<unsigned char>(*p)) ||
                attributes.size() == HexialDataMap::MaxXmlAttributes)
                return nullptr;
            Attribute attribute{};
            const char* attributeName = p;
            p = SkipName(p);
            attribute.name = std::string_view(attributeName, static_cast<size_t>(p - attributeName));
            p = SkipBlanks(p);
            if (*p != '=')
                return nullptr;
            p = SkipBlanks(p + 1);
            if (*p != '"' && *p != '\'')
                return nullptr;
            attribute.value = scratch.size();
            if (!(p = ReadQuoted(p)))
                return nullptr;
            attribute.valueLength = scratch.size() - attribute.value;
            scratch += '\0';
            attributes.push_back(attribute);
        }
    }

    // A quoted value from its opening quote, every character kept, appended to `scratch`.
    const char* ReadQuoted(const char* p)
    {
        const char quote = *p++;
        const bool* stops = quote == '"' ? doubleQuotedStops : singleQuotedStops;
        for (;;)
        {
            const char* run = p;
            p = SkipUntil(p, stops);
            scratch.append(run, static_cast<size_t>(p - run));
            if (*p == quote)
                return p + 1;
            if (!*p || !(p = ReadSpecial(p, &scratch)))
                return nullptr;
        }
    }

    // An entity or a UTF-8 sequence at p, appended to out (when given). TinyXML takes a
    // sequence whole, whatever bytes it covers; one cut by the text's end gives null.
    const char* ReadSpecial(const char* p, std::string* out) const
    {
        if (*p == '&')
            return XmlEntity::Read(p, utf8, out);
        const size_t length = XmlCharacter::SequenceLength(static_cast<unsigned char>(*p));
        for (size_t i = 1; i < length; ++i)
            if (!p[i])
                return nullptr;
        if (out)
            out->append(p, length);
        return p + length;
    }

    // An element's content after its start tag, up to and past its end tag: texts, comments,
    // CDATA sections and child elements. A String keeps the first of them when it is a text.
    const char* ReadContent(const char* p, HexialValue* value, int depth, std::string_view tag)
    {
        const bool hasText = value->getKind() == HexialString;
        bool firstSeen = false;
        bool textRead = false;
        bool hasChildren = false;
        for (p = SkipBlanks(p);; p = SkipBlanks(p))
        {
            if (*p != '<')
            {
                // TinyXML drops a text that is all white space; the first node it keeps is the
                // text. Only a String keeps it, but every text must read as TinyXML reads it.
                const bool wanted = hasText && !firstSeen;
                condensed.clear();
                if (!(p = ReadCondensed(p, wanted ? &condensed : nullptr)))
                    return nullptr;
                if (wanted && !IsBlankRun(condensed))
                {
                    firstSeen = textRead = true;
                    HexialDataMap::readXmlText(value, condensed);
                }
            }
            else if (p[1] == '/')
            {
                // TinyXML compares "</" and the tag as the start of what follows.
                if (!StartsWith(p + 2, tag))
                    return nullptr;
                p = SkipBlanks(p + 2 + tag.size());
                if (*p != '>')
                    return nullptr;
                if (hasText && !textRead)
                    HexialDataMap::readXmlText(value, {});
                return p + 1;
            }
            else if (StartsWith(p, "<!--"))
            {
                if (!(p = SkipComment(p + 4)))
                    return nullptr;
                firstSeen = true;
            }
            else if (StartsWith(p, "<![CDATA["))
            {
                const char* text = p + 9;
                const char* end = std::strstr(text, "]]>");
                if (!end || !end[3])
                    return nullptr;
                if (hasText && !firstSeen)
                {
                    HexialDataMap::readXmlText(value, std::string_view(text, static_cast<size_t>(end - text)));
                    textRead = true;
                }
                firstSeen = true;
                p = end + 3;
            }
            else if (XmlCharacter::IsNameStart(static_cast<unsigned char>(p[1])))
            {
                firstSeen = true;
                if (!hasChildren)
                    value->setKind(HexialObject);
                hasChildren = true;
                if (!(p = ReadElement(p, value, depth + 1)))
                    return nullptr;
            }
            else
                return nullptr;
        }
    }

    // A text up to the '<' after it, white space at its ends dropped and every run inside it
    // one blank, appended to out (when given). Gives the '<', or null where TinyXML fails.
    const char* ReadCondensed(const char* p, std::string* out) const
    {
        p = SkipBlanks(p);
        bool blank = false;
        for (;;)
        {
            if (XmlCharacter::IsBlank(*p))
            {
                blank = true;
                ++p;
                continue;
            }
            if (*p == '<')
                return p[1] ? p : nullptr;
            if (!*p)
                return nullptr;
            if (blank && out)
                *out += ' ';
            blank = false;
            const char* run = p;
            p = SkipUntil(p, textStops);
            if (p != run)
            {
                if (out)
                    out->append(run, static_cast<size_t>(p - run));
            }
            else if (!(p = ReadSpecial(p, out)))
                return nullptr;
        }
    }

    // Few names are compared pair by pair; many are sorted first, so that no element costs the
    // square of its attributes. TinyXML refuses a name given twice.
    bool NamesRepeat()
    {
        constexpr size_t FewNames = 8;
        if (attributes.size() <= FewNames)
        {
            for (size_t i = 1; i < attributes.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (attributes[i].name == attributes[j].name)
                        return true;
            return false;
        }
        names.clear();
        for (const Attribute& attribute : attributes)
            names.push_back(attribute.name);
        std::sort(names.begin(), names.end());
        return std::adjacent_find(names.begin(), names.end()) != names.end();
    }

    bool utf8 = false;
    // The bytes that end a run of plain characters: in a value quoted either way and in an
    // element's text (the end, an entity, a UTF-8 sequence, the closing quote or '<', and in
    // a text white space); and those that end a name and a run of white space.
    bool doubleQuotedStops[256];
    bool singleQuotedStops[256];
    bool textStops[256];
    bool nameEnds[256];
    bool blankEnds[256];
    // The declaration's encoding; the attributes of the start tag just read, their values and
    // their names sorted where there are many; the reading of a text. Kept from element to
    // element, so that reading them allocates nothing once they have grown.
    std::string encoding;
    std::vector<Attribute> attributes;
    std::string scratch;
    std::vector<std::string_view> names;
    std::string condensed;
};

} // namespace

HexialDataMap* XmlFastReader::Read(const char* text)
{
    // Every text is read with its white space condensed, as TinyXML reads it unless told not to.
    if (!TiXmlBase::IsWhiteSpaceCondensed())
        return nullptr;
    const bool mark = static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
                      static_cast<unsigned char>(text[2]) == 0xBF;
    Reader reader(mark);
    return reader.ReadDocument(text, mark);
}

} // namespace Hx

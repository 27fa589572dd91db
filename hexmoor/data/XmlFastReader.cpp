#include "hexmoor/data/XmlFastReader.h"

#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlCharacter.h"
#include "hexmoor/data/XmlEntity.h"
#include "platform/text/TextCase.h"

#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <string>

namespace Hx
{

namespace
{

// Entities, line ends and white space are left as they stand: they are read here as TinyXML
// reads them. Every kind of node is kept, so that nothing TinyXML would see goes unseen.
constexpr unsigned ParseOptions =
    pugi::parse_cdata | pugi::parse_comments | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_pi;

// A byte-order mark or one of its two neighbours, which TinyXML skips as white space in UTF-8.
bool IsMark(const char* p)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] == 0xEF &&
           ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)));
}

bool IsBlankRun(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (!XmlCharacter::IsBlank(*p))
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

class Builder
{
public:
    explicit Builder(bool utf8Value) : utf8(utf8Value) {}

    // Recursion is bounded: deeper than the limit gives false.
    bool Build(const pugi::xml_node& element, HexialValue* value, int depth)
    {
        if (depth > HexialDataMap::MaxXmlDepth || !IsName(element.name()))
            return false;
        HexialDataMap::readXmlTag(value, element.name());
        const bool hasText = value->getKind() == HexialString;
        HexialValue* lastAttribute = nullptr;
        int count = 0;
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute())
        {
            // TinyXML refuses an attribute named twice.
            if (++count > HexialDataMap::MaxXmlAttributes || !IsName(attribute.name()))
                return false;
            for (pugi::xml_attribute before = element.first_attribute(); before != attribute;
                 before = before.next_attribute())
                if (std::strcmp(before.name(), attribute.name()) == 0)
                    return false;
            std::string content;
            if (!ReadKept(attribute.value(), content))
                return false;
            HexialDataMap::readXmlAttribute(value, lastAttribute, attribute.name(), std::move(content));
        }

        // TinyXML drops a text that is all white space; the first node it keeps is the text.
        bool firstSeen = false;
        std::string text;
        HexialValue* last = nullptr;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        {
            switch (child.type())
            {
            case pugi::node_pcdata:
            {
                std::string condensed;
                if (!ReadCondensed(child.value(), condensed))
                    return false;
                if (!firstSeen && !IsBlankRun(condensed.data(), condensed.data() + condensed.size()))
                {
                    firstSeen = true;
                    text = std::move(condensed);
                }
                break;
            }
            case pugi::node_cdata:
                if (!firstSeen)
                    text = child.value();
                firstSeen = true;
                break;
            case pugi::node_comment:
                firstSeen = true;
                break;
            case pugi::node_element:
                firstSeen = true;
                if (!last)
                    value->setKind(HexialObject);
                last = last ? last->insertAfter(HexialNull) : value->prependChild(HexialNull);
                if (!Build(child, last, depth + 1))
                    return false;
                break;
            default:
                // Processing instructions and document types: TinyXML reads these as far as
                // the first '>', which pugixml does not.
                return false;
            }
        }
        if (hasText)
            HexialDataMap::readXmlText(value, std::move(text));
        return true;
    }

private:
    // A name TinyXML reads whole, as pugixml read it.
    bool IsName(const char* name) const
    {
        if (!XmlCharacter::IsNameStart(static_cast<unsigned char>(*name)) || (utf8 && IsMark(name)))
            return false;
        for (++name; *name; ++name)
            if (!XmlCharacter::IsNamePart(static_cast<unsigned char>(*name)))
                return false;
        return true;
    }

    // One character that is not plain at p, appended to out. False where TinyXML's reading
    // would go past the end of this piece of text (an entity whose ';' lies beyond it, a UTF-8
    // sequence cut by it), so that TinyXML would not end the piece where pugixml did.
    bool ReadSpecial(const char*& p, std::string& out) const
    {
        if (*p == '&')
        {
            if (p[1] == '#' && !p[2])
                return false;
            p = XmlEntity::Read(p, utf8, &out);
            return p != nullptr;
        }
        const size_t length = XmlCharacter::SequenceLength(static_cast<unsigned char>(*p));
        for (size_t i = 1; i < length; ++i)
            if (!p[i])
                return false;
        out.append(p, length);
        p += length;
        return true;
    }

    bool IsPlain(char c) const { return c != '&' && (static_cast<unsigned char>(c) < 0x80 || !utf8); }

    // An attribute's value: every character kept.
    bool ReadKept(const char* p, std::string& out) const
    {
        while (*p)
        {
            const char* run = p;
            while (*p && IsPlain(*p))
                ++p;
            out.append(run, static_cast<size_t>(p - run));
            if (*p && !ReadSpecial(p, out))
                return false;
        }
        return true;
    }

    // An element's text: white space at its ends dropped, every run inside it one blank.
    bool ReadCondensed(const char* p, std::string& out) const
    {
        while (XmlCharacter::IsBlank(*p) || (utf8 && IsMark(p)))
            p += XmlCharacter::IsBlank(*p) ? 1 : 3;
        bool blank = false;
        while (*p)
        {
            if (XmlCharacter::IsBlank(*p))
            {
                blank = true;
                ++p;
                continue;
            }
            if (blank)
                out += ' ';
            blank = false;
            const char* run = p;
            while (*p && IsPlain(*p) && !XmlCharacter::IsBlank(*p))
                ++p;
            out.append(run, static_cast<size_t>(p - run));
            if (p == run && !ReadSpecial(p, out))
                return false;
        }
        return true;
    }

    bool utf8;
};

} // namespace

HexialDataMap* XmlFastReader::Read(const char* text, size_t length)
{
    // TinyXML reads up to the first zero byte.
    length = strnlen(text, length);
    bool utf8 = false;
    if (length >= 3 && IsMark(text) && text[1] == '\xBB')
    {
        utf8 = true;
        text += 3;
        length -= 3;
    }
    pugi::xml_document document;
    if (!document.load_buffer(text, length, ParseOptions, pugi::encoding_utf8))
        return nullptr;

    // TinyXML stops at the first text outside the root, where pugixml steps over it; so before
    // the root there may be a declaration and comments with nothing but white space around
    // them, and after it comments only (a second root, or a node that TinyXML ends at its
    // first '>', could be seen differently).
    pugi::xml_node node = document.first_child();
    const char* before = text;
    if (node.type() == pugi::node_declaration)
    {
        const char* declaration = text + node.offset_debug() - 2;
        const char* end = static_cast<const char*>(
            std::memchr(declaration, '>', length - static_cast<size_t>(declaration - text)));
        if (!IsBlankRun(before, declaration) || !end || end[-1] != '?')
            return nullptr;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute())
        {
            // TinyXML reads these three by the start of their names, and their values as
            // texts (where an entity or a UTF-8 sequence could carry it past the quote).
            const char* name = attribute.name();
            if (std::strcmp(name, "version") != 0 && std::strcmp(name, "encoding") != 0 &&
                std::strcmp(name, "standalone") != 0)
                return nullptr;
            for (const char* c = attribute.value(); *c; ++c)
                if (*c == '&' || static_cast<unsigned char>(*c) >= 0x80)
                    return nullptr;
        }
        const char* encoding = node.attribute("encoding").value();
        // A byte-order mark has already fixed the encoding.
        if (!utf8)
            utf8 = !*encoding || StartsWithNoCase(encoding, "UTF-8") || StartsWithNoCase(encoding, "UTF8");
        before = end + 1;
        node = node.next_sibling();
    }
    for (; node.type() == pugi::node_comment; node = node.next_sibling())
    {
        // "<!--", the text as it stands, "-->".
        const char* comment = text + node.offset_debug() - 4;
        if (!IsBlankRun(before, comment))
            return nullptr;
        before = comment + 4 + std::strlen(node.value()) + 3;
    }
    const pugi::xml_node root = node;
    if (root.type() != pugi::node_element || !IsBlankRun(before, text + root.offset_debug() - 1))
        return nullptr;
    for (node = root.next_sibling(); node; node = node.next_sibling())
        if (node.type() != pugi::node_comment)
            return nullptr;

    std::unique_ptr<HexialDataMap> map(new HexialDataMap);
    Builder builder(utf8);
    if (!builder.Build(root, map->getRoot(), 1))
        return nullptr;
    return map.release();
}

} // namespace Hx

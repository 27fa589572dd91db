#include "hexmoor/data/XmlFastReader.h"

#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlCharacter.h"
#include "hexmoor/data/XmlEntity.h"
#include "platform/text/TextCase.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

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

// Two terminated names alike; compared in line, as names are short and strcmp is a call.
bool SameName(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b)
        if (!*a)
            return true;
    return false;
}

class Builder
{
public:
    explicit Builder(bool utf8Value) : utf8(utf8Value)
    {
        for (int c = 0; c < 256; ++c)
        {
            const bool special = c == 0 || c == '&' || (c >= 0x80 && utf8);
            keptStops[c] = special;
            textStops[c] = special || XmlCharacter::IsBlank(static_cast<char>(c));
        }
    }

    // The root element, read into the map's root value.
    bool BuildRoot(const pugi::xml_node& element, HexialValue* root)
    {
        const char* tag = element.name();
        if (!IsName(tag) || !ListAttributes(element))
            return false;
        HexialDataMap::readXmlTag(root, tag);
        HexialValue* lastAttribute = nullptr;
        for (const Attribute& attribute : attributes)
        {
            const std::string_view text = ReadKept(attribute.value);
            if (!text.data())
                return false;
            HexialDataMap::readXmlAttribute(root, lastAttribute, attribute.name, text);
        }
        return BuildContent(element, root, 1);
    }

private:
    struct Attribute
    {
        const char* name;
        const char* value;
    };

    // Every other element, read into a new value appended to `parent`, made with its name.
    // Recursion is bounded: deeper than the limit gives false.
    bool Build(const pugi::xml_node& element, HexialValue* parent, int depth)
    {
        const char* tag = element.name();
        if (depth > HexialDataMap::MaxXmlDepth || !IsName(tag) || !ListAttributes(element))
            return false;
        const Attribute* nameAttribute = nullptr;
        for (const Attribute& attribute : attributes)
            if (HexialDataMap::isXmlNameAttribute(attribute.name))
                nameAttribute = &attribute;
        std::string_view name = HexialValue::UnnamedText;
        if (nameAttribute && !(name = ReadKept(nameAttribute->value)).data())
            return false;
        HexialValue* value = HexialDataMap::appendXmlElement(parent, tag, name);
        HexialValue* lastAttribute = nullptr;
        for (const Attribute& attribute : attributes)
        {
            if (&attribute == nameAttribute)
                continue;
            const std::string_view text = ReadKept(attribute.value);
            if (!text.data())
                return false;
            if (HexialDataMap::isXmlValueAttribute(attribute.name))
                HexialDataMap::readXmlValue(value, text.data());
            else
                lastAttribute = HexialDataMap::addXmlAttribute(value, lastAttribute, attribute.name, text);
        }
        return BuildContent(element, value, depth);
    }

    // The element's text, for a String, and its child elements.
    bool BuildContent(const pugi::xml_node& element, HexialValue* value, int depth)
    {
        // TinyXML drops a text that is all white space; the first node it keeps is the text.
        // Only a String keeps it, but every piece of text must read as TinyXML reads it.
        const bool hasText = value->getKind() == HexialString;
        bool firstSeen = false;
        bool hasChildren = false;
        std::string text;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        {
            switch (child.type())
            {
            case pugi::node_pcdata:
                if (hasText && !firstSeen)
                {
                    condensed.clear();
                    if (!ReadCondensed(child.value(), &condensed))
                        return false;
                    if (!IsBlankRun(condensed.data(), condensed.data() + condensed.size()))
                    {
                        firstSeen = true;
                        text = condensed;
                    }
                }
                else if (!ReadCondensed(child.value(), nullptr))
                    return false;
                break;
            case pugi::node_cdata:
                if (hasText && !firstSeen)
                    text = child.value();
                firstSeen = true;
                break;
            case pugi::node_comment:
                firstSeen = true;
                break;
            case pugi::node_element:
                firstSeen = true;
                if (!hasChildren)
                    value->setKind(HexialObject);
                hasChildren = true;
                if (!Build(child, value, depth + 1))
                    return false;
                break;
            default:
                // Processing instructions and document types: TinyXML reads these as far as
                // the first '>', which pugixml does not.
                return false;
            }
        }
        if (hasText)
            HexialDataMap::readXmlText(value, text);
        return true;
    }

    // The element's attributes in order, each with a name TinyXML reads whole, within the
    // limit and none named twice (TinyXML refuses that).
    bool ListAttributes(const pugi::xml_node& element)
    {
        attributes.clear();
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute())
        {
            const char* name = attribute.name();
            if (attributes.size() == HexialDataMap::MaxXmlAttributes || !IsName(name))
                return false;
            attributes.push_back({name, attribute.value()});
        }
        return !NamesRepeat();
    }

    // Few names are compared pair by pair; many are sorted first, so that no element costs the
    // square of its attributes.
    bool NamesRepeat()
    {
        constexpr size_t FewNames = 8;
        if (attributes.size() <= FewNames)
        {
            for (size_t i = 1; i < attributes.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (SameName(attributes[i].name, attributes[j].name))
                        return true;
            return false;
        }
        names.clear();
        for (const Attribute& attribute : attributes)
            names.push_back(attribute.name);
        std::sort(names.begin(), names.end(),
                  [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
        return std::adjacent_find(names.begin(), names.end(), SameName) != names.end();
    }

    // A name TinyXML reads whole, as pugixml read it. Every character pugixml takes into a
    // name TinyXML takes too; they differ only at the start, where pugixml accepts ':' and
    // TinyXML skips a UTF-8 byte-order mark as white space.
    bool IsName(const char* name) const { return *name != ':' && !(utf8 && IsMark(name)); }

    // One character that is not plain at p, appended to out (when given). False where
    // TinyXML's reading would go past the end of this piece of text (an entity whose ';' lies
    // beyond it, a UTF-8 sequence cut by it), so that TinyXML would not end the piece where
    // pugixml did.
    bool ReadSpecial(const char*& p, std::string* out) const
    {
        if (*p == '&')
        {
            if (p[1] == '#' && !p[2])
                return false;
            p = XmlEntity::Read(p, utf8, out);
            return p != nullptr;
        }
        const size_t length = XmlCharacter::SequenceLength(static_cast<unsigned char>(*p));
        for (size_t i = 1; i < length; ++i)
            if (!p[i])
                return false;
        if (out)
            out->append(p, length);
        p += length;
        return true;
    }

    // An attribute's value, every character kept: the text itself where it holds nothing but
    // plain characters (most do), else its reading, held in `kept` until the next one. The
    // text is followed by a zero byte; none (a null view) where TinyXML reads it otherwise.
    std::string_view ReadKept(const char* p)
    {
        const char* const text = p;
        while (!keptStops[static_cast<unsigned char>(*p)])
            ++p;
        if (!*p)
            return {text, static_cast<size_t>(p - text)};
        kept.assign(text, static_cast<size_t>(p - text));
        while (*p)
        {
            if (!ReadSpecial(p, &kept))
                return {};
            const char* run = p;
            while (!keptStops[static_cast<unsigned char>(*p)])
                ++p;
            kept.append(run, static_cast<size_t>(p - run));
        }
        return kept;
    }

    // An element's text: white space at its ends dropped, every run inside it one blank.
    // Without `out`, only whether TinyXML reads it as pugixml did.
    bool ReadCondensed(const char* p, std::string* out) const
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
            if (blank && out)
                *out += ' ';
            blank = false;
            const char* run = p;
            while (!textStops[static_cast<unsigned char>(*p)])
                ++p;
            if (out)
                out->append(run, static_cast<size_t>(p - run));
            if (p == run && !ReadSpecial(p, out))
                return false;
        }
        return true;
    }

    bool utf8;
    // The bytes that end a run of plain characters in an attribute's value (the end, an
    // entity, a UTF-8 sequence) and in an element's text (also white space).
    bool keptStops[256];
    bool textStops[256];
    // The attributes of the element being read, their names sorted where there are many, the
    // reading of an attribute's value that is not its text, and of an element's text: kept
    // from element to element, so that reading them allocates nothing once they have grown.
    std::vector<Attribute> attributes;
    std::vector<const char*> names;
    std::string kept;
    std::string condensed;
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
    if (!builder.BuildRoot(root, map->getRoot()))
        return nullptr;
    return map.release();
}

} // namespace Hx

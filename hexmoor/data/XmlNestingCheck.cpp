/*
 * Walks a text once and measures how deep its elements nest and whether one holds too many
 * attributes. Run loops over the top-level nodes: Identify tells the kind at the pointer,
 * ParseElement takes an element with all its content, and ParseLeaf takes the other kinds. The
 * readers pass on the place after what they read, or null where reading must stop. Only Fail marks
 * a limit as passed, so a malformed text can still count as passed. The utf8 member steers how
 * blanks and characters are stepped over, so Run settles it before reading on.
 */
#include "hexmoor/data/XmlNestingCheck.h"

#include "hexmoor/data/XmlCharacter.h"
#include "hexmoor/data/XmlEntity.h"
#include "platform/text/TextCase.h"

#include <cstring>
#include <tinyxml.h>

namespace Hx
{

// Every step below follows the TinyXML 2.6 function of the same purpose (SkipWhiteSpace,
// StringEqual, GetChar, GetEntity, ReadText, ReadName, TiXmlAttribute::Parse, Identify and
// the Parse of each node kind), so that the check stops exactly where TinyXML would.

namespace
{

using Platform::Lower;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}

} // namespace

// Clears the earlier results, so one object can check several texts in turn. A null or empty text
// passes with depth 0. The text must stay in place during the call, as openNames points into it.
void XmlNestingCheck::Run(const char* text, int depthLimitValue, int attributeLimitValue)
{
    start = text;
    depthLimit = depthLimitValue;
    attributeLimit = attributeLimitValue;
    maxDepth = 0;
    tooDeep = false;
    tooManyAttributes = false;
    failOffset = 0;
    utf8 = false;
    const char* p = text;
    if (!p || !*p)
        return;

    bool encodingKnown = false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p);
    // A byte-order mark settles the encoding, so a later declaration can't change it. The mark
    // isn't stepped over here: with utf8 set, SkipBlanks takes its three bytes as white space.
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        utf8 = true;
        encodingKnown = true;
    }
    p = SkipBlanks(p);
    while (p && *p)
    {
        const NodeKind kind = Identify(p);
        if (kind == NoNode)
            break;
        std::string encoding;
        p = kind == ElementNode ? ParseElement(p) : ParseLeaf(kind, p, &encoding);
        if (!Passed())
            return;
        // The first declaration fixes how the rest of the document is read.
        if (!encodingKnown && kind == DeclarationNode)
        {
            encodingKnown = true;
            // A declaration without an encoding counts as UTF-8, while ISO-8859-1 keeps the
            // reading to one byte per character.
            utf8 =
                encoding.empty() || StartsWithNoCase(encoding, "UTF-8") || StartsWithNoCase(encoding, "UTF8");
        }
        p = SkipBlanks(p);
    }
}

// A pointer already at the terminator gives null, but blanks that run up to the terminator give a
// pointer to it, so callers have to allow for both.
const char* XmlNestingCheck::SkipBlanks(const char* p) const
{
    if (!p || !*p)
        return nullptr;
    if (!utf8)
    {
        while (*p && XmlCharacter::IsBlank(*p))
            ++p;
        return p;
    }
    while (*p)
    {
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        // Byte-order marks (and their two neighbours) count as white space in UTF-8.
        if (u[0] == 0xEF &&
            ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF))))
        {
            p += 3;
            continue;
        }
        if (!XmlCharacter::IsBlank(*p))
            break;
        ++p;
    }
    return p;
}

// A prefix test: true once the whole tag has matched, whatever follows it. A text that ends inside
// the tag gives false.
bool XmlNestingCheck::Equal(const char* p, const char* tag, bool ignoreCase)
{
    if (!p || !*p)
        return false;
    while (*p && *tag && (ignoreCase ? Lower(*p) == Lower(*tag) : *p == *tag))
    {
        ++p;
        ++tag;
    }
    return *tag == 0;
}

const char* XmlNestingCheck::GetChar(const char* p, std::string* out) const
{
    const size_t length = utf8 ? XmlCharacter::SequenceLength(static_cast<unsigned char>(*p)) : 1;
    if (length == 1)
    {
        if (*p == '&')
            return GetEntity(p, out);
        if (out)
            *out += *p;
        return p + 1;
    }
    // TinyXML steps over the whole sequence even when it meets the terminator inside it.
    for (size_t i = 0; p[i] && i < length; ++i)
        if (out)
            *out += p[i];
    // For a three-byte lead right before the terminator, the loop copies one byte but the result
    // is p + 3, two bytes past the terminator. The zero padding there is what stops the callers'
    // loops.
    return p + length;
}

const char* XmlNestingCheck::GetEntity(const char* p, std::string* out) const
{
    return XmlEntity::Read(p, utf8, out);
}

// Returns the place after endTag, or null when the text ran out. An end tag with nothing behind it
// also gives null, such as a closing quote that is the text's last character.
const char* XmlNestingCheck::ReadText(const char* p, std::string* out, bool trim, const char* endTag) const
{
    if (out)
        out->clear();
    // Most of a file is plain text: its first-byte test and its one-byte steps stay inline.
    const auto atEnd = [endTag](const char* q) { return *q == endTag[0] && Equal(q, endTag, false); };
    const auto step = [this, out](const char* q)
    {
        const unsigned char c = static_cast<unsigned char>(*q);
        return !out && c < 0x80 && c != '&' ? q + 1 : GetChar(q, out);
    };
    // The condensing switch is TinyXML's own global setting, so it must stand the same here as
    // when TinyXML parses the text.
    if (!trim || !TiXmlBase::IsWhiteSpaceCondensed())
    {
        while (p && *p && !atEnd(p))
            p = step(p);
    }
    else
    {
        // A run of blanks is only remembered, then written as one space if another character
        // follows: " a  b " gives "a b".
        bool blank = false;
        p = SkipBlanks(p);
        while (p && *p && !atEnd(p))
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
            p = step(p);
        }
    }
    if (p && *p)
        p += std::strlen(endTag);
    return p && *p ? p : nullptr;
}

// The name is a view into the text, not a copy. A name that runs up to the terminator isn't null,
// so callers test *p as well.
const char* XmlNestingCheck::ReadName(const char* p, std::string_view* name) const
{
    if (name)
        *name = {};
    if (!p || !*p || !XmlCharacter::IsNameStart(static_cast<unsigned char>(*p)))
        return nullptr;
    const char* first = p;
    while (*p && XmlCharacter::IsNamePart(static_cast<unsigned char>(*p)))
        ++p;
    if (name)
        *name = std::string_view(first, static_cast<size_t>(p - first));
    return p;
}

const char* XmlNestingCheck::ReadAttribute(const char* p, std::string* value) const
{
    p = SkipBlanks(p);
    if (!p || !*p)
        return nullptr;
    p = ReadName(p, nullptr);
    if (!p || !*p)
        return nullptr;
    p = SkipBlanks(p);
    if (!p || !*p || *p != '=')
        return nullptr;
    p = SkipBlanks(p + 1);
    if (!p || !*p)
        return nullptr;
    if (*p == '\'')
        return ReadText(p + 1, value, false, "'");
    if (*p == '"')
        return ReadText(p + 1, value, false, "\"");
    if (value)
        value->clear();
    // An unquoted value ends before a blank, '/' or '>', which is left for the caller; a quote
    // inside the value is an error.
    while (*p && !XmlCharacter::IsBlank(*p) && *p != '/' && *p != '>')
    {
        if (*p == '\'' || *p == '"')
            return nullptr;
        if (value)
            *value += *p;
        ++p;
    }
    return p;
}

// The order of the tests matters: "<!" would also match the start of a comment or a CDATA section,
// so it comes after both. A DOCTYPE ends up as an UnknownNode.
XmlNestingCheck::NodeKind XmlNestingCheck::Identify(const char* p) const
{
    p = SkipBlanks(p);
    if (!p || !*p || *p != '<')
        return NoNode;
    if (Equal(p, "<?xml", true))
        return DeclarationNode;
    if (Equal(p, "<!--", false))
        return CommentNode;
    if (Equal(p, "<![CDATA[", false))
        return CDataNode;
    if (Equal(p, "<!", false))
        return UnknownNode;
    if (XmlCharacter::IsNameStart(static_cast<unsigned char>(p[1])))
        return ElementNode;
    return UnknownNode;
}

// A comment or unknown node cut off by the end of the text returns the terminator, not null; the
// SkipBlanks that follows in both callers turns that into null.
const char* XmlNestingCheck::ParseLeaf(NodeKind kind, const char* p, std::string* encoding) const
{
    switch (kind)
    {
    case DeclarationNode:
        p = SkipBlanks(p);
        if (!Equal(p, "<?xml", true))
            return nullptr;
        p += 5;
        while (p && *p)
        {
            if (*p == '>')
                return p + 1;
            p = SkipBlanks(p);
            if (!p || !*p)
                break;
            // Anything but these three names is passed as one token. In a closing "?>" the '?' is
            // such a token, and the '>' ends the declaration on the next round.
            if (Equal(p, "version", true) || Equal(p, "standalone", true))
                p = ReadAttribute(p, nullptr);
            else if (Equal(p, "encoding", true))
                p = ReadAttribute(p, encoding);
            else
                while (*p && *p != '>' && !XmlCharacter::IsBlank(*p))
                    ++p;
        }
        return nullptr;
    case CommentNode:
        p = SkipBlanks(p);
        if (!Equal(p, "<!--", false))
            return nullptr;
        p += 4;
        while (*p && !Equal(p, "-->", false))
            ++p;
        return *p ? p + 3 : p;
    case CDataNode:
        if (!Equal(p, "<![CDATA[", false))
            return nullptr;
        p += 9;
        // Searching byte by byte keeps an '&' in the section from being read as an entity.
        // ReadText then starts at "]]>" itself and merely steps over it, or gives null if nothing
        // follows.
        while (*p && !Equal(p, "]]>", false))
            ++p;
        return ReadText(p, nullptr, false, "]]>");
    case UnknownNode:
        p = SkipBlanks(p);
        if (!p || *p != '<')
            return nullptr;
        ++p;
        while (*p && *p != '>')
            ++p;
        return *p == '>' ? p + 1 : p;
    default:
        return nullptr;
    }
}

// ReadText steps past the '<' it stops at, so one is taken off to leave the content loop on that
// '<'.
const char* XmlNestingCheck::ParseText(const char* p) const
{
    p = ReadText(p, nullptr, true, "<");
    return p && *p ? p - 1 : nullptr;
}

// TinyXML's element parse recurses into each child; here the open elements are a list, and
// the three steps (start tag, one round of the content loop, end tag) take turns.
const char* XmlNestingCheck::ParseElement(const char* p)
{
    // The list's size is the number of elements still open. When element a holds an empty element
    // b, a is depth 1 and is pushed, b is depth 2 but isn't pushed, and a's end tag finds a at the
    // back, pops it and returns.
    openNames.clear();
    enum
    {
        StartTag,
        Content,
        EndTag,
    } step = StartTag;
    for (;;)
    {
        if (step == StartTag)
        {
            p = SkipBlanks(p);
            if (!p || *p != '<')
                return nullptr;
            const int depth = static_cast<int>(openNames.size()) + 1;
            if (depth > maxDepth)
                maxDepth = depth;
            // The depth is recorded before this test: with a limit of 2, a third level leaves
            // maxDepth at 3 and fails at its '<'.
            if (depth > depthLimit)
            {
                Fail(p, true);
                return nullptr;
            }
            std::string_view name;
            p = ReadName(SkipBlanks(p + 1), &name);
            if (!p || !*p)
                return nullptr;
            int attributes = 0;
            bool empty = false;
            for (;;)
            {
                p = SkipBlanks(p);
                if (!p || !*p)
                    return nullptr;
                if (*p == '/')
                {
                    if (p[1] != '>')
                        return nullptr;
                    p += 2;
                    empty = true;
                    break;
                }
                if (*p == '>')
                {
                    ++p;
                    break;
                }
                if (++attributes > attributeLimit)
                {
                    Fail(p, false);
                    return nullptr;
                }
                p = ReadAttribute(p, nullptr);
                if (!p || !*p)
                    return nullptr;
            }
            // An empty element has no end tag to wait for, so it isn't pushed; with nothing else
            // open it was the root, and the parse is done.
            if (!empty)
                openNames.push_back(name);
            else if (openNames.empty())
                return p;
            p = SkipBlanks(p);
            step = Content;
        }
        else if (step == Content)
        {
            if (!p || !*p)
                return nullptr;
            if (*p != '<')
                p = ParseText(p);
            else if (Equal(p, "</", false))
            {
                // The end-tag step needs an open name to compare with, and Content is entered only
                // while openNames holds one.
                step = EndTag;
                continue;
            }
            else
            {
                const NodeKind kind = Identify(p);
                if (kind == ElementNode)
                {
                    step = StartTag;
                    continue;
                }
                p = ParseLeaf(kind, p, nullptr);
            }
            p = SkipBlanks(p);
        }
        else
        {
            // "</" and the name, compared in place; strncmp stops at the text's terminator.
            const std::string_view name = openNames.back();
            if (p[0] != '<' || p[1] != '/' || std::strncmp(p + 2, name.data(), name.size()) != 0)
                return nullptr;
            // The comparison above covers only the length of the open name; demanding '>' next
            // keeps "</ab>" from closing a.
            p = SkipBlanks(p + 2 + name.size());
            if (!p || *p != '>')
                return nullptr;
            openNames.pop_back();
            if (openNames.empty())
                return p + 1;
            p = SkipBlanks(p + 1);
            step = Content;
        }
    }
}

// Runs at most once per check, as ParseElement returns right after it and Run stops once Passed is
// false.
void XmlNestingCheck::Fail(const char* p, bool depth)
{
    failOffset = static_cast<size_t>(p - start);
    if (depth)
        tooDeep = true;
    else
        tooManyAttributes = true;
}

} // namespace Hx

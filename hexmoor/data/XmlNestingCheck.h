#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Hx
{

// TinyXML parses (and frees) nested elements recursively, so a deeply nested outside text
// would run it off the stack, and it looks up each new attribute among all the element's
// attributes before it. This check walks a text the way TinyXML 2.6 reads it (tags, quoted
// attributes, comments, CDATA, entities, UTF-8 sequences and the document's encoding), up to
// the point where TinyXML would stop with an error, and measures the deepest nesting and the
// largest attribute count that TinyXML would meet, without recursing itself.
class XmlNestingCheck
{
public:
    // The text must be followed by at least four zero bytes (TinyXML may step up to three
    // bytes past the terminator inside a broken UTF-8 sequence). Stops as soon as a limit is
    // passed.
    void Run(const char* text, int depthLimit, int attributeLimit);

    bool Passed() const { return !tooDeep && !tooManyAttributes; }
    bool TooDeep() const { return tooDeep; }
    // The deepest element nesting met (1 for a lone root element).
    int GetMaxDepth() const { return maxDepth; }
    // Where a limit was passed.
    size_t GetFailOffset() const { return failOffset; }

private:
    enum NodeKind
    {
        NoNode,
        DeclarationNode,
        CommentNode,
        CDataNode,
        UnknownNode,
        ElementNode,
    };

    const char* SkipBlanks(const char* p) const;
    static bool Equal(const char* p, const char* tag, bool ignoreCase);
    const char* GetChar(const char* p, std::string* out) const;
    const char* GetEntity(const char* p, std::string* out) const;
    const char* ReadText(const char* p, std::string* out, bool trim, const char* endTag) const;
    const char* ReadName(const char* p, std::string_view* name) const;
    const char* ReadAttribute(const char* p, std::string* value) const;
    NodeKind Identify(const char* p) const;
    const char* ParseLeaf(NodeKind kind, const char* p, std::string* encoding) const;
    const char* ParseText(const char* p) const;
    const char* ParseElement(const char* p);
    void Fail(const char* p, bool depth);

    const char* start = nullptr;
    bool utf8 = false;
    int depthLimit = 0;
    int attributeLimit = 0;
    int maxDepth = 0;
    bool tooDeep = false;
    bool tooManyAttributes = false;
    size_t failOffset = 0;
    // The names of the open elements, as pieces of the text.
    std::vector<std::string_view> openNames;
};

} // namespace Hx

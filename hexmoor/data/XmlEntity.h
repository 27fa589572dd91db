#pragma once
#include <string>

namespace Hx
{

// An entity or character number as TinyXML 2.6 reads it, shared by the nesting check and the
// fast reader so that both take it exactly as TinyXML does: "&#...;" and "&#x...;" (the ';'
// looked for anywhere after, the digits read back from it), the five named entities, and an
// '&' that starts none of them, which is dropped.
class XmlEntity
{
public:
    // `p` points at the '&'. Appends the character to `out` (when given): UTF-8 for a UTF-8
    // document, its low byte otherwise. Returns where the text goes on, or null where TinyXML
    // fails (no ';', or a character that is no digit before it).
    static const char* Read(const char* p, bool utf8, std::string* out);
};

} // namespace Hx

#pragma once
#include <string>
#include <string_view>

namespace Hx
{

// The texts of the XML writer, made so that TinyXML reads every one back as it was stored.
// '&', '<', '>' and '"' become entities. TinyXML reads UTF-8 in whole sequences (a lead byte
// takes the bytes after it along), so a sequence is written as it stands, and only a lead
// byte whose sequence would run past the end of the text is written as a character number
// (the one thing that cannot come back byte for byte: it reads back as that Latin-1 letter).

// An attribute's value between double quotes. Tabs and line ends become character numbers,
// so no reader or editor can turn them into something else.
std::string EscapeXmlAttribute(std::string_view text);

// An element's text content. TinyXML condenses white space in element text, so every blank
// that it would drop or merge becomes a character number; a text that is all white space
// (which TinyXML drops whole) is written as a CDATA section, whose CRLF a file read turns
// into LF.
std::string EscapeXmlText(std::string_view text);

// Whether TinyXML reads the text as a tag or attribute name.
bool IsXmlName(std::string_view text);

// The text with every character that a name cannot hold replaced by '_'.
std::string MakeXmlName(std::string_view text);

} // namespace Hx

#pragma once
#include <string>

namespace Platform
{

// Reads ini files with the semantics of the Windows profile functions: section and key
// names match without regard to case, blanks around them and around the value are
// trimmed, one pair of enclosing quotes is removed, values are cut to 254 characters and
// the first match wins. A missing file, section or key gives the default. Lines may end in
// CRLF, the file may start with a UTF-8 byte-order mark, and ';' starts a comment line.
// Every call reads the file anew: nothing is cached.
std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue);

// The value's leading decimal integer (0 when it has none), or the default when missing.
int ReadProfileInt(const std::string& path, const std::string& section, const std::string& key,
                   int defaultValue);

} // namespace Platform

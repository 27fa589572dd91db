/*
 * Splits a definition such as bar/entry min=0 label='a b' readonly into its target and name-value
 * pairs. Parse walks one pointer through the text; SkipBlanks and ReadWord move it on, and each
 * call to ReadWord sets the characters that end an unquoted word. Names and values stay text here;
 * their meaning is decided where they are applied.
 */
#include "platform/tweakbar/TweakBarDefinition.h"

namespace Platform
{
namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsQuote(char c)
{
    return c == '\'' || c == '"' || c == '`';
}

void SkipBlanks(const char*& p)
{
    while (*p && IsBlank(*p))
        ++p;
}

// A quoted word, or one that ends at a blank or at any of `stops`. False for an unclosed quote.
bool ReadWord(const char*& p, const char* stops, std::string& word, std::string& error)
{
    word.clear();
    // Inside quotes, blanks and stop characters are plain text, and only the same kind of quote
    // ends the word, so "it's" is one word.
    if (IsQuote(*p))
    {
        const char quote = *p++;
        while (*p && *p != quote)
            word += *p++;
        if (*p != quote)
        {
            error = "unclosed quote";
            return false;
        }
        ++p;
        return true;
    }
    while (*p && !IsBlank(*p))
    {
        bool stop = false;
        for (const char* s = stops; *s; ++s)
            stop = stop || *p == *s;
        if (stop)
            break;
        word += *p++;
    }
    return true;
}

} // namespace

bool TweakBarDefinition::Parse(const char* text, bool withTarget, std::string& error)
{
    barName.clear();
    entryName.clear();
    parameters.clear();
    const char* p = text ? text : "";
    SkipBlanks(p);
    if (withTarget)
    {
        if (!ReadWord(p, "/", barName, error))
            return false;
        if (barName.empty())
        {
            error = "a definition names no bar";
            return false;
        }
        if (*p == '/')
        {
            // No blanks are skipped here, so the entry's name must follow the slash directly.
            ++p;
            if (!ReadWord(p, "", entryName, error))
                return false;
            if (entryName.empty())
            {
                error = "a definition names no entry after '/'";
                return false;
            }
        }
    }
    for (;;)
    {
        SkipBlanks(p);
        if (!*p)
            return true;
        std::string name;
        if (!ReadWord(p, "=", name, error))
            return false;
        if (name.empty())
        {
            error = "a parameter without a name";
            return false;
        }
        SkipBlanks(p);
        std::string value = "true";
        if (*p == '=')
        {
            ++p;
            SkipBlanks(p);
            // Noted before ReadWord moves on: label='' is a valid empty value, while label= with
            // nothing after it is an error.
            const bool quoted = IsQuote(*p);
            // With no stop characters, a value may itself hold = or /: group=a=b gives a=b.
            if (!ReadWord(p, "", value, error))
                return false;
            if (value.empty() && !quoted)
            {
                error = "parameter '" + name + "' has no value";
                return false;
            }
        }
        parameters.emplace_back(name, value);
    }
}

} // namespace Platform

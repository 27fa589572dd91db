#pragma once
#include <string>
#include <utility>
#include <vector>

namespace Platform
{

// One definition text taken apart: the optional target ("bar" or "bar/entry") and the
// parameters in order. Names and values may be quoted with ', " or `; blanks may stand round
// '='; a parameter without '=' has the value "true".
class TweakBarDefinition
{
public:
    using Parameter = std::pair<std::string, std::string>;

    // False with `error` set when the text is malformed: an unclosed quote, a parameter without
    // a name or a value, or (with a target) no bar name.
    bool Parse(const char* text, bool withTarget, std::string& error);

    const std::string& GetBarName() const { return barName; }
    // Empty when the text addresses the bar itself.
    const std::string& GetEntryName() const { return entryName; }
    const std::vector<Parameter>& GetParameters() const { return parameters; }

private:
    std::string barName;
    std::string entryName;
    std::vector<Parameter> parameters;
};

} // namespace Platform

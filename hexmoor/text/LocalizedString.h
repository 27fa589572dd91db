#pragma once
#include <string>

namespace Hx
{

// A user-visible text with a built-in default, looked up by category and label in the
// localisation table on first use and cut to a maximum length. A failed lookup keeps the
// default and is reported once per record.
class LocalizedString
{
public:
    LocalizedString(const char* category, const char* label, const char* defaultText, int maximumLength);

    void Resolve();
    const char* GetCStr();
    const std::string& GetStdString();
    bool IsResolved() const { return resolved; }

private:
    void Cut();

    std::string category;
    std::string label;
    std::string text;
    bool resolved = false;
    int maximumLength;
};

} // namespace Hx

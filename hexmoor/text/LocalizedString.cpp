#include "hexmoor/text/LocalizedString.h"

#include "hexmoor/text/Localization.h"

namespace Hx
{

LocalizedString::LocalizedString(const char* categoryText, const char* labelText, const char* defaultText,
                                 int maximumLengthValue)
    : category(categoryText ? categoryText : ""), label(labelText ? labelText : ""),
      text(defaultText ? defaultText : ""), maximumLength(maximumLengthValue < 0 ? 0 : maximumLengthValue)
{
    Cut();
}

void LocalizedString::Resolve()
{
    Localization::GetString(label.c_str(), category.c_str(), text);
    Cut();
    resolved = true;
}

const char* LocalizedString::GetCStr()
{
    return GetStdString().c_str();
}

const std::string& LocalizedString::GetStdString()
{
    if (!resolved)
        Resolve();
    return text;
}

// At most the maximum number of bytes, and never half a UTF-8 character: a cut that would
// split one ends before it.
void LocalizedString::Cut()
{
    if (text.size() <= static_cast<size_t>(maximumLength))
        return;
    size_t end = static_cast<size_t>(maximumLength);
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

} // namespace Hx

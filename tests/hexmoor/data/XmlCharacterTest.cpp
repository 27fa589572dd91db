#include "hexmoor/data/XmlCharacter.h"

#include <cctype>
#include <gtest/gtest.h>

namespace
{

using Hx::XmlCharacter;

// TinyXML sorts bytes with the C library in the "C" locale the process runs in; the written-out
// classes must agree with it on every byte.
TEST(XmlCharacter, ClassesAgreeWithTheCLibraryOnEveryByte)
{
    for (int i = 0; i < 256; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(i);
        EXPECT_EQ(XmlCharacter::IsBlank(static_cast<char>(c)), std::isspace(c) != 0) << i;
        EXPECT_EQ(XmlCharacter::IsNameStart(c), c >= 127 || std::isalpha(c) || c == '_') << i;
        EXPECT_EQ(XmlCharacter::IsNamePart(c),
                  c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':')
            << i;
    }
}

} // namespace

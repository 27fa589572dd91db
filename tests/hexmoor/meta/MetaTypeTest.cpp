/*
 * Checks the type objects that read a value through an untyped pointer and turn it into text, an
 * int or another type, and the signature text put together from them. Callers pass the address of
 * the value, so a C-style string goes in as the address of its pointer.
 */
#include "hexmoor/meta/CStringMetaType.h"
#include "hexmoor/meta/FloatMetaType.h"
#include "hexmoor/meta/IntMetaType.h"
#include "hexmoor/meta/MetaSignature.h"
#include "hexmoor/meta/PVoidMetaType.h"
#include "hexmoor/meta/UnsignedIntMetaType.h"
#include "hexmoor/meta/VoidMetaType.h"

#include <gtest/gtest.h>

namespace
{

using namespace Hx::Internal;

TEST(MetaType, Conversions)
{
    // The same four bytes read through two types: 4294967295 as unsigned, -1 as signed.
    const unsigned int allBits = 0xFFFFFFFFu;
    EXPECT_STREQ(UnsignedIntMetaType::Instance().ToString(&allBits), "4294967295");
    EXPECT_STREQ(IntMetaType::Instance().ToString(&allBits), "-1");

    // The fraction is cut towards zero, so -2.9 gives -2. 3.0e9 is beyond the range of int and
    // must give the largest int, where a plain cast would be undefined.
    const struct
    {
        float value;
        int asInt;
    } floats[] = {{2.9f, 2}, {-2.9f, -2}, {0.0f, 0}, {3.0e9f, 2147483647}};
    for (const auto& f : floats)
        EXPECT_EQ(FloatMetaType::Instance().ToInt(&f.value), f.asInt) << f.value;

    // Parsing stops at the first character that is no digit, and text without leading digits gives
    // 0.
    const char* digits = "42abc";
    const char* letters = "abc";
    EXPECT_EQ(CStringMetaType::Instance().ToInt(&digits), 42);
    EXPECT_EQ(CStringMetaType::Instance().ToInt(&letters), 0);
    int out = 0;
    IntMetaType::Instance().ConvertFrom(&out, &digits, CStringMetaType::Instance());
    EXPECT_EQ(out, 42);
    const char* text = nullptr;
    const float half = 0.5f;
    CStringMetaType::Instance().ConvertFrom(&text, &half, FloatMetaType::Instance());
    EXPECT_STREQ(text, "0.500000");

    EXPECT_EQ(PVoidMetaType::Instance().GetSize(), static_cast<int>(sizeof(void*)));
    const void* pointer = reinterpret_cast<const void*>(0x1234);
    EXPECT_STREQ(PVoidMetaType::Instance().ToString(&pointer), "0x1234");
    EXPECT_STREQ(VoidMetaType::Instance().ToString(nullptr), "void");
}

TEST(MetaSignature, Text)
{
    // One array serves two signatures: member uses the first two entries, six uses all of them.
    // With six arguments ToString gives a fixed error text in place of the list.
    const Hx::MetaType* args[] = {&FloatMetaType::Instance(), &PVoidMetaType::Instance(),
                                  &IntMetaType::Instance(),   &IntMetaType::Instance(),
                                  &IntMetaType::Instance(),   &IntMetaType::Instance()};
    Hx::MetaSignature member{&CStringMetaType::Instance(), &IntMetaType::Instance(), args, 2};
    EXPECT_STREQ(member.ToString().Text(), "int C-style string::(*) (float, void*)");
    Hx::MetaSignature free{nullptr, &VoidMetaType::Instance(), nullptr, 0};
    EXPECT_STREQ(free.ToString().Text(), "void (*) (void)");
    Hx::MetaSignature six{nullptr, &IntMetaType::Instance(), args, 6};
    EXPECT_STREQ(six.ToString().Text(), "Bad function signature.  This should never happen.  Contact Orlan.");
}

} // namespace

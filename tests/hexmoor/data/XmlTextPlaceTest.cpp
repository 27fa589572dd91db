#include "hexmoor/data/XmlTextPlace.h"
#include "tests/hexmoor/RepeatedTextView.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using Hx::XmlTextPlace;

TEST(XmlTextPlace, LineBreaksCountAsTinyXmlCountsThem)
{
    const struct
    {
        std::string text;
        size_t offset;
        int64_t row;
        int64_t column;
    } cases[] = {
        {"ab\ncd", 4, 2, 2},
        {"a\r\nb", 3, 2, 1},
        {"a\n\rb", 3, 2, 1},
        {"a\n\nb", 3, 3, 1},
        {"a\r\rb", 3, 3, 1},
        // The text's end comes before the offset.
        {std::string("ab\0cd", 5), 4, 1, 3},
    };
    for (const auto& c : cases)
    {
        const XmlTextPlace place = XmlTextPlace::Of(c.text.c_str(), c.offset);
        EXPECT_EQ(place.row, c.row) << c.text;
        EXPECT_EQ(place.column, c.column) << c.text;
    }
}

// A column past 2^31 (a row longer than an int counts) in a view of 2 GiB that maps 1 MiB.
TEST(XmlTextPlace, ColumnPastTwoToTheThirtyFirst)
{
    constexpr size_t Long = (size_t{1} << 31) + 8;
    const RepeatedTextView text('x', Long, "\nnext");
    const XmlTextPlace place = XmlTextPlace::Of(text.c_str(), Long - 2);
    EXPECT_EQ(place.row, 1);
    EXPECT_EQ(place.column, (int64_t{1} << 31) + 7);
}

} // namespace

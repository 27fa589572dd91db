/*
 * Checks HexialText first alone, then as the names and texts of values in a HexialDataMap. The
 * first two tests copy, move and reassign a text, including from a part of itself, and look at
 * both its content and its closing zero. The other two work through a map, one parsed from XML and
 * one built by hand, where values are renamed, removed and added while their neighbours must keep
 * reading back the same characters.
 */
#include "hexmoor/data/HexialText.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Hx::HexialText;

TEST(HexialText, CopiesOwnTheirCharactersAndStayTerminated)
{
    // The length is passed because the literal holds a zero: 4 letters, the zero and 5 letters
    // make 10, while the plain constructor would stop at "left".
    std::string source("left\0right", 10);
    HexialText text(source);
    source.assign("changed");
    EXPECT_EQ(std::string_view(text), std::string_view("left\0right", 10));
    EXPECT_EQ(text.c_str()[text.size()], '\0');

    HexialText copy(text);
    // Writing to the first text after the copy was made shows that the two share no characters.
    text = std::string_view("a much longer text than the block held before");
    EXPECT_EQ(copy, std::string_view("left\0right", 10));
    EXPECT_EQ(text, "a much longer text than the block held before");
    EXPECT_EQ(std::strlen(text.c_str()), text.size());

    // The text moved from must still be usable: it reads as empty, and c_str() still gives a
    // terminated string.
    HexialText moved(std::move(text));
    EXPECT_EQ(moved, "a much longer text than the block held before");
    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
}

// Reusing the block must not overwrite the characters being copied.
TEST(HexialText, TakesAPartOfItself)
{
    const struct
    {
        size_t from;
        size_t length;
        const char* expected;
    } cases[] = {{0, 3, "abc"}, {3, 4, "defg"}, {1, 10, "bcdefghijk"}, {0, 0, ""}};
    for (const auto& c : cases)
    {
        HexialText text(std::string_view("abcdefghijk"));
        // The view on the right points into the block being written. With {1, 10} source and
        // target overlap in all but one character, so a copy in the wrong order would garble the
        // tail.
        text = std::string_view(text).substr(c.from, c.length);
        EXPECT_EQ(text, c.expected) << c.from << "+" << c.length;
        EXPECT_EQ(text.c_str()[text.size()], '\0');
    }
}

// A read value refers to its map's characters until it is given a text of its own; either
// kind reads back whole, before and after the map loses values.
TEST(HexialText, ReadValuesKeepTheirTextsWhenRenamedOrRemoved)
{
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(
        "<Root><String name=\"a &amp; b, a long name read\">some text, longer than a few bytes</String>"
        "<Integer name=\"n\" value=\"4\"/><Crate name=\"c\"/></Root>"));
    ASSERT_NE(map, nullptr);
    Hx::HexialValue* text = map->getRoot()->getFirstChild();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getName(), "a & b, a long name read");
    EXPECT_EQ(text->getText(), "some text, longer than a few bytes");
    EXPECT_EQ(text->getNext()->getTypeName(), "Integer");
    EXPECT_EQ(text->getNext()->getNext()->getTypeName(), "Crate");

    text->setName("renamed after the read, with a name of its own");
    text->setString(std::string("a text set after the read"));
    // Takes out the Integer in the middle, so the Crate "c" becomes the text's next sibling.
    text->getNext()->remove();
    EXPECT_EQ(text->getName(), "renamed after the read, with a name of its own");
    EXPECT_EQ(text->getText(), "a text set after the read");
    EXPECT_EQ(text->getNext()->getName(), "c");
}

// Written texts move between blocks as they grow and shrink, and a freed value's blocks go to
// the next one: every value must still read its own text, a long one included.
TEST(HexialText, WrittenTextsGrowShrinkAndOutliveTheirNeighbours)
{
    Hx::HexialDataMap map;
    Hx::HexialValue* list = map.getRoot()->appendChildOfType("List");
    const size_t lengths[] = {0, 3, 15, 16, 40, 255, 256, 1000, 31, 0, 200, 2};
    std::vector<Hx::HexialValue*> values;
    for (size_t i = 0; i < std::size(lengths); ++i)
        values.push_back(list->appendChild(Hx::HexialNull));
    for (int round = 0; round < 3; ++round)
    {
        for (size_t i = 0; i < values.size(); ++i)
        {
            // The round shifts the lengths by one place, so a value's size changes between rounds:
            // value 3 gets 16 characters in round 0, 40 in round 1 and 255 in round 2.
            const size_t length = lengths[(i + static_cast<size_t>(round)) % std::size(lengths)];
            values[i]->setString(std::string(length, static_cast<char>('a' + i)));
            values[i]->setName(std::string(length / 2 + 1, static_cast<char>('A' + i)).c_str());
        }
        // Half the values go and come back, taking the blocks the others gave up.
        for (size_t i = 0; i < values.size(); i += 2)
        {
            values[i]->remove();
            // The new value goes to the end of the list, so from here on the order of values
            // differs from the list's own.
            values[i] = list->appendChild(Hx::HexialNull);
            values[i]->setString(std::string(lengths[i], 'z'));
            values[i]->setName("again");
        }
        for (size_t i = 0; i < values.size(); ++i)
        {
            // Must repeat the formula of the writing loop. It applies to odd indexes; the even
            // ones were renewed with lengths[i], without the shift.
            const size_t length = lengths[(i + static_cast<size_t>(round)) % std::size(lengths)];
            const bool renewed = i % 2 == 0;
            EXPECT_EQ(values[i]->getText(), renewed ? std::string(lengths[i], 'z')
                                                    : std::string(length, static_cast<char>('a' + i)))
                << round << " " << i;
            EXPECT_EQ(values[i]->getName(), renewed
                                                ? std::string("again")
                                                : std::string(length / 2 + 1, static_cast<char>('A' + i)));
            EXPECT_EQ(values[i]->getText().c_str()[values[i]->getText().size()], '\0');
        }
    }
    // Turning a text value into a number must also drop its text.
    values[1]->setInteger(7);
    EXPECT_TRUE(values[1]->getText().empty());
}

} // namespace

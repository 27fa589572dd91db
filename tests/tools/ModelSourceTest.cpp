/*
 * Checks how a model's text is read into settings, groups and shapes, and how a text that breaks
 * the rules is refused. The tests pass short texts to Parse under the name "car"; a good one is
 * then read back through the getters, a bad one is judged by the false result and the message left
 * in `error`. That message starts with the name given to Parse, followed by the line number where
 * one line is at fault.
 */
#include "tools/models/ModelSource.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Group, band and colour are read as a running state that a shape takes on when it is written, so
// the order of lines matters: the box comes before "group lamps" and keeps group 0.
TEST(ModelSourceTest, SettingsHoldForTheShapesAfterThemAndGroupsCountInFirstMentionOrder)
{
    Vo::ModelSource source;
    std::string error;
    ASSERT_TRUE(source.Parse("# a comment\n"
                             "smooth 40\n"
                             "group body\n"
                             "band 1\n"
                             "paint\n"
                             "box 0 0 0 1 2 0.5 0.1   # centre, half extents, bevel\n"
                             "group lamps\n"
                             "colour 1 0.5 0\n"
                             "lathe x 0 1 2 8 3 mirror\n"
                             "  ring -0.1 0.2\n"
                             "  ring 0.1 0.2\n"
                             "end\n"
                             "group body\n"
                             "loft y 0\n"
                             "  section 1 0.5 0.4 0 1\n"
                             "  section -1 0.5 0.4 0 1 0.25\n"
                             "end\n",
                             "car", error))
        << error;
    EXPECT_FLOAT_EQ(source.GetSmoothAngle(), 40.0f);
    // The second "group body" goes back to index 0 instead of adding a third entry, so the shapes'
    // group numbers 0, 1, 0 stay valid indices into this list.
    EXPECT_EQ(source.GetGroups(), (std::vector<std::string>{"body", "lamps"}));
    const std::vector<Vo::ModelShape>& shapes = source.GetShapes();
    // Stops the test here on a wrong count, since the lines below index the shapes directly.
    ASSERT_EQ(shapes.size(), 3u);

    EXPECT_EQ(shapes[0].kind, Vo::ModelShape::Box);
    EXPECT_EQ(shapes[0].group, 0);
    EXPECT_EQ(shapes[0].band, 1);
    EXPECT_EQ(shapes[0].color, 0xFFFFFFFFu) << "paint lets the object's colour tint it";
    // The box's numbers are centre 0 0 0, half extents 1 2 0.5, then bevel 0.1, so half[1] is the
    // fifth number.
    EXPECT_FLOAT_EQ(shapes[0].half[1], 2.0f);
    EXPECT_FLOAT_EQ(shapes[0].bevel, 0.1f);
    EXPECT_FALSE(shapes[0].mirror);

    EXPECT_EQ(shapes[1].kind, Vo::ModelShape::Lathe);
    EXPECT_EQ(shapes[1].group, 1);
    // Axes are stored as indices, x being 0. The rest of the lathe's line is its centre 0 1 2, its
    // 8 sides and the band 3 of its caps.
    EXPECT_EQ(shapes[1].axis, 0);
    EXPECT_EQ(shapes[1].sides, 8);
    EXPECT_EQ(shapes[1].capBand, 3);
    // Red 1 gives FF, green 0.5 gives 80 (127.5 rounded up) and blue 0 gives 00. The top byte is
    // 00 here and FF under "paint", which tells the two apart.
    EXPECT_EQ(shapes[1].color, 0x00FF8000u) << "a plain colour keeps its own hue";
    EXPECT_TRUE(shapes[1].mirror);
    ASSERT_EQ(shapes[1].rings.size(), 2u);
    EXPECT_FLOAT_EQ(shapes[1].centre[2], 2.0f);

    EXPECT_EQ(shapes[2].kind, Vo::ModelShape::Loft);
    EXPECT_EQ(shapes[2].group, 0);
    ASSERT_EQ(shapes[2].sections.size(), 2u);
    // The fifth number of a section may be followed by a centre, which is 0 when left out. The
    // sections stay in written order, 1 before -1, so the 0.25 belongs to the second.
    EXPECT_FLOAT_EQ(shapes[2].sections[0].centre, 0.0f);
    EXPECT_FLOAT_EQ(shapes[2].sections[1].centre, 0.25f);
    EXPECT_FLOAT_EQ(shapes[2].sections[1].topHalf, 0.4f);
}

TEST(ModelSourceTest, AFaultyLineIsNamedWithItsNumberAndReason)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"box 0 0 0 1 1\n", "car:1: \"box\" takes 7 numbers"},
        {"box 0 0 0 1 1 one 0\n", "car:1: \"one\" is not a number"},
        {"box 0 0 0 1 1 1 1\n", "car:1: a box's half extents are positive and its bevel smaller than each"},
        {"box 0 0 0 1 -1 1 0\n", "car:1: a box's half extents are positive and its bevel smaller than each"},
        {"sphere 0 0 0 1\n", "car:1: \"sphere\" is not a setting or a shape"},
        {"band 4\n", "car:1: a band is 0 to 3"},
        {"band 1.5\n", "car:1: a band is 0 to 3"},
        {"smooth 200\n", "car:1: the smoothing angle is 0 to 180 degrees"},
        {"\n\nend\n", "car:3: \"end\" without a loft or lathe"},
        {"section 0 1 1 0 1\n", "car:1: \"section\" outside a loft"},
        {"loft y 0\n  ring 0 1\n", "car:2: \"ring\" outside a lathe"},
        {"loft w 0\n", "car:1: \"w\" is not an axis (x, y or z)"},
        {"loft y 0\n  section 0 1 1 0 1\n", "car:2: the last shape has no \"end\""},
        {"loft y 0\n  section 0 1 1 0 1\nbox 0 0 0 1 1 1 0\n",
         "car:3: \"box\" inside a shape that has no \"end\" yet"},
        {"loft y 0\n  section 0 1 1 0 1\nend\n",
         "car:3: a loft or lathe needs at least two sections or rings"},
        {"loft y 0\n  section 0 1 1 1 0\n",
         "car:2: a section's half widths are negative or its top lies below its bottom"},
        {"loft y 0.3\n  section 0 1 1 0 0.5\n  section 1 1 1 0 0.5\nend\n",
         "car:4: the loft's bevel does not fit its section at 0"},
        {"lathe x 0 0 0 2 0\n", "car:1: a lathe has 3 to 64 sides"},
        {"lathe x 0 0 0 8 9\n", "car:1: a band is 0 to 3"},
        {"lathe x 0 0 0 8 0\n  ring 0 -1\n", "car:2: a ring's radius is negative"},
        {"group a\ngroup b\ngroup c\ngroup d\ngroup e\ngroup f\ngroup g\ngroup h\ngroup i\n",
         "car:9: more than 8 groups"},
        {"# nothing but a comment\n", "car: no shape"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Vo::ModelSource source;
        std::string error;
        EXPECT_FALSE(source.Parse(c.text, "car", error));
        // The whole message is compared, so a change of wording in the parser has to be made in
        // the table too.
        EXPECT_EQ(error, c.error);
    }
}

TEST(ModelSourceTest, ShapesAndSectionsAreBounded)
{
    std::string shapes;
    for (size_t i = 0; i <= Vo::ModelSource::MaxShapes; ++i)
        shapes += "box 0 0 0 1 1 1 0\n";
    std::string sections = "loft y 0\n";
    for (size_t i = 0; i <= Vo::ModelSource::MaxSectionsPerShape; ++i)
        sections += "section 0 1 1 0 1\n";
    Vo::ModelSource many;
    Vo::ModelSource long_;
    std::string error;
    EXPECT_FALSE(many.Parse(shapes, "car", error));
    EXPECT_EQ(error, "car:513: more than 512 shapes");
    EXPECT_FALSE(long_.Parse(sections, "car", error));
    EXPECT_EQ(error, "car:66: more than 64 sections in one shape");
}

} // namespace

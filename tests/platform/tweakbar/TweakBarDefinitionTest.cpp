/*
 * Feeds definition texts to the tweak bar library and reads the result back through TwGetParam, so
 * that parsing, storing and reading are checked together. A text names a bar, or an entry or group
 * after a slash, and then gives its parameters. The same parameters can also come from the text
 * passed when an entry is added, or from TwSetParam, and the later tests take those two ways.
 */
#include "tests/platform/tweakbar/TweakBars.h"

#include <string>
#include <vector>

namespace
{

// One definition text with its expected outcome. A refused case has no parameter to read back; for
// it, only the result and the error text are checked.
struct DefinitionCase
{
    const char* definition;
    bool accepted;
    // What TwGetParam then reads: of the entry (null for the bar itself), numbers or a text.
    const char* entry;
    const char* parameter;
    std::vector<double> numbers;
    // When set, the parameter is read as a string and numbers stays empty; when null, it is read
    // as doubles.
    const char* text;
};

TEST_F(TweakBars, DefinitionTextsSetWhatTheyNameAndRefuseWhatIsMalformed)
{
    // Blanks around "=" are allowed, a number may end in f, and a bare readonly counts as true.
    // Precision is tried on both sides of its upper limit: 12 is taken, 13 refused.
    const DefinitionCase cases[] = {
        {"Bar/speed min=0 max=10 step=0.5 precision=2", true, "speed", "max", {10}, nullptr},
        {"Bar/speed min = 1.5", true, "speed", "min", {1.5}, nullptr},
        {"Bar/speed  step= 0.25 ", true, "speed", "step", {0.25}, nullptr},
        {"Bar/speed min=0.1f", true, "speed", "min", {0.1}, nullptr},
        {"'Bar'/'speed' label='Top speed' help='How fast it goes'", true, "speed", "label", {}, "Top speed"},
        {"Bar/speed help=\"double quotes\"", true, "speed", "help", {}, "double quotes"},
        {"Bar/speed readonly", true, "speed", "readonly", {1}, nullptr},
        {"Bar/speed readonly=false", true, "speed", "readonly", {0}, nullptr},
        {"Bar/speed group='Car Body'", true, "speed", "group", {}, "Car Body"},
        {"Bar/speed colormode=hls", true, "speed", "colormode", {}, "hls"},
        {"Bar/speed coloralpha=true", true, "speed", "coloralpha", {1}, nullptr},
        {"Bar/speed precision=12", true, "speed", "precision", {12}, nullptr},
        {"Bar position='10 20'", true, nullptr, "position", {10, 20}, nullptr},
        {"'Bar' position = '1055 345'", true, nullptr, "position", {1055, 345}, nullptr},
        {"Bar size='225 375'", true, nullptr, "size", {225, 375}, nullptr},
        {"Bar contained=true", true, nullptr, "contained", {1}, nullptr},
        {"Bar label='Level Editor'", true, nullptr, "label", {}, "Level Editor"},
        // A group takes its own parameters: closed, and put inside another group.
        {"Bar/Engine opened=false group=Car", true, "speed", "group", {}, "Engine"},
        {"Bar/speed min=abc", false, nullptr, nullptr, {}, nullptr},
        {"Bar/speed min=", false, nullptr, nullptr, {}, nullptr},
        {"Bar/speed label='unclosed", false, nullptr, nullptr, {}, nullptr},
        {"Bar/speed step=0", false, nullptr, nullptr, {}, nullptr},
        {"Bar/speed precision=13", false, nullptr, nullptr, {}, nullptr},
        {"Bar/speed colormode=cmyk", false, nullptr, nullptr, {}, nullptr},
        {"Bar/speed readonly=maybe", false, nullptr, nullptr, {}, nullptr},
        {"Bar/speed frobnicate=1", false, nullptr, nullptr, {}, nullptr},
        {"Bar/ghost min=1", false, nullptr, nullptr, {}, nullptr},
        {"Nobody position='1 2'", false, nullptr, nullptr, {}, nullptr},
        {"Bar size='225'", false, nullptr, nullptr, {}, nullptr},
        {"Bar size='0 10'", false, nullptr, nullptr, {}, nullptr},
        {"Bar position='1 2 3'", false, nullptr, nullptr, {}, nullptr},
        {"Bar/ min=1", false, nullptr, nullptr, {}, nullptr},
        {"", false, nullptr, nullptr, {}, nullptr},
    };
    for (const DefinitionCase& c : cases)
    {
        SCOPED_TRACE(c.definition);
        // A new bar for each case keeps the settings of one out of the next.
        TwBar* bar = TwNewBar("Bar");
        float speed = 0;
        // The group given here creates "Engine", which the "Bar/Engine" case then addresses. That
        // case reads the entry's group back as "Engine", since moving the group into "Car" does
        // not move the entry out of it.
        ASSERT_EQ(TwAddVarRW(bar, "speed", TW_TYPE_FLOAT, &speed, " group=Engine "), 1);
        EXPECT_EQ(TwDefine(c.definition), c.accepted ? 1 : 0);
        if (!c.accepted)
        {
            EXPECT_STRNE(TwGetLastError(), "");
        }
        if (c.parameter && c.text)
        {
            char text[64] = "";
            ASSERT_EQ(TwGetParam(bar, c.entry, c.parameter, TW_PARAM_CSTRING, sizeof text, text), 1);
            EXPECT_STREQ(text, c.text);
        }
        else if (c.parameter)
        {
            // No case expects -1, so a value the call did not write fails the comparison. Room for
            // two also serves parameters with a single value: for max=10 only numbers[0] is
            // compared.
            double numbers[2] = {-1, -1};
            ASSERT_EQ(TwGetParam(bar, c.entry, c.parameter, TW_PARAM_DOUBLE, 2, numbers), 1);
            // The comparison allows only a few units in the last place of a double, so the 0.1 of
            // "min=0.1f" would fail if it were stored as a float and widened.
            for (size_t i = 0; i < c.numbers.size(); ++i)
                EXPECT_DOUBLE_EQ(numbers[i], c.numbers[i]);
        }
        // Frees the name "Bar" for the next case, and removes the entry before the speed variable
        // it points to goes out of scope.
        TwDeleteBar(bar);
    }
}

TEST_F(TweakBars, EntryDefinitionsGivenWhenAddingAreAllOrNothing)
{
    TwBar* bar = TwNewBar("Bar");
    int count = 3;
    EXPECT_EQ(TwAddVarRW(bar, "count", TW_TYPE_INT32, &count, " group='Level Editor' min=0 max=100 step=1 "),
              1);
    double max = 0;
    ASSERT_EQ(TwGetParam(bar, "count", "max", TW_PARAM_DOUBLE, 1, &max), 1);
    EXPECT_EQ(max, 100);

    // A bad parameter leaves no entry behind, so the name stays free.
    EXPECT_EQ(TwAddVarRW(bar, "other", TW_TYPE_INT32, &count, " min=0 max=lots "), 0);
    // The valid min=0 ahead of the bad max does not save the entry: a read by its name finds
    // nothing.
    EXPECT_EQ(TwGetParam(bar, "other", "max", TW_PARAM_DOUBLE, 1, &max), 0);
    EXPECT_EQ(TwAddVarRW(bar, "other", TW_TYPE_INT32, &count, ""), 1);
}

TEST_F(TweakBars, SetParamAndGetParamGoThroughTheSameParameters)
{
    TwBar* bar = TwNewBar("Bar");
    const int position[2] = {30, 40};
    // Takes as two integers what a definition text writes as position='30 40'; both values are
    // passed in one call.
    ASSERT_EQ(TwSetParam(bar, nullptr, "position", TW_PARAM_INT32, 2, position), 1);
    int read[2] = {0, 0};
    ASSERT_EQ(TwGetParam(bar, nullptr, "position", TW_PARAM_INT32, 2, read), 1);
    EXPECT_EQ(read[0], 30);
    EXPECT_EQ(read[1], 40);

    // A switch can be set and read as an integer, with 1 for true.
    const int yes = 1;
    ASSERT_EQ(TwSetParam(bar, nullptr, "contained", TW_PARAM_INT32, 1, &yes), 1);
    int contained = 0;
    ASSERT_EQ(TwGetParam(bar, nullptr, "contained", TW_PARAM_INT32, 1, &contained), 1);
    EXPECT_EQ(contained, 1);
    // Asking for fewer values than the parameter has is refused rather than cut short.
    EXPECT_EQ(TwGetParam(bar, nullptr, "position", TW_PARAM_INT32, 1, read), 0);
}

} // namespace

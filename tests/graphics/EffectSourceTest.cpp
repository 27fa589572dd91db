/*
 * Feeds effect source text to the parser and checks both what it refuses and what it makes of
 * valid input. The first test runs a table of faulty texts through Gfx::Effect::Create, expecting
 * a null result and a message for each. The second compiles one text that mixes unusual but legal
 * forms, then reads its parameters back by index and by name. Both build on the same pair of
 * minimal shader programs, which WithPass wraps in a complete technique so that a case needs to
 * spell out only the lines it is about.
 */
#include "DeviceFixture.h"

namespace
{

// The text ends in a newline, so whatever is appended starts on its own line. The names VS and PS
// are what the passes below refer to.
const char* const programs =
    "vertex VS\nin vec3 POSITION0;\nvoid main()\n{\n    gl_Position = vec4(POSITION0, 1.0);\n}\n"
    "end\nfragment PS\nvoid main()\n{\n    COLOR0 = vec4(1.0);\n}\nend\n";

std::string WithPass(const std::string& before, const std::string& states)
{
    return before + programs + "technique T\n    pass P\n        vertex VS\n        fragment PS\n" + states +
           "    end\nend\n";
}

using EffectSourceTest = DeviceFixture;

// Effect files are data: every fault is reported with its line and nothing is half made.
TEST_F(EffectSourceTest, FaultyFilesAreRefusedWithTheirLine)
{
    const struct
    {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "test.fx(0): no technique"},
        {"parameter float4 Color = 1 2 3 4 5\n", "test.fx(1): Color takes at most 4 values"},
        {"parameter float5 Color\n", "test.fx(1): expected 'parameter TYPE NAME"},
        {"parameter float Color : A B\n", "test.fx(1): a semantic is one word"},
        {"parameter float Color = red\n", "test.fx(1): 'red' is no value"},
        {"parameter float Bones[0]\n", "test.fx(1): an array length"},
        {"parameter float Bones[99999]\n", "test.fx(1): an array length"},
        {"parameter float a\nparameter int a\n", "test.fx(2): a second parameter a"},
        {"parameter float tarvic_ClipOffset\n", "is no parameter name"},
        {"sampler2D S\n    texture Nothing\nend\n", "sampler S names no texture parameter 'Nothing'"},
        {"parameter float T\nsampler2D S\n    texture T\nend\n", "names no texture parameter 'T'"},
        {"sampler2D S\n    minfilter cubic\nend\n", "test.fx(2): unknown sampler state"},
        {"sampler2D S\n", "test.fx(1): sampler S has no 'end'"},
        {"vertex VS\nvoid main() {}\n", "test.fx(1): VS has no 'end'"},
        {"nonsense here\n", "test.fx(1): unknown line 'nonsense here'"},
        {WithPass("", "        zfunc sometimes\n"), "'sometimes' is no value of zfunc"},
        {WithPass("", "        alpharef 256\n"), "'256' is no value of alpharef"},
        {WithPass("", "        colorwriteenable rgbr\n"), "'rgbr' is no value of colorwriteenable"},
        {WithPass("", "        stencilenable true\n"), "unknown pass state 'stencilenable'"},
        {WithPass("", "        vertex Missing\n"), "pass P names no vertex program 'Missing'"},
        {std::string(programs) + "technique T\n    pass P\n        vertex VS\n    end\nend\n",
         "pass P needs a vertex and a fragment program"},
        {std::string(programs) + "technique T\nend\n", "technique T has no pass"},
        {std::string(programs) + "technique T\n    pass P\n        vertex VS\n        fragment PS\n    end\n",
         "technique T has no 'end'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh string for each case keeps an earlier message from satisfying a later search.
        std::string errors;
        EXPECT_EQ(Gfx::Effect::Create(*device, "test.fx", c.text.data(), c.text.size(), errors), nullptr);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

TEST_F(EffectSourceTest, LineEndsCommentsAndParameterTypes)
{
    // Covers a UTF-8 byte order mark, CRLF line ends, a comment on the first line, and values
    // separated by spaces or by commas. The alpharef of 255 and the colorwriteenable of 0 are edge
    // values that must be accepted.
    const std::string text = "\xEF\xBB\xBF// a comment\r\n"
                             "parameter float4x4 Bones[4] : PREDEFINED\r\n"
                             "parameter float3x3 Turn : STATIC = 1 0 0 0 1 0 0 0 1\r\n"
                             "parameter bool On = true\r\n"
                             "parameter int3 Cells = 1, 2, 3\r\n"
                             "parameter textureCUBE Sky\r\n"
                             "samplerCUBE SkySampler\r\n    texture Sky\r\n    addressu mirror\r\nend\r\n" +
                             WithPass("", "        alpharef 255\r\n        colorwriteenable 0\r\n");
    std::unique_ptr<Gfx::Effect> effect = Compile(text);
    ASSERT_NE(effect, nullptr);
    // The rows follow the order of declaration, since the loop looks parameters up by index. An
    // elements value of 0 marks a parameter that is no array, and textures have no rows or
    // columns.
    const struct
    {
        const char* name;
        Gfx::ParameterType type;
        unsigned rows, columns, elements;
        const char* semantic;
    } expected[] = {{"Bones", Gfx::ParameterType_Float, 4, 4, 4, "PREDEFINED"},
                    {"Turn", Gfx::ParameterType_Float, 3, 3, 0, "STATIC"},
                    {"On", Gfx::ParameterType_Bool, 1, 1, 0, nullptr},
                    {"Cells", Gfx::ParameterType_Int, 1, 3, 0, nullptr},
                    {"Sky", Gfx::ParameterType_TextureCube, 0, 0, 0, nullptr},
                    {"SkySampler", Gfx::ParameterType_SamplerCube, 1, 1, 0, nullptr}};
    for (unsigned i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        Gfx::ParameterDesc desc;
        // Stops the test on failure, because the checks below would otherwise read a description
        // that was never filled in.
        ASSERT_TRUE(effect->GetParameterDesc(effect->GetParameter(i), desc));
        EXPECT_STREQ(desc.name, expected[i].name);
        EXPECT_EQ(desc.type, expected[i].type);
        EXPECT_EQ(desc.rows, expected[i].rows);
        EXPECT_EQ(desc.columns, expected[i].columns);
        EXPECT_EQ(desc.elements, expected[i].elements);
        // A parameter declared without a semantic must report null, not an empty string.
        if (expected[i].semantic)
            EXPECT_STREQ(desc.semantic, expected[i].semantic);
        else
            EXPECT_EQ(desc.semantic, nullptr);
    }
    // Samplers count as parameters too, so the five parameters and one sampler take indices 0 to
    // 5, and the next index gives null.
    EXPECT_EQ(effect->GetParameter(6), nullptr);
    // Sized for the nine floats of Turn; Cells fills just the first three.
    float values[9];
    // Cells is declared int3, yet its values can be read as floats.
    ASSERT_TRUE(effect->GetFloatArray(effect->GetParameterByName("Cells"), values, 3));
    EXPECT_EQ(values[2], 3.0f);
    // A smaller matrix takes the top-left part of the engine's 4x4 form.
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_TRUE(effect->SetMatrix("Turn", m));
    ASSERT_TRUE(effect->GetFloatArray(effect->GetParameterByName("Turn"), values, 9));
    // Row 1, column 0 of the 3x3 comes from m[4], which is 5. Row 2, column 2 comes from m[10],
    // which is 11. Copying the first nine floats straight through would give 4 and 9 instead.
    EXPECT_EQ(values[3], 5.0f);
    EXPECT_EQ(values[8], 11.0f);
    // Setting a value of the wrong kind, or under an unknown name, is answered with false.
    EXPECT_FALSE(effect->SetTexture("Turn", nullptr));
    EXPECT_FALSE(effect->SetFloat("Nothing", 1.0f));
}

} // namespace

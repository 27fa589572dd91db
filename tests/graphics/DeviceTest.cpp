/*
 * Holds the OpenGL device to Direct3D 9's behaviour by drawing small shapes on a hidden window and
 * reading pixels back. Most tests compile an effect from text, clear, draw clip-space triangles
 * through its passes and compare one or two pixels chosen to lie well inside or outside the shape.
 * A draw goes between BeginPass and EndPass, with the vertex declaration set before it. Device
 * state and effect parameters carry over from one draw to the next, so the order of the steps
 * within a test matters. The ring buffer and half-float tests at the end compare numbers and draw
 * nothing.
 */
#include "DeviceFixture.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/HalfFloat.h"
#include "platform/gfx/RingBuffer.h"
#include "platform/gfx/VertexDeclaration.h"

#include <cmath>
#include <epoxy/gl.h>
#include <cstring>
#include <limits>

namespace
{

using namespace Gfx;

class DeviceTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // A failed ASSERT in the base leaves only the base's SetUp, so without this check the
        // set-up would carry on with no usable device.
        if (HasFatalFailure())
            return;
        const VertexElement p3[] = {{0, 0, DeclType_Float3, 0, DeclUsage_Position, 0}, DeclEnd};
        // The colour starts at byte 12, after three floats, which makes a vertex of 16 bytes.
        const VertexElement p3cc[] = {{0, 0, DeclType_Float3, 0, DeclUsage_Position, 0},
                                      {0, 12, DeclType_Color, 0, DeclUsage_Color, 0},
                                      DeclEnd};
        std::string error;
        positions = VertexDeclaration::Create(p3, error);
        coloured = VertexDeclaration::Create(p3cc, error);
        ASSERT_TRUE(positions && coloured) << error;
    }

    // Draws triangles given as x, y, z triplets in clip space with every pass of the effect.
    void Draw(Effect& effect, const std::vector<float>& xyz)
    {
        // An ASSERT failing in here ends this helper, not the test that called it.
        unsigned passes = 0;
        ASSERT_TRUE(effect.Begin(passes, 0));
        for (unsigned pass = 0; pass < passes; ++pass)
        {
            effect.BeginPass(pass);
            device->SetVertexDeclaration(positions.get());
            // Nine floats make a triangle and 12 bytes a vertex: the 18 floats of a Rect give two
            // triangles.
            device->DrawPrimitiveUP(Primitive_TriangleList, static_cast<unsigned>(xyz.size() / 9), xyz.data(),
                                    12);
            effect.EndPass();
        }
        effect.End();
    }

    // Two clockwise triangles covering the rectangle, at depth z.
    static std::vector<float> Rect(float left, float top, float right, float bottom, float z = 0.0f)
    {
        // Both triangles run left top, right top or right bottom, and on round clockwise, so they
        // also show while counter-clockwise faces are culled.
        return {left, top, z, right, top,    z, right, bottom, z,
                left, top, z, right, bottom, z, left,  bottom, z};
    }

    void SetColor(Effect& effect, float r, float g, float b, float a = 1.0f)
    {
        // The parameter keeps this value over later draws until it is set again; several tests
        // rely on that.
        const float colour[4] = {r, g, b, a};
        effect.SetVector("Color", colour);
    }

    // Both declarations are freed with the fixture object, after TearDown has destroyed the device
    // and its window, so a declaration must be able to outlive them. Effects and textures are
    // locals of the tests and go before.
    std::unique_ptr<VertexDeclaration> positions;
    std::unique_ptr<VertexDeclaration> coloured;
};

TEST_F(DeviceTest, EveryTargetHasItsOriginAtTheTop)
{
    // The same size as the back buffer, so the same pixel positions serve for both.
    std::unique_ptr<Texture> target = Texture::Create(Width, Height, 1, Format::A8B8G8R8, true);
    ASSERT_NE(target, nullptr);
    std::unique_ptr<Effect> effect = Compile(FlatEffect());
    SetColor(*effect, 1, 0, 0);
    for (Texture* bound : {static_cast<Texture*>(nullptr), target.get()})
    {
        device->SetRenderTarget(0, bound);
        device->Clear(Clear_Target, 0xFF000000, 1.0f, 0);
        // Clip-space y from 1 to 0 is the upper half, rows 0 to 15 of 32. Row 1 has to be red and
        // row 30 black on either target, although OpenGL itself counts rows from the bottom.
        Draw(*effect, Rect(-1, 1, 1, 0));
        EXPECT_EQ(Pixel(3, 1, bound), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(Pixel(3, Height - 2, bound), (Rgba{0, 0, 0, 255}));
    }
}

TEST_F(DeviceTest, DepthRunsFromZeroToOne)
{
    std::unique_ptr<Effect> effect = Compile(FlatEffect("        zfunc lessequal\n"));
    device->Clear(Clear_Target | Clear_ZBuffer, 0xFF000000, 1.0f, 0);
    // The steps build on each other, as the depth buffer is cleared only once, to 1. The blue one
    // passes at 1.0 because equal depths pass; the red one at 0.75 fails against the 0.5 left by
    // the green. With OpenGL's own depth range of -1 to 1, the step at -0.1 would be inside and
    // show.
    const struct
    {
        float z;
        Rgba colour;
        Rgba expected;
    } steps[] = {
        {1.0f, {0, 0, 255, 255}, {0, 0, 255, 255}},      // the far plane itself still draws
        {0.5f, {0, 255, 0, 255}, {0, 255, 0, 255}},      // nearer
        {0.75f, {255, 0, 0, 255}, {0, 255, 0, 255}},     // behind what is there
        {0.0f, {255, 255, 0, 255}, {255, 255, 0, 255}},  // the near plane draws
        {-0.1f, {255, 0, 255, 255}, {255, 255, 0, 255}}, // before the near plane: clipped
        {1.1f, {0, 255, 255, 255}, {255, 255, 0, 255}},  // beyond the far plane: clipped
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.z);
        SetColor(*effect, step.colour[0] / 255.0f, step.colour[1] / 255.0f, step.colour[2] / 255.0f);
        Draw(*effect, Rect(-1, 1, 1, -1, step.z));
        EXPECT_EQ(Pixel(Width / 2, Height / 2), step.expected);
    }
}

TEST_F(DeviceTest, PackedColoursAreReadAsBlueGreenRedAlpha)
{
    std::unique_ptr<Effect> effect = Compile(FlatEffect("", true));
    struct Vertex
    {
        float x, y, z;
        uint8_t bgra[4];
    };
    // In memory order: blue 0x10, green 0x80, red 0xF0, alpha 0xFF. Read back as R, G, B, A the
    // first and third change places.
    const uint8_t bgra[4] = {0x10, 0x80, 0xF0, 0xFF};
    // One triangle reaching to 3 and -3 covers the whole square from -1 to 1, so any pixel would
    // do for the check.
    Vertex vertices[3] = {{-1, 1, 0, {}}, {3, 1, 0, {}}, {-1, -3, 0, {}}};
    for (Vertex& v : vertices)
        std::memcpy(v.bgra, bgra, 4);
    device->Clear(Clear_Target, 0, 1.0f, 0);
    unsigned passes = 0;
    effect->Begin(passes, 0);
    effect->BeginPass(0);
    device->SetVertexDeclaration(coloured.get());
    device->DrawPrimitiveUP(Primitive_TriangleList, 1, vertices, sizeof(Vertex));
    effect->EndPass();
    effect->End();
    EXPECT_EQ(Pixel(5, 5), (Rgba{0xF0, 0x80, 0x10, 0xFF}));
}

TEST_F(DeviceTest, CullModeFollowsTheWindingSeenOnScreen)
{
    // This effect names no cull mode in its pass, so the one set on the device below stays in
    // force during the draw.
    std::unique_ptr<Effect> effect = Compile(FlatEffect());
    SetColor(*effect, 1, 1, 1);
    // Left: clockwise on screen (Direct3D's front face); right: counter-clockwise.
    const std::vector<float> clockwise = {-1, 1, 0, 0, 1, 0, 0, -1, 0};
    // Left top, left bottom, right top: the triangle's corners run against the clock.
    const std::vector<float> counter = {0, 1, 0, 0, -1, 0, 1, 1, 0};
    const struct
    {
        uint32_t cull;
        bool left;
        bool right;
    } cases[] = {{Cull_CCW, true, false}, {Cull_CW, false, true}, {Cull_None, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cull);
        device->SetRenderState(RenderState::CullMode, c.cull);
        device->Clear(Clear_Target, 0xFF000000, 1.0f, 0);
        std::vector<float> both = clockwise;
        both.insert(both.end(), counter.begin(), counter.end());
        Draw(*effect, both);
        // Column 8 of 64 is x = -0.75 and row 4 of 32 is y = 0.75, inside the left triangle;
        // column 36 is x = 0.125, inside the right one.
        EXPECT_EQ(Pixel(8, 4)[0], c.left ? 255 : 0);
        EXPECT_EQ(Pixel(Width / 2 + 4, 4)[0], c.right ? 255 : 0);
    }
}

TEST_F(DeviceTest, AlphaTestDiscardsFailingPixels)
{
    // The alpha drawn is 0.4, which is 102 of 255: not greater than 128, greater than 64 and equal
    // to 102. The last case shows that a function of never has no effect while the test is
    // disabled.
    const struct
    {
        const char* states;
        bool drawn;
    } cases[] = {{"        alphatestenable true\n        alphafunc greater\n        alpharef 128\n", false},
                 {"        alphatestenable true\n        alphafunc greater\n        alpharef 64\n", true},
                 {"        alphatestenable true\n        alphafunc equal\n        alpharef 102\n", true},
                 {"        alphatestenable false\n        alphafunc never\n", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.states);
        std::unique_ptr<Effect> effect = Compile(FlatEffect(c.states));
        SetColor(*effect, 0, 1, 0, 0.4f);
        device->Clear(Clear_Target, 0xFF000000, 1.0f, 0);
        Draw(*effect, Rect(-1, 1, 1, -1));
        EXPECT_EQ(Pixel(5, 5)[1], c.drawn ? 255 : 0);
    }
}

TEST_F(DeviceTest, EndingAnEffectRestoresTheDeviceAndValuesPersist)
{
    std::unique_ptr<Effect> effect =
        Compile(FlatEffect("        zenable false\n        alphablendenable true\n"
                           "        srcblend srcalpha\n        cullmode none\n"
                           "        colorwriteenable rgb\n"));
    // Direct3D's defaults, with what the renderer changes at creation.
    device->SetRenderState(RenderState::CullMode, Cull_None);
    // A copy, not a reference, so that the states after each draw can be compared with those from
    // before the first.
    const RenderStates before = device->GetRenderStates();
    EXPECT_EQ(before.zEnable, 1u);
    EXPECT_EQ(before.zFunc, Compare_LessEqual);
    EXPECT_EQ(before.srcBlend, Blend_One);
    EXPECT_EQ(before.colorWriteEnable, 0xFu);

    SetColor(*effect, 0, 0, 1);
    // Color is set once, ahead of both frames, so the second shows that the value outlives End.
    // The pass writes only rgb, so the alpha of 255 is the clear's.
    for (int frame = 0; frame < 2; ++frame)
    {
        device->Clear(Clear_Target, 0xFF000000, 1.0f, 0);
        Draw(*effect, Rect(-1, 1, 1, -1));
        EXPECT_EQ(Pixel(5, 5), (Rgba{0, 0, 255, 255})) << frame;
        EXPECT_EQ(std::memcmp(&before, &device->GetRenderStates(), sizeof(RenderStates)), 0);
    }

    // A value set while a pass is open reaches the next draw without an explicit commit.
    unsigned passes = 0;
    effect->Begin(passes, 0);
    effect->BeginPass(0);
    // Set after BeginPass on purpose: the draw below must show red, not the blue that was current
    // when the pass began.
    SetColor(*effect, 1, 0, 0);
    const std::vector<float> quad = Rect(-1, 1, 1, -1);
    device->SetVertexDeclaration(positions.get());
    device->DrawPrimitiveUP(Primitive_TriangleList, 2, quad.data(), 12);
    effect->EndPass();
    effect->End();
    EXPECT_EQ(Pixel(5, 5), (Rgba{255, 0, 0, 255}));
}

// The device makes a texture or sampler binding once, and makes it again for another texture
// or sampler object, also for those made after the old ones died.
TEST_F(DeviceTest, BindingsOfDeletedTexturesAndSamplersAreMadeAfresh)
{
    // The shader samples the middle of the picture with point filtering, so a texture of one texel
    // gives exactly its colour.
    const std::string sampling =
        "parameter texture Image\n"
        "sampler2D ImageSampler\n    texture Image\n    minfilter point\n"
        "    magfilter point\nend\n"
        "vertex VS\nin vec3 POSITION0;\nvoid main()\n{\n"
        "    gl_Position = vec4(POSITION0, 1.0);\n}\nend\n"
        "fragment PS\nvoid main()\n{\n    COLOR0 = texture(ImageSampler, vec2(0.5));\n}\nend\n"
        "technique T\n    pass P\n        vertex VS\n        fragment PS\n"
        "        cullmode none\n    end\nend\n";
    const struct
    {
        uint32_t texel;
        Rgba pixel;
    } rounds[] = {
        {0xFFFF0000u, {255, 0, 0, 255}}, {0xFF00FF00u, {0, 255, 0, 255}}, {0xFF0000FFu, {0, 0, 255, 255}}};
    auto drawn = [this](Effect& effect)
    {
        device->Clear(Clear_Target, 0xFF000000, 1.0f, 0);
        Draw(effect, Rect(-1, 1, 1, -1));
        return Pixel(5, 5);
    };
    // One effect, a new texture each round.
    std::unique_ptr<Effect> effect = Compile(sampling);
    ASSERT_NE(effect, nullptr);
    // The texture dies at the end of each round, and OpenGL may give its name to the next one. A
    // binding remembered by name alone would then pass for made already, and the draw would not
    // show the new colour. The second draw of a round covers the case where the binding really can
    // be kept.
    for (const auto& round : rounds)
    {
        std::unique_ptr<Texture> texture = Texture::Create(1, 1, 1, Format::A8R8G8B8, false);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->Upload(0, &round.texel));
        effect->SetTexture("Image", texture.get());
        EXPECT_EQ(drawn(*effect), round.pixel);
        EXPECT_EQ(drawn(*effect), round.pixel);
    }
    // One texture, a new effect (and sampler objects) each round.
    std::unique_ptr<Texture> texture = Texture::Create(1, 1, 1, Format::A8R8G8B8, false);
    ASSERT_TRUE(texture && texture->Upload(0, &rounds[0].texel));
    for (int round = 0; round < 3; ++round)
    {
        // The new effect is compiled before the assignment destroys the old one, so the sampler
        // names freed here can come back from the next round on. That is why one replacement would
        // not be enough.
        effect = Compile(sampling);
        ASSERT_NE(effect, nullptr);
        effect->SetTexture("Image", texture.get());
        EXPECT_EQ(drawn(*effect), rounds[0].pixel) << round;
    }
}

// The filtered sampler of a loaded picture takes the device's anisotropy at the next pass; a
// sampler of anything else (a render target here) never filters anisotropically.
TEST_F(DeviceTest, APictureSamplerFiltersAsAnisotropicallyAsTheDeviceAllows)
{
    GLfloat driverLimit = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &driverLimit);
    // The table below expects up to 8x, which a driver with a lower limit cannot give.
    if (driverLimit < 8.0f)
        GTEST_SKIP() << "the driver filters at most " << driverLimit << "x";
    // The two samplers differ only in their texture: Picture is marked STATIC and Target is not.
    // The fragment shader reads both, since a GLSL compiler may drop a sampler that nothing uses.
    std::unique_ptr<Effect> effect = Compile(
        "parameter texture Picture : STATIC\nparameter texture Target\n"
        "sampler2D PictureSampler\n    texture Picture\n    minfilter linear\n    magfilter linear\nend\n"
        "sampler2D TargetSampler\n    texture Target\n    minfilter linear\n    magfilter linear\nend\n"
        "vertex VS\nin vec3 POSITION0;\nvoid main()\n{\n    gl_Position = vec4(POSITION0, 1.0);\n}\nend\n"
        "fragment PS\nvoid main()\n{\n"
        "    COLOR0 = texture(PictureSampler, vec2(0.5)) + texture(TargetSampler, vec2(0.5));\n}\nend\n"
        "technique T\n    pass P\n        vertex VS\n        fragment PS\n    end\nend\n");
    ASSERT_NE(effect, nullptr);
    auto anisotropyOfUnit = [](GLenum unit)
    {
        // Asks OpenGL for the sampler object bound to the unit, so the check covers what will
        // really filter and not just the figure the device reports. The unit stays the active one
        // afterwards.
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint sampler = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        GLfloat anisotropy = 0.0f;
        glGetSamplerParameterfv(static_cast<GLuint>(sampler), GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        return anisotropy;
    };
    // The driver's limit, up to 8, until set otherwise; a limit beyond the driver's is cut to it.
    const struct
    {
        float limit;
        float picture;
    } steps[] = {{0.0f, 8.0f}, {1.0f, 1.0f}, {4.0f, 4.0f}, {100.0f, 8.0f}, {0.5f, 1.0f}};
    // A limit of 0 in the table means the setter is not called. That row has to stay first, as it
    // is the only one to see the device's default. The last row shows that a limit below 1 is
    // raised to 1.
    for (const auto& step : steps)
    {
        if (step.limit > 0.0f)
            device->SetAnisotropyLimit(step.limit);
        unsigned passes = 0;
        ASSERT_TRUE(effect->Begin(passes, 0));
        // No draw is needed: the samplers are bound by the time BeginPass returns, Picture's on
        // unit 0 and Target's on unit 1.
        effect->BeginPass(0);
        EXPECT_EQ(device->GetAnisotropy(), step.picture) << step.limit;
        EXPECT_EQ(anisotropyOfUnit(0), step.picture) << step.limit;
        EXPECT_EQ(anisotropyOfUnit(1), 1.0f) << step.limit;
        effect->EndPass();
        effect->End();
    }
}

TEST_F(DeviceTest, PixelCentresLieWhereDirect3D9PutsThem)
{
    // Each pixel shows where its centre lies in the target, from 0 (left, top) to 1: on
    // Direct3D 9 pixel i of n sits at i / n, half a pixel before OpenGL's own centres.
    std::unique_ptr<Effect> effect =
        Compile("vertex VS\nin vec3 POSITION0;\nout vec2 place;\nvoid main()\n{\n"
                "    place = vec2(POSITION0.x + 1.0, 1.0 - POSITION0.y) * 0.5;\n"
                "    gl_Position = vec4(POSITION0, 1.0);\n}\nend\n"
                "fragment PS\nin vec2 place;\nvoid main()\n{\n"
                "    COLOR0 = vec4(place, 0.0, 1.0);\n}\nend\n"
                "technique T\n    pass P\n        vertex VS\n        fragment PS\n"
                "    end\nend\n");
    device->Clear(Clear_Target, 0, 1.0f, 0);
    Draw(*effect, Rect(-1, 1, 1, -1));
    // 255 * 16 / 64 and 255 * 8 / 32 are 63.75; OpenGL's own centres would give 65.7.
    EXPECT_EQ(Pixel(16, 8), (Rgba{64, 64, 0, 255}));
    // The first pixel lies exactly on the corner, so both channels are 0. Centres half a pixel
    // further in would give 255 * 0.5 / 64, about 2, and 255 * 0.5 / 32, about 4.
    EXPECT_EQ(Pixel(0, 0), (Rgba{0, 0, 0, 255}));
}

TEST_F(DeviceTest, AParameterReachesEveryPass)
{
    // Two passes with programs of their own, each writing one channel of Color.
    std::unique_ptr<Effect> effect =
        Compile("parameter float4 Color\n"
                "vertex VS\nin vec3 POSITION0;\nvoid main()\n{\n"
                "    gl_Position = vec4(POSITION0, 1.0);\n}\nend\n"
                "fragment Red\nvoid main()\n{\n    COLOR0 = vec4(Color.r, 0.0, 0.0, 1.0);\n}\nend\n"
                "fragment Green\nvoid main()\n{\n    COLOR0 = vec4(0.0, Color.g, 0.0, 1.0);\n}\nend\n"
                "technique T\n"
                "    pass First\n        vertex VS\n        fragment Red\n"
                "        colorwriteenable r\n    end\n"
                "    pass Second\n        vertex VS\n        fragment Green\n"
                "        colorwriteenable g\n    end\n"
                "end\n");
    SetColor(*effect, 1.0f, 0.5f, 0.0f);
    device->Clear(Clear_Target, 0, 1.0f, 0);
    Draw(*effect, Rect(-1, 1, 1, -1));
    // Red comes from the first pass and green from the second, 0.5 * 255 rounded to 128. Neither
    // pass may write alpha, so the clear's 0 is left.
    EXPECT_EQ(Pixel(3, 3), (Rgba{255, 128, 0, 0}));
}

TEST_F(DeviceTest, ClearIgnoresTheWriteMasks)
{
    device->SetRenderState(RenderState::ColorWriteEnable, 0);
    device->SetRenderState(RenderState::ZWriteEnable, 0);
    // OpenGL's own clear obeys the colour mask and Direct3D's does not. The red must arrive
    // although the mask is 0, and the mask must still read 0 afterwards.
    device->Clear(Clear_Target, 0xFFFF0000, 1.0f, 0);
    EXPECT_EQ(Pixel(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(device->GetRenderState(RenderState::ColorWriteEnable), 0u);
}

TEST_F(DeviceTest, BindingATargetSetsTheViewportToIt)
{
    std::unique_ptr<Texture> small = Texture::Create(16, 8, 1, Format::A16B16G16R16F, true);
    std::unique_ptr<Texture> plain = Texture::Create(16, 8, 1, Format::A8R8G8B8, false);
    ASSERT_TRUE(small && plain);
    EXPECT_TRUE(device->SetRenderTarget(0, small.get()));
    EXPECT_EQ(device->GetViewport().width, 16u);
    EXPECT_EQ(device->GetViewport().height, 8u);
    // A texture created without the render-target flag, Create's last argument, is refused.
    EXPECT_FALSE(device->SetRenderTarget(0, plain.get()));
    device->SetRenderTarget(0, nullptr);
    EXPECT_EQ(device->GetViewport().width, Width);
    EXPECT_EQ(device->GetViewport().height, Height);
}

TEST_F(DeviceTest, OneDepthBufferServesTargetsLargerThanTheBackBuffer)
{
    std::unique_ptr<Texture> large = Texture::Create(Width * 2, Height * 2, 1, Format::A8B8G8R8, true);
    std::unique_ptr<Effect> effect = Compile(FlatEffect());
    device->SetRenderTarget(0, large.get());
    device->Clear(Clear_Target | Clear_ZBuffer, 0xFF000000, 1.0f, 0);
    SetColor(*effect, 0, 1, 0);
    // Green is drawn nearer, at 0.2, so the red at 0.6 has to fail the depth test. The pixel
    // checked, (127, 63), lies outside the 64 x 32 back buffer, so the test only holds if the
    // depth buffer covers the larger target too.
    Draw(*effect, Rect(-1, 1, 1, -1, 0.2f));
    SetColor(*effect, 1, 0, 0);
    Draw(*effect, Rect(-1, 1, 1, -1, 0.6f));
    EXPECT_EQ(Pixel(Width * 2 - 1, Height * 2 - 1, large.get()), (Rgba{0, 255, 0, 255}));
    // The back buffer keeps working with the grown depth buffer.
    device->SetRenderTarget(0, nullptr);
    // Depth goes back to 1 here, which lets the rectangle at 0.6 pass. Color is still the red set
    // above.
    device->Clear(Clear_Target | Clear_ZBuffer, 0xFF000000, 1.0f, 0);
    Draw(*effect, Rect(-1, 1, 1, -1, 0.6f));
    EXPECT_EQ(Pixel(Width - 1, Height - 1), (Rgba{255, 0, 0, 255}));
}

TEST_F(DeviceTest, MultipleTargetsReceiveTheirOwnOutputs)
{
    std::unique_ptr<Texture> first = Texture::Create(Width, Height, 1, Format::A8B8G8R8, true);
    std::unique_ptr<Texture> second = Texture::Create(Width, Height, 1, Format::A16B16G16R16, true);
    std::unique_ptr<Effect> effect =
        Compile("vertex VS\nin vec3 POSITION0;\nvoid main()\n{\n"
                "    gl_Position = vec4(POSITION0, 1.0);\n}\nend\n"
                "fragment PS\nvoid main()\n{\n    COLOR0 = vec4(1.0, 0.0, 0.0, 1.0);\n"
                "    COLOR1 = vec4(0.0, 1.0, 0.0, 1.0);\n}\nend\n"
                "technique T\n    pass P\n        vertex VS\n        fragment PS\n"
                "    end\nend\n");
    // The targets have 8 and 16 bits a channel, so this also shows that both kinds can be bound
    // together and read back as bytes.
    device->SetRenderTarget(0, first.get());
    device->SetRenderTarget(1, second.get());
    device->Clear(Clear_Target, 0, 1.0f, 0);
    Draw(*effect, Rect(-1, 1, 1, -1));
    device->SetRenderTarget(1, nullptr);
    EXPECT_EQ(Pixel(1, 1, first.get()), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(1, 1, second.get()), (Rgba{0, 255, 0, 255}));
}

TEST_F(DeviceTest, InstancedDrawsTakeStreamOnePerInstance)
{
    // A quad of a quarter of the width, repeated at four offsets with half-float colours.
    const float quad[] = {-1, 1, 0, -0.5f, 1, 0, -0.5f, -1, 0, -1, -1, 0};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    struct Instance
    {
        float offset[2];
        uint16_t colour[4];
    };
    Instance instances[4];
    const float colours[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        // The quad spans x from -1 to -0.5, so steps of 0.5 set the four copies side by side
        // across the target.
        instances[i].offset[0] = 0.5f * static_cast<float>(i);
        instances[i].offset[1] = 0.0f;
        Float32To16Array(instances[i].colour, colours[i], 4);
    }
    std::unique_ptr<Buffer> vertexBuffer = Buffer::Create(sizeof(quad), false);
    std::unique_ptr<Buffer> indexBuffer = Buffer::Create(sizeof(indices), false);
    std::unique_ptr<RingBuffer> ring = RingBuffer::Create(4096);
    ASSERT_TRUE(vertexBuffer && indexBuffer && ring);
    std::memcpy(vertexBuffer->Lock(0, 0, 0), quad, sizeof(quad));
    vertexBuffer->Unlock();
    std::memcpy(indexBuffer->Lock(0, 0, 0), indices, sizeof(indices));
    indexBuffer->Unlock();
    unsigned offset = 0;
    // These 64 bytes are reserved but left unwritten. They push the instances to offset 64, so a
    // draw that ignored the stream's offset would read the wrong bytes.
    ring->Lock(64, offset); // something already in the ring
    ring->Unlock();
    void* space = ring->Lock(sizeof(instances), offset);
    ASSERT_NE(space, nullptr);
    std::memcpy(space, instances, sizeof(instances));
    ring->Unlock();
    EXPECT_EQ(offset, 64u);

    const VertexElement elements[] = {{0, 0, DeclType_Float3, 0, DeclUsage_Position, 0},
                                      {1, 0, DeclType_Float2, 0, DeclUsage_TexCoord, 1},
                                      {1, 8, DeclType_Float16_4, 0, DeclUsage_TexCoord, 2},
                                      DeclEnd};
    std::string error;
    std::unique_ptr<VertexDeclaration> declaration = VertexDeclaration::Create(elements, error);
    ASSERT_NE(declaration, nullptr) << error;
    std::unique_ptr<Effect> effect =
        Compile("vertex VS\nin vec3 POSITION0;\nin vec2 TEXCOORD1;\nin vec4 TEXCOORD2;\n"
                "out vec4 colour;\nvoid main()\n{\n    colour = TEXCOORD2;\n"
                "    gl_Position = vec4(POSITION0.xy + TEXCOORD1, 0.0, 1.0);\n}\nend\n"
                "fragment PS\nin vec4 colour;\nvoid main()\n{\n    COLOR0 = colour;\n"
                "}\nend\ntechnique T\n    pass P\n        vertex VS\n        fragment PS\n"
                "    end\nend\n");
    device->Clear(Clear_Target, 0xFF000000, 1.0f, 0);
    unsigned passes = 0;
    effect->Begin(passes, 0);
    effect->BeginPass(0);
    device->SetVertexDeclaration(declaration.get());
    device->SetStreamSource(0, vertexBuffer.get(), 0, 12);
    // Stream 0 carries the number of instances, four, and is read afresh for each of them. Stream
    // 1 moves on by one element per instance.
    device->SetStreamSourceFreq(0, Stream_IndexedData | 4);
    // An instance is 16 bytes, two floats and four half floats, with its colour at byte 8 as the
    // declaration says.
    device->SetStreamSource(1, &ring->GetBuffer(), offset, sizeof(Instance));
    device->SetStreamSourceFreq(1, Stream_InstanceData | 1);
    device->SetIndices(indexBuffer.get());
    device->DrawIndexedPrimitive(Primitive_TriangleList, 0, 0, 16, 0, 2);
    effect->EndPass();
    effect->End();
    // A frequency of 1 is the plain setting; the divisors would otherwise stay on the device for
    // the next draw.
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    for (unsigned i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const Rgba expected = {static_cast<uint8_t>(colours[i][0] * 255),
                               static_cast<uint8_t>(colours[i][1] * 255),
                               static_cast<uint8_t>(colours[i][2] * 255), 255};
        // Each copy is 16 pixels wide, so columns 4, 20, 36 and 52 fall inside copies 0 to 3.
        EXPECT_EQ(Pixel(i * Width / 4 + 4, Height / 2), expected);
    }
}

TEST_F(DeviceTest, IndexedDrawsFromClientMemoryStartAtTheMinimumIndex)
{
    std::unique_ptr<Effect> effect = Compile(FlatEffect());
    SetColor(*effect, 1, 1, 1);
    // Vertices 0 and 1 are never referenced; the indices reach 2 to 5.
    const float vertices[] = {9, 9, 9, 9, 9, 9, -1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0};
    const uint16_t indices[] = {2, 3, 4, 2, 4, 5};
    device->Clear(Clear_Target, 0xFF000000, 1.0f, 0);
    unsigned passes = 0;
    effect->Begin(passes, 0);
    effect->BeginPass(0);
    device->SetVertexDeclaration(positions.get());
    // The 2 and 4 say that the indices start at 2 and span four vertices. The indices still count
    // from the start of the array, so the first vertex used is at byte 2 * 12 = 24. Counting from
    // the minimum instead would reach past the quad, and using the first two vertices would draw
    // off the screen.
    device->DrawIndexedPrimitiveUP(Primitive_TriangleList, 2, 4, 2, indices, vertices, 12);
    effect->EndPass();
    effect->End();
    EXPECT_EQ(Pixel(1, 1), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(Width - 2, Height - 2), (Rgba{255, 255, 255, 255}));
}

// One triangle's six bytes of indices leave the stream between 4-byte boundaries; the draw
// after it still reaches the screen.
TEST_F(DeviceTest, AnIndexedDrawFromClientMemoryFollowsAnOddCountOfIndices)
{
    std::unique_ptr<Effect> effect = Compile(FlatEffect());
    SetColor(*effect, 1, 1, 1);
    const float vertices[] = {-1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0};
    const uint16_t triangle[] = {0, 1, 2};
    const uint16_t quad[] = {0, 1, 2, 0, 2, 3};
    unsigned passes = 0;
    effect->Begin(passes, 0);
    effect->BeginPass(0);
    device->SetVertexDeclaration(positions.get());
    device->DrawIndexedPrimitiveUP(Primitive_TriangleList, 0, 3, 1, triangle, vertices, 12);
    // Wipes the single triangle, so whatever shows afterwards comes from the second draw. The left
    // pixel checked lies in the quad's second triangle, which the first draw didn't cover.
    device->Clear(Clear_Target, 0xFF000000, 1.0f, 0);
    device->DrawIndexedPrimitiveUP(Primitive_TriangleList, 0, 4, 2, quad, vertices, 12);
    effect->EndPass();
    effect->End();
    EXPECT_EQ(Pixel(1, Height - 2), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(Width - 2, Height - 2), (Rgba{255, 255, 255, 255}));
}

TEST_F(DeviceTest, RingBufferAppendsAndDiscardsOnWrap)
{
    std::unique_ptr<RingBuffer> ring = RingBuffer::Create(256);
    ASSERT_NE(ring, nullptr);
    // The steps share one ring of 256 bytes. The third fills it exactly to the end, so the fourth
    // starts again at 0. The fifth finds the cursor at 64 with only 192 bytes left and wraps as
    // well. Requests for more than the whole ring or for nothing get null and leave the cursor
    // where it was.
    const struct
    {
        unsigned bytes;
        bool granted;
        unsigned offset;
        unsigned cursor;
    } steps[] = {{64, true, 0, 64},   {128, true, 64, 192}, {64, true, 192, 256}, {64, true, 0, 64},
                 {256, true, 0, 256}, {320, false, 0, 256}, {0, false, 0, 256}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.bytes);
        // No step expects 99, so a Lock that grants space without setting the offset fails the
        // check.
        unsigned offset = 99;
        void* data = ring->Lock(step.bytes, offset);
        EXPECT_EQ(data != nullptr, step.granted);
        if (data)
        {
            EXPECT_EQ(offset, step.offset);
            ring->Unlock();
        }
        EXPECT_EQ(ring->GetCursor(), step.cursor);
    }
}

TEST(HalfFloat, RoundsToNearestEven)
{
    // A half has ten fraction bits, so its values just above 1 are 1/1024 apart and 1/2048 is
    // halfway. At the top, 65504 is the largest finite value and the next step would be 65536;
    // their midpoint 65520 already goes to infinity, while 65519 still rounds down.
    const struct
    {
        float value;
        uint16_t half;
    } cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {1.0e10f, 0x7C00},
        {1.0f + 1.0f / 2048.0f, 0x3C00},         // halfway: stays even
        {1.0f + 3.0f / 2048.0f, 0x3C02},         // halfway: rounds up to even
        {1.0f + 1.0f / 2048.0f + 1e-7f, 0x3C01}, // past halfway
        {0.000060975552f, 0x03FF},               // largest subnormal
        {0.000000059604645f, 0x0001},            // smallest subnormal
        {0.000000029802322f, 0x0000},            // half of it: even
        {0.000000044703484f, 0x0001},            // three quarters of it
        {0.00006103515625f, 0x0400},             // smallest normal
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FloatToHalf(c.value), c.half);
        // An exponent of all ones is infinity or NaN, left out here. Every finite half must come
        // back unchanged from a trip through float, subnormals and the negative zero included.
        if ((c.half & 0x7C00) != 0x7C00)
        {
            EXPECT_EQ(FloatToHalf(HalfToFloat(c.half)), c.half);
        }
    }
    EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::infinity()), 0x7C00);
    // Only the exponent and the top fraction bit are compared, so the sign and the other bits of a
    // NaN are left open.
    EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7E00, 0x7E00);
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    // The exponent bits are 13 and the fraction 341, so the value is (1 + 341/1024) * 2^(13 - 15),
    // the half nearest to a third.
    EXPECT_EQ(HalfToFloat(0x3555), 0.333251953125f);
}

} // namespace

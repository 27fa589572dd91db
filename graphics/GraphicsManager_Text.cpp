/*
 * Loads bitmap fonts into a table keyed by file name and draws text with them, either as
 * components placed in the world or as lines in a fixed screen space. A font has to be loaded
 * before a text that names it can appear: drawing looks it up by name, and a missing or empty
 * entry leaves the text out. Both ways of drawing end alike: "text.fx" gets the font's page and a
 * colour, then a triangle list goes from memory through the effect's passes. World texts bring
 * their own vertices, while screen text rebuilds its quads in one shared list on each call.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/components/Text.h"
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "graphics/resources/TextureResource.h"
#include "graphics/text/BitmapFontReader.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/PathResolver.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stb_image.h>

namespace Vo
{

namespace
{

constexpr const char* FontFolder = "fonts/";
// The screen space of screen text: 18 units wide and 13.5 high, centred on the origin.
constexpr float ScreenWidth = 18.0f;
constexpr float ScreenHeight = 13.5f;

// "text.fx" with the font's page and the colour set, or null when the effect did not load.
Hx::EffectResource* TextEffect(Hx::ResourceManager_& resources, const BitmapFont& font, const Hx::Vec4& color)
{
    Hx::EffectResource* effect = resources.GetEffect("text.fx");
    if (!effect->effect)
        return nullptr;
    Gfx::Effect& fx = *effect->effect;
    fx.SetTechnique(effect->technique);
    fx.SetTexture("Diffuse1", resources.GetTexture(font.page.c_str())->texture);
    fx.SetVector("Color", &color.x);
    return effect;
}

// The glyphs' triangles through every pass of the effect; the count of triangles drawn.
unsigned DrawGlyphs(Gfx::Device& device, Gfx::Effect& fx, Gfx::VertexDeclaration* declaration,
                    const std::vector<TextVertex>& vertices)
{
    // Three vertices make a triangle, so a glyph's quad of six counts as two. The list is counted
    // once, however many passes draw it.
    const unsigned triangles = static_cast<unsigned>(vertices.size() / 3);
    unsigned passes = 0;
    if (fx.Begin(passes, 0))
    {
        for (unsigned pass = 0; pass < passes; ++pass)
        {
            fx.BeginPass(pass);
            device.SetVertexDeclaration(declaration);
            // The vertices are read straight from the caller's memory, with no vertex buffer. The
            // stride has to agree with the declaration passed in, which both callers get from
            // "p3u2": three floats of position and two of texture coordinate.
            device.DrawPrimitiveUP(Gfx::Primitive_TriangleList, triangles, vertices.data(),
                                   sizeof(TextVertex));
            fx.EndPass();
        }
        fx.End();
    }
    return triangles;
}

} // namespace

bool GraphicsManager_::LoadFont(const char* name)
{
    // The entry is made, or emptied, before the file is opened, so a reload that finds no file
    // leaves an empty font, which GetFont treats as not loaded, and not the font from before.
    BitmapFont& font = fonts[name];
    font = BitmapFont();
    const std::string path = std::string(FontFolder) + name;
    std::ifstream in(Platform::ResolvePath(path), std::ios::binary);
    if (!in)
    {
        // Ended with a line break: the next line of the log would otherwise join it.
        std::printf("%s not found, load failed.\n", path.c_str());
        reportedFonts.insert(name);
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string fault;
    bool loaded = BitmapFontReader::Read(text.data(), text.size(), font, fault);
    // The glyph rectangles were checked against the size the file gives; that size must be
    // the page's.
    int pageWidth = 0;
    int pageHeight = 0;
    int channels = 0;
    // stbi_info reads the picture's size without decoding its pixels. It runs only after the font
    // file was accepted, since the page's name comes from that file.
    if (loaded &&
        (!stbi_info(
             Platform::ResolvePath(std::string(Hx::ResourceManager_::TextureFolder) + font.page).c_str(),
             &pageWidth, &pageHeight, &channels) ||
         pageWidth != font.scaleW || pageHeight != font.scaleH))
    {
        fault = "its page " + font.page + " is missing or not " + std::to_string(font.scaleW) + "x" +
                std::to_string(font.scaleH);
        // The reader has filled the font by now. Left so, GetFont would hand it out and the glyph
        // rectangles would be applied to a page of another size.
        font = BitmapFont();
        loaded = false;
    }
    if (!loaded)
    {
        std::printf("%s is a damaged font: %s\n", path.c_str(), fault.c_str());
        reportedFonts.insert(name);
    }
    return loaded;
}

BitmapFont* GraphicsManager_::GetFont(const std::string& name)
{
    // A lookup with find adds no entry for an unknown name, as the [] of LoadFont would.
    const auto found = fonts.find(name);
    if (found != fonts.end() && !found->second.IsEmpty())
        return &found->second;
    // Said once per name; a font that failed to load has said it already.
    if (reportedFonts.insert(name).second)
        std::printf("font %s is not loaded; its texts are not drawn\n", name.c_str());
    return nullptr;
}

void GraphicsManager_::CollectTexts()
{
    // Both lists hold pointers to the components, so they are rebuilt from textList on each call
    // and go stale when a text is removed. A text in neither draw mode lands in neither list.
    worldTexts.clear();
    hudTexts.clear();
    const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    const bool developerPause = states && states->GetActiveState() == Hx::ActivationDevPause;
    for (Hx::Component* listed : textList)
    {
        Text* text = static_cast<Text*>(listed);
        if (developerPause)
            text->Layout();
        if (text->drawMode == Text::DrawWorld)
            worldTexts.push_back(text);
        else if (text->drawMode == Text::DrawHud)
            hudTexts.push_back(text);
    }
}

void GraphicsManager_::DrawTextComponent(Text& text)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    // A text without vertices skips the font lookup, so it cannot cause the message about a font
    // that is not loaded.
    const BitmapFont* font = text.vertices.empty() ? nullptr : GetFont(text.font);
    if (!device || !resources || !font || !text.GetOwner())
        return;
    Hx::EffectResource* effect = TextEffect(*resources, *font, text.color);
    if (!effect)
        return;

    Hx::Transform& transform = text.GetOwner()->GetTransform();
    // An aligned text is shifted by its scaled width in place of offset.x, and right alignment
    // wins over centring. With width 2 and scale 1.5, dx is -3 when right-aligned and -1.5 when
    // centred.
    float dx = text.offset.x;
    if (text.rightAligned)
        dx = -text.width * text.scale.x;
    else if (text.centred)
        dx = -text.width * text.scale.x * 0.5f;
    const Hx::Mtx44 shape(text.scale.x, 0, 0, dx, 0, text.scale.y, 0, text.offset.y, 0, 0, 1, text.offset.z,
                          0, 0, 0, 1);
    // Read from the right: the glyphs are scaled and shifted in the text's own space, then turned
    // by the owner's orientation, then moved to its world position. From the world matrix only the
    // translation column is taken.
    modelWorld = Hx::Mtx44::Translate(transform.GetWorld().GetColumnVec3(3)) *
                 Hx::Mtx44(transform.GetOrient()) * shape;
    UploadPredefined(effect);

    drawnTriangles +=
        DrawGlyphs(*device, *effect->effect, GetVertexFormat("p3u2")->declaration.get(), text.vertices);
}

void GraphicsManager_::DrawScreenText(const char* text, const char* fontName, float x, float y, float scale,
                                      float spacing)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (!text || !*text || !device || !resources)
        return;
    const BitmapFont* font = GetFont(fontName);
    if (!font)
        return;
    screenTextVertices.clear();
    // Pen positions are fractions of the font page, like the glyphs' texture coordinates: a line
    // height of 32 on a page 256 high steps 0.125. The matrix "place" below scales them to screen
    // units.
    const float lineStep = static_cast<float>(font->lineHeight) / static_cast<float>(font->scaleH);
    float penX = 0.0f;
    float penY = 0.0f;
    for (const char* c = text; *c; ++c)
    {
        if (*c == '\n')
        {
            penX = 0.0f;
            penY += lineStep;
            continue;
        }
        // The cast keeps bytes above 127 from becoming negative where char is signed. A character
        // the font lacks is drawn as glyph 0.
        const FontGlyph* glyph = font->Find(static_cast<unsigned char>(*c));
        if (!glyph)
            glyph = &font->glyphs[0];
        const float left = penX + glyph->xOffset;
        // A quad is as wide as its piece of the page: u from 0.25 to 0.3125 gives 0.0625. The
        // height is stretched by 1.2, so a v range of 0.1 gives 0.12.
        const float right = penX + (glyph->uRight - glyph->uLeft) + glyph->xOffset;
        const float top = penY + glyph->yOffset;
        const float bottom = penY + glyph->yOffset + (glyph->vBottom - glyph->vTop) * 1.2f;
        const TextVertex topLeft{left, top, 0.0f, glyph->uLeft, glyph->vTop};
        const TextVertex bottomLeft{left, bottom, 0.0f, glyph->uLeft, glyph->vBottom};
        const TextVertex bottomRight{right, bottom, 0.0f, glyph->uRight, glyph->vBottom};
        const TextVertex topRight{right, top, 0.0f, glyph->uRight, glyph->vTop};
        screenTextVertices.insert(screenTextVertices.end(),
                                  {topLeft, bottomLeft, bottomRight, topLeft, bottomRight, topRight});
        // Spacing stretches the step to the next glyph and not the glyph itself; 1 keeps the
        // font's own advance.
        penX += glyph->xAdvance * spacing;
    }
    // A text of nothing but line breaks gets this far without a single quad.
    if (screenTextVertices.empty())
        return;

    Hx::EffectResource* effect = TextEffect(*resources, *font, textColor);
    if (!effect)
        return;
    Gfx::Effect& fx = *effect->effect;
    // Depth from 10 in front to -10 behind, as D3DXMatrixOrthoRH (18, 13.5, 10, -10) makes it.
    const Hx::Mtx44 ortho(2.0f / ScreenWidth, 0, 0, 0, 0, 2.0f / ScreenHeight, 0, 0, 0, 0, 1.0f / 20.0f, 0.5f,
                          0, 0, 0, 1);
    // The pen's y grows downward and the screen's upward, hence the negative y scale. With scale 8
    // at (-9, 6), the pen position (0.5, 0.125) lands on (-5, 5).
    const Hx::Mtx44 place(scale, 0, 0, x, 0, -scale, 0, y, 0, 0, 1, 0, 0, 0, 0, 1);
    // The identity here and the fixed projection below keep screen text independent of the camera.
    // They go straight to the effect, so the member modelWorld stays as it was.
    fx.SetMatrix("WorldView", Hx::Mtx44::Identity().m);
    fx.SetMatrix("ViewProj", ortho.m);
    fx.SetMatrix("ModelWorld", place.m);

    drawnTriangles += DrawGlyphs(*device, fx, GetVertexFormat("p3u2")->declaration.get(), screenTextVertices);
}

} // namespace Vo

/*
 * Turns a string into textured triangles using a bitmap font and records how far they extend.
 * Layout finds the font by name, and LayoutWith walks the characters, rebuilding the vertices,
 * width, top and bottom from nothing. The vertices follow a change to the text, gaps or wrapping
 * only when the layout runs again. Activation, or waking while active, lists the text with the
 * graphics manager, and sleep, deactivation and destruction unlist it. AlignRight and
 * MeasureLineBottom work from the recorded extents.
 */
#include "graphics/components/Text.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/text/BitmapFont.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cstdio>

namespace
{

// The controller-button glyph a "%" escape stands for, and the characters it takes after
// the "%"; 0 when the characters are no escape.
int ButtonCode(const std::string& text, size_t at, size_t& used)
{
    // `at` is the character after the "%". One letter is enough for most codes, while L and R need
    // a second: "%A" gives 127 and "%RB" gives 134. `used` has meaning only when the result is not
    // 0.
    used = 1;
    switch (text[at])
    {
    case 'A':
        return 127;
    case 'B':
        return 128;
    case 'X':
        return 129;
    case 'Y':
        return 130;
    case 's':
        return 137;
    case 'b':
        return 138;
    case 'L':
    case 'R':
        break;
    default:
        return 0;
    }
    // An L or R that ends the text has no partner, so it is no escape.
    if (at + 1 >= text.size())
        return 0;
    used = 2;
    const bool left = text[at] == 'L';
    switch (text[at + 1])
    {
    case 'T':
        return left ? 131 : 132;
    case 'B':
        return left ? 133 : 134;
    case 'S':
        return left ? 135 : 136;
    default:
        return 0;
    }
}

// A two-byte UTF-8 sequence of Latin-1 (U+00A0 to U+00FF) as its code, taking both bytes;
// anything else is the byte itself. The fonts hold those letters at their Latin-1 codes.
unsigned Latin1Code(const std::string& text, size_t& at)
{
    const unsigned lead = static_cast<unsigned char>(text[at]);
    if ((lead == 0xC2 || lead == 0xC3) && at + 1 < text.size())
    {
        const unsigned next = static_cast<unsigned char>(text[at + 1]);
        // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, an e with an acute accent.
        const unsigned code = ((lead & 0x1F) << 6) | (next & 0x3F);
        // The lower limit also keeps sequences such as C2 81 from turning into 129, which is a
        // button code.
        if ((next & 0xC0) == 0x80 && code >= 0xA0)
        {
            ++at;
            return code;
        }
    }
    return lead;
}

} // namespace

Text::~Text()
{
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->textList.Remove(this);
}

void Text::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitString(&text, "text_", nullptr);
    visitor->VVisitBool(&wrapFlag, "wrap_flag_", nullptr);
    visitor->VVisitFloat(&wrapValue, "wrap_val_", " step = 0.01 ");
    visitor->VVisitFloat(&letterGap, "letter_gap_", " step = 0.001 ");
    visitor->VVisitFloat(&lineGap, "line_gap_", " step = 0.001 ");
    visitor->VVisitFloat(&wordGap, "word_gap_", " step = 0.001 ");
    visitor->VVisitVec4(&color, "TextColor", 2, nullptr);
    visitor->VVisitVec2(&scale, "scale_", " step = 0.01 ");
    visitor->VVisitFloat(&offset.x, "pos_offset_x", " step = 0.01 ");
    visitor->VVisitFloat(&offset.y, "pos_offset_y", " step = 0.01 ");
    visitor->VVisitFloat(&offset.z, "pos_offset_z", " step = 0.01 ");
}

void Text::VInitialize(int)
{
    Layout();
}

void Text::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(text, "Text", "String");
    stream->Serialize(font, "Font", "String");
    Hx::SerializeVec4(color, "Color", stream);
    Hx::SerializeVec2(scale, "Scale", stream);
    Hx::SerializeVec3(offset, "Position", stream);
    stream->Serialize(letterGap, "Letter Gap", "Float");
    stream->Serialize(wordGap, "Word Gap", "Float");
    stream->Serialize(lineGap, "Line Gap", "Float");
    stream->Serialize(wrapFlag, "Wrap Flag", "Boolean");
    stream->Serialize(wrapValue, "Wrap Value", "Float");
    stream->Serialize(drawMode, "Draw Mode", "Integer");
}

void Text::VActivate()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (graphics && !IsListed())
        graphics->textList.PushBack(this);
}

void Text::VDeactivate()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (graphics && IsListed())
        graphics->textList.Remove(this);
}

void Text::VOnSleep()
{
    VDeactivate();
}

// A text that stays inactive while awake (not enabled in the current mode) is not listed.
void Text::VOnAwake()
{
    if (IsActive())
        VActivate();
}

void Text::Layout()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    const Vo::BitmapFont* found = graphics ? graphics->GetFont(font) : nullptr;
    if (found)
        LayoutWith(*found);
    else
    {
        // The same empty state LayoutWith starts from, so nothing remains of an earlier layout.
        vertices.clear();
        width = 0.0f;
        bottom = 0.0f;
        top = -20.0f;
    }
}

void Text::LayoutWith(const Vo::BitmapFont& face)
{
    vertices.clear();
    width = 0.0f;
    // Y grows upward and lines run down into negative values. The bottom starts at 0 and can only
    // sink; the top starts far below and rises to the highest glyph.
    bottom = 0.0f;
    top = -20.0f;
    if (face.IsEmpty())
        return;
    // Line height as a fraction of the font texture's height, the unit the glyph quads are built
    // in.
    const float lineStep = static_cast<float>(face.lineHeight) / static_cast<float>(face.scaleH) * lineGap;
    float penX = 0.0f;
    float penY = 0.0f;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // May move i on to the second byte of a sequence.
        unsigned code = Latin1Code(text, i);
        if (code == '\n' || code == '|')
        {
            penX = 0.0f;
            penY += lineStep;
            continue;
        }
        if (code == '%' && i + 1 < text.size())
        {
            size_t used = 0;
            if (const int button = ButtonCode(text, i + 1, used))
            {
                code = static_cast<unsigned>(button);
                // Skips the escape's letters; the loop's own step then passes the last one. An
                // unknown escape leaves the "%" to be drawn as itself.
                i += used;
            }
        }
        const Vo::FontGlyph* glyph = face.Find(code);
        // A character the font lacks takes no room. This comes before the space test, so a font
        // without a space glyph ignores wordGap too.
        if (!glyph)
            continue;
        if (code == ' ')
        {
            penX += wordGap;
            continue;
        }
        // Tested against the pen before the glyph is placed: a line can run past wrapValue by part
        // of a glyph, and a break can fall inside a word.
        if (wrapFlag && penX > wrapValue)
        {
            penY += lineStep;
            penX = 0.0f;
        }
        const float left = penX + glyph->xOffset;
        // The quad's size is the glyph's extent in texture coordinates.
        const float right = penX + (glyph->uRight - glyph->uLeft) + glyph->xOffset;
        const float glyphTop = -(penY + glyph->yOffset);
        const float glyphBottom = -(penY + glyph->yOffset + (glyph->vBottom - glyph->vTop));
        const Vertex topLeft{left, glyphTop, 0.0f, glyph->uLeft, glyph->vTop};
        const Vertex bottomLeft{left, glyphBottom, 0.0f, glyph->uLeft, glyph->vBottom};
        const Vertex bottomRight{right, glyphBottom, 0.0f, glyph->uRight, glyph->vBottom};
        const Vertex topRight{right, glyphTop, 0.0f, glyph->uRight, glyph->vTop};
        // Two triangles sharing the diagonal from top left to bottom right, both counter-clockwise
        // with y up.
        vertices.insert(vertices.end(), {topLeft, bottomLeft, bottomRight, topLeft, bottomRight, topRight});
        penX += glyph->xAdvance * letterGap;
        // Measures the right edge of the glyphs, not the pen, so trailing spaces do not widen the
        // text.
        width = std::max(width, right);
        top = std::max(top, glyphTop);
        bottom = std::min(bottom, glyphBottom);
    }
}

// Moves the owner so the text ends at x: with a width of 4 and a scale of 0.5, an x of 10 places
// it at 8. The width comes from the last layout, and offset.x is not counted.
void Text::AlignRight(float x)
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 world = transform.GetWorld().GetColumnVec3(3);
    transform.SetPos(Hx::Vec3(x - width * scale.x, world.y, world.z));
}

// Lays out a sample in place of the text, reads its bottom, then restores the text and lays it out
// again, so the vertices are rebuilt twice. Without a font the bottom is 0, and only the owner's
// height and the offset remain.
float Text::MeasureLineBottom()
{
    const std::string saved = text;
    text = "Aa";
    Layout();
    const float worldY = owner ? owner->GetTransform().GetWorld().GetColumnVec3(3).y : 0.0f;
    const float result = worldY + bottom * scale.y + offset.y;
    text = saved;
    Layout();
    return result;
}

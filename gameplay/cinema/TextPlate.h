#pragma once

namespace Hx
{
class GameObject;
}
class Text;

namespace Vo
{

// The HUD's plate behind a scripted scene's words, as the tutorial's prompt has it: the words'
// object's child whose RenderMesh draws "hud_plate" on the HUD quad, stretched behind them in
// HUD pixels from the words' own place and faded with them.
class TextPlate
{
public:
    struct Box
    {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
    };

    // The box of a laid-out text as it is drawn from its object's place: across its glyphs
    // (offset, right alignment or centring and scale as the graphics draw them) and down whole
    // lines of its font, so that the box holds still while a line is typed. False for a text
    // without glyphs or font.
    static bool Words(const Text& text, Box& box);
    // The height of one line of the text's font, its gap and scale; 0 without the font.
    static float LineHeight(const Text& text);
    // The object's child that draws a mesh, or null.
    static Hx::GameObject* Of(Hx::GameObject* owner);
    // Stretches the plate behind the box of words whose lines are `line` high, at that alpha.
    static void Cover(Hx::GameObject* plate, const Box& box, float line, float alpha);
    static void Hide(Hx::GameObject* plate);
};

} // namespace Vo

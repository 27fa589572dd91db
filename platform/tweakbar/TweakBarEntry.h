#pragma once
#include "platform/tweakbar/HlsColour.h"
#include "platform/tweakbar/TweakBarLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{

class TweakBarTypes;

// One line of a bar: a variable (in place, or through callbacks), a button or a separator,
// with the parameters its definition gave. A structure variable carries one member entry per
// structure member.
class TweakBarEntry
{
public:
    enum class Kind
    {
        Variable,
        Button,
        Separator,
    };

    // False with `error` set for an unknown parameter or a value it cannot take.
    bool Apply(const std::string& parameter, const std::string& value, std::string& error);
    bool Get(const std::string& parameter, TwParamValueType valueType, unsigned maxCount, void* out,
             std::string& error) const;
    // The label shown: the "label" parameter, else the name.
    const std::string& Shown() const { return label.empty() ? name : label; }
    bool IsReadOnly() const { return readOnly || constant || (!var && !setter); }

    // Draws the entry with Dear ImGui. A button's callback may remove the entry or its bar.
    void Draw(const TweakBarTypes& types, TwCopyStdStringToClient copyString);

    Kind kind = Kind::Variable;
    std::string name;
    int type = TW_TYPE_UNDEF;
    void* var = nullptr;
    // Added read-only (TwAddVarRO).
    bool constant = false;
    TwSetVarCallback setter = nullptr;
    TwGetVarCallback getter = nullptr;
    TwButtonCallback button = nullptr;
    void* clientData = nullptr;
    // Within the structure variable that holds a member entry.
    size_t offset = 0;
    std::vector<std::unique_ptr<TweakBarEntry>> members;

    std::string label;
    std::string help;
    std::string group;
    double min = 0.0;
    double max = 0.0;
    bool hasMin = false;
    bool hasMax = false;
    double step = 0.0;
    int precision = -1;
    bool readOnly = false;
    bool hlsColor = false;
    bool colorAlpha = false;
    bool opened = false;
    // Set by a definition of "opened": the bar applies it once when drawing.
    bool openedChanged = false;
    // Cleared by a removal; the entry goes at the end of the frame.
    bool alive = true;

    // A value fetched through the getter: plain bytes, or the text of a string variable.
    std::vector<unsigned char> scratch;
    std::string text;
    // An HLS field's last shown value and the colour it stood for: while the colour stays, the
    // hue of a grey and the saturation of black or white survive the round trip through RGB.
    HlsColour hls;
    float hlsShownRgb[3] = {-1.0f, -1.0f, -1.0f};

private:
    void DrawVariable(const TweakBarTypes& types, TwCopyStdStringToClient copyString);
    // Draws the value at `value` (the variable, or a copy of it); true when the user changed it.
    bool DrawValue(void* value, const TweakBarTypes& types);
    // Hue, lightness and saturation sliders beside a swatch (and an alpha slider when `alpha` is
    // given); true when the user changed the colour.
    bool DrawHls(const char* label, float rgb[3], float* alpha);
    void ShowHelp() const;
};

} // namespace Platform

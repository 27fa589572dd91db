/*
 * Draws one entry of a bar with Dear ImGui and carries the user's changes back to the client. Draw
 * chooses by kind, DrawVariable settles where the value lives (the client's own variable or a copy
 * fetched through the getter), and DrawValue picks a widget by type and edits whatever memory it
 * is handed, calling itself for structure members. Its bool result tells DrawVariable whether the
 * setter has to run. The getter runs each time the entry is drawn, so a change made by the client
 * shows at the next drawing.
 */
#include "platform/tweakbar/TweakBarEntry.h"

#include "platform/tweakbar/TweakBarTypes.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <imgui.h>

namespace Platform
{
namespace
{

// Dear ImGui asks here for a buffer that fits BufTextLen characters. Resizing may move the
// string's storage, so Buf has to be pointed at the new data before returning.
int ResizeText(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize)
    {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

// The text is kept exactly as typed: whoever writes it out escapes it for its format.
bool InputString(const char* label, std::string& text)
{
    // The string's own storage serves as the edit buffer; the extra 1 counts the terminator, which
    // capacity() leaves out.
    return ImGui::InputText(label, text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize,
                            ResizeText, &text);
}

// A limit given on one side only still clamps: with min=0 alone, an int32 runs from 0 to
// INT32_MAX, the missing side taking the type's own extreme. With neither limit, null bounds are
// passed and the drag is unbounded.
template <typename T>
bool DragNumber(const TweakBarEntry& entry, const char* label, ImGuiDataType dataType, T* value, T lowest,
                T highest, float speed, const char* format)
{
    const T low = entry.hasMin ? static_cast<T>(entry.min) : lowest;
    const T high = entry.hasMax ? static_cast<T>(entry.max) : highest;
    const bool clamped = entry.hasMin || entry.hasMax;
    // NoRoundToFormat keeps digits the format does not show; AlwaysClamp holds typed values to the
    // limits as well as dragged ones.
    const ImGuiSliderFlags flags =
        ImGuiSliderFlags_NoRoundToFormat | (clamped ? ImGuiSliderFlags_AlwaysClamp : 0);
    return ImGui::DragScalar(label, dataType, value,
                             entry.step > 0.0 ? static_cast<float>(entry.step) : speed,
                             clamped ? &low : nullptr, clamped ? &high : nullptr, format, flags);
}

// A precision of 2 gives "%.2f" and 0 gives "%.0f"; the default of -1 means none was defined and
// gives three decimals.
std::string FloatFormat(int precision)
{
    return precision >= 0 ? "%." + std::to_string(precision) + "f" : std::string("%.3f");
}

} // namespace

// The sliders edit the remembered hls, not a fresh conversion, which is made only when the
// incoming colour differs from the one last shown. The initial -1 values of hlsShownRgb match no
// clamped colour, so the first drawing always converts. The tolerance absorbs packing: a channel
// of 0.25 is stored as byte 64 and returns as 0.251, which still counts as the same colour.
bool TweakBarEntry::DrawHls(const char* label, float rgb[3], float* alpha)
{
    // The sliders cover colours 0 to 1; a brighter value is left as it is until it is edited.
    float shown[3];
    for (int i = 0; i < 3; ++i)
        shown[i] = std::clamp(rgb[i], 0.0f, 1.0f);
    // Within half a byte: a packed colour comes back rounded.
    if (!std::equal(shown, shown + 3, hlsShownRgb,
                    [](float now, float before) { return std::abs(now - before) <= 0.5f / 255.0f; }))
        hls = HlsColour::FromRgb(shown);
    ImGui::ColorButton("##swatch", ImVec4(shown[0], shown[1], shown[2], 1.0f), ImGuiColorEditFlags_NoTooltip);
    ImGui::SameLine();
    ImGui::TextUnformatted(label);
    // Each slider spans the row with its name inside: a bar is too narrow for these labels beside.
    ImGui::PushItemWidth(-FLT_MIN);
    bool changed =
        ImGui::SliderFloat("##hue", &hls.hue, 0.0f, 360.0f, "Hue %.0f", ImGuiSliderFlags_AlwaysClamp);
    // The slider call stands before "|| changed" so that it is drawn even when an earlier slider
    // has already changed; the other order would skip it for that frame.
    changed = ImGui::SliderFloat("##lightness", &hls.lightness, 0.0f, 1.0f, "Lightness %.3f",
                                 ImGuiSliderFlags_AlwaysClamp) ||
              changed;
    changed = ImGui::SliderFloat("##saturation", &hls.saturation, 0.0f, 1.0f, "Saturation %.3f",
                                 ImGuiSliderFlags_AlwaysClamp) ||
              changed;
    if (changed)
        hls.ToRgb(shown);
    // Remembered after an edit too, so the next frame recognises its own result and keeps the hue
    // and saturation the user set.
    std::copy(shown, shown + 3, hlsShownRgb);
    if (changed)
        std::copy(shown, shown + 3, rgb);
    // Handled after the colour is written back, so moving alpha alone does not replace a brighter
    // colour with its clamped copy.
    if (alpha)
        changed =
            ImGui::SliderFloat("##alpha", alpha, 0.0f, 1.0f, "Alpha %.3f", ImGuiSliderFlags_AlwaysClamp) ||
            changed;
    ImGui::PopItemWidth();
    return changed;
}

void TweakBarEntry::ShowHelp() const
{
    if (!help.empty() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", help.c_str());
}

void TweakBarEntry::Draw(const TweakBarTypes& types, TwCopyStdStringToClient copyString)
{
    // The entry's address is its ID, so entries with the same label do not share widget state.
    ImGui::PushID(this);
    switch (kind)
    {
    case Kind::Separator:
        ImGui::Separator();
        break;
    case Kind::Button:
        // A button without a callback is drawn as plain text. A callback may remove this very
        // entry, yet ShowHelp and PopID still run after it; that works because a removal made
        // while drawing only clears alive and leaves the memory in place.
        if (!button)
            ImGui::TextUnformatted(Shown().c_str());
        else if (ImGui::Button(Shown().c_str()))
            button(clientData);
        ShowHelp();
        break;
    case Kind::Variable:
        DrawVariable(types, copyString);
        break;
    }
    ImGui::PopID();
}

void TweakBarEntry::DrawVariable(const TweakBarTypes& types, TwCopyStdStringToClient copyString)
{
    const bool disabled = IsReadOnly();
    // For a variable held in place this is what keeps it from being edited, since DrawValue writes
    // straight to var and its result is not looked at there.
    if (disabled)
        ImGui::BeginDisabled();
    // Strings are edited in text, a real std::string, because the raw bytes of scratch could not
    // stand in for one. The getter and setter of such a variable therefore receive a pointer to a
    // std::string.
    if (type == TW_TYPE_STDSTRING)
    {
        if (var)
            text = *static_cast<const std::string*>(var);
        else
            getter(&text, clientData);
        if (InputString(Shown().c_str(), text) && !disabled)
        {
            // A string held in place is written through the client's copy function when one is
            // installed, otherwise by plain assignment.
            if (!var)
                setter(&text, clientData);
            else if (copyString)
                copyString(*static_cast<std::string*>(var), text);
            else
                *static_cast<std::string*>(var) = text;
        }
    }
    else if (var)
        DrawValue(var, types);
    else
    {
        // The buffer is zeroed first, so bytes the getter leaves alone read as 0. The setter runs
        // only after a change and gets the whole value, even if just one structure member was
        // edited.
        scratch.assign(types.SizeOf(type), 0);
        getter(scratch.data(), clientData);
        if (DrawValue(scratch.data(), types) && !disabled)
            setter(scratch.data(), clientData);
    }
    ShowHelp();
    if (disabled)
        ImGui::EndDisabled();
}

bool TweakBarEntry::DrawValue(void* value, const TweakBarTypes& types)
{
    const char* label = Shown().c_str();
    const ImGuiColorEditFlags colorFlags = ImGuiColorEditFlags_DisplayRGB | ImGuiColorEditFlags_Float;
    switch (type)
    {
    case TW_TYPE_BOOLCPP:
        return ImGui::Checkbox(label, static_cast<bool*>(value));
    case TW_TYPE_INT32:
        return DragNumber<int32_t>(*this, label, ImGuiDataType_S32, static_cast<int32_t*>(value), INT32_MIN,
                                   INT32_MAX, 1.0f, "%d");
    case TW_TYPE_UINT32:
        return DragNumber<uint32_t>(*this, label, ImGuiDataType_U32, static_cast<uint32_t*>(value), 0,
                                    UINT32_MAX, 1.0f, "%u");
    case TW_TYPE_FLOAT:
        // The temporary format string lives until the full call has returned, so passing its
        // c_str() here is valid.
        return DragNumber<float>(*this, label, ImGuiDataType_Float, static_cast<float*>(value), -FLT_MAX,
                                 FLT_MAX, 0.01f, FloatFormat(precision).c_str());
    case TW_TYPE_DOUBLE:
        return DragNumber<double>(*this, label, ImGuiDataType_Double, static_cast<double*>(value), -DBL_MAX,
                                  DBL_MAX, 0.01f, FloatFormat(precision).c_str());
    case TW_TYPE_COLOR32:
    {
        // 0xAARRGGBB, as the device packs colours.
        uint32_t& packed = *static_cast<uint32_t*>(value);
        // For 0x80FF4000 this gives red 1.0, green 64/255, blue 0 and alpha 128/255.
        float rgba[4] = {((packed >> 16) & 0xFF) / 255.0f, ((packed >> 8) & 0xFF) / 255.0f,
                         (packed & 0xFF) / 255.0f, ((packed >> 24) & 0xFF) / 255.0f};
        const bool changed = hlsColor ? DrawHls(label, rgba, colorAlpha ? &rgba[3] : nullptr)
                                      : ImGui::ColorEdit4(label, rgba,
                                                          (colorFlags & ~ImGuiColorEditFlags_Float) |
                                                              (colorAlpha ? ImGuiColorEditFlags_AlphaBar
                                                                          : ImGuiColorEditFlags_NoAlpha));
        if (changed)
        {
            // Adding 0.5 rounds to the nearest byte, so an untouched channel keeps its value:
            // 64/255 becomes 64.5 and is cut to 64. This also preserves the alpha byte when alpha
            // is not shown.
            auto byte = [](float c) { return static_cast<uint32_t>(c * 255.0f + 0.5f) & 0xFF; };
            packed = byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
        }
        return changed;
    }
    case TW_TYPE_COLOR3F:
        if (hlsColor)
            return DrawHls(label, static_cast<float*>(value), nullptr);
        return ImGui::ColorEdit3(label, static_cast<float*>(value), colorFlags);
    case TW_TYPE_COLOR4F:
        if (hlsColor)
            return DrawHls(label, static_cast<float*>(value), static_cast<float*>(value) + 3);
        return ImGui::ColorEdit4(label, static_cast<float*>(value),
                                 colorFlags | ImGuiColorEditFlags_AlphaBar);
    default:
        break;
    }

    // Any other number must be an enumeration or structure defined at run time; an unknown one
    // draws nothing and reports no change.
    const TweakBarTypes::Custom* custom = types.Find(type);
    if (!custom)
        return false;
    if (!custom->isStruct)
    {
        // Enumerations are read and written as int. A value matching no option leaves the preview
        // blank and stays as it is until the user picks one.
        int& chosen = *static_cast<int*>(value);
        const char* preview = "";
        for (const TweakBarTypes::EnumValue& option : custom->values)
            if (option.value == chosen)
            {
                preview = option.label.c_str();
                break;
            }
        bool changed = false;
        if (ImGui::BeginCombo(label, preview))
        {
            for (size_t i = 0; i < custom->values.size(); ++i)
            {
                ImGui::PushID(static_cast<int>(i));
                if (ImGui::Selectable(custom->values[i].label.c_str(), custom->values[i].value == chosen))
                {
                    chosen = custom->values[i].value;
                    changed = true;
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        return changed;
    }

    // A defined state is forced for one drawing only; after that the user's clicks decide, and
    // opened follows the node.
    if (openedChanged)
    {
        ImGui::SetNextItemOpen(opened, ImGuiCond_Always);
        openedChanged = false;
    }
    opened = ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_SpanAvailWidth);
    ShowHelp();
    if (!opened)
        return false;
    bool changed = false;
    for (const std::unique_ptr<TweakBarEntry>& member : members)
    {
        ImGui::PushID(member.get());
        // IsReadOnly would not do here: a member is reached by its offset, and with neither var
        // nor setter it would count as read-only.
        const bool memberDisabled = member->readOnly;
        if (memberDisabled)
            ImGui::BeginDisabled();
        // A member at offset 8 is edited 8 bytes into the structure, whether that is the client's
        // variable or scratch. The call comes before "|| changed" so every member is drawn.
        changed = member->DrawValue(static_cast<char*>(value) + member->offset, types) || changed;
        member->ShowHelp();
        if (memberDisabled)
            ImGui::EndDisabled();
        ImGui::PopID();
    }
    // Needed only for an open node, which is why the closed case returned earlier.
    ImGui::TreePop();
    return changed;
}

} // namespace Platform

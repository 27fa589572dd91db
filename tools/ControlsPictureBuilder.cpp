// Builds the controls page's pictures from the control-scheme scripts themselves, so that a
// picture cannot disagree with the bindings the game runs: the pad of the basic and of the
// advanced scheme, the keyboard, and the bare pad the idle main menu shows. Each script runs in
// a Lua state whose Hx table answers every input constant with its own name and whose input
// system writes down what is bound.
// Usage: build_controls_pictures DATA_DIR FONT_DIR
#include "tools/Face.h"
#include "tools/Picture.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr const char* BasicScript = "ControlScheme_TriggerPedals_RollStick.lua";
constexpr const char* AdvancedScript = "ControlScheme_TriggerPedals_RollMode.lua";

// What one scheme binds: each action's input codes by name, in the order the script binds them.
struct Bindings
{
    std::vector<std::pair<std::string, std::vector<std::string>>> actions;

    void Add(const std::string& action, const std::string& code)
    {
        if (code.empty() || code == "0")
            return;
        for (auto& [name, codes] : actions)
            if (name == action)
            {
                for (const std::string& known : codes)
                    if (known == code)
                        return;
                codes.push_back(code);
                return;
            }
        actions.push_back({action, {code}});
    }
};

Bindings* recording = nullptr;

std::string CodeName(lua_State* state, int index)
{
    if (lua_type(state, index) == LUA_TSTRING)
        return lua_tostring(state, index);
    return lua_isnumber(state, index) && lua_tonumber(state, index) == 0.0 ? "0" : "";
}

// Input:BindDigital(action, code) and Input:BindAnalog(action, negative, positive, scale).
int BindDigital(lua_State* state)
{
    recording->Add(luaL_checkstring(state, 2), CodeName(state, 3));
    return 0;
}

int BindAnalog(lua_State* state)
{
    const std::string action = luaL_checkstring(state, 2);
    recording->Add(action, CodeName(state, 3));
    recording->Add(action, CodeName(state, 4));
    return 0;
}

int Ignore(lua_State*)
{
    return 0;
}

// Hx.<constant> is the constant's name.
int ConstantName(lua_State* state)
{
    lua_pushvalue(state, 2);
    return 1;
}

bool RunScheme(const std::filesystem::path& script, Bindings& bindings)
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    lua_newtable(state);
    lua_newtable(state);
    const luaL_Reg input[] = {{"BindDigital", BindDigital},
                              {"BindAnalog", BindAnalog},
                              {"ClearDigital", Ignore},
                              {"ClearAnalog", Ignore},
                              {nullptr, nullptr}};
    luaL_register(state, nullptr, input);
    lua_setfield(state, -2, "Input_");
    lua_newtable(state);
    lua_pushcfunction(state, ConstantName);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
    lua_setglobal(state, "Hx");
    recording = &bindings;
    const bool ran = luaL_dofile(state, script.string().c_str()) == 0;
    if (!ran)
        std::fprintf(stderr, "build_controls_pictures: %s\n", lua_tostring(state, -1));
    recording = nullptr;
    lua_close(state);
    return ran && !bindings.actions.empty();
}

// The player's words for an action; an action left out here is shown by its own name, one
// with an empty name is not shown (the pitch keys' second reading for the menus).
const std::map<std::string, std::string> ActionNames = {
    {"CarGas", "Accelerate"},
    {"CarBrake", "Brake / reverse"},
    {"CarTurn", "Steer"},
    {"CarPitch", "Pitch"},
    {"CarMove", ""},
    {"CarRollX", "Roll"},
    {"CarRollY", "Pitch"},
    {"CarRollMode", "Roll mode"},
    {"CarBoost", "Boost"},
    {"CarJump", "Jump"},
    {"CarWings", "Wings"},
    {"CarResetSoft", "Back to the checkpoint"},
    {"CarResetHard", "Restart the level"},
    {"CarHorn", "Horn"},
    {"Pause", "Pause"},
    {"StartGame", "Quick race (main menu)"},
    {"CamTurnX", "Turn the camera"},
    {"CamTurnY", "Turn the camera"},
    {"CamCenter", "Centre the camera"},
    {"SwitchCarCam", "Switch camera"},
};

std::string ActionName(const std::string& action)
{
    const auto found = ActionNames.find(action);
    return found == ActionNames.end() ? action : found->second;
}

// The pad's controls: the codes that belong to each and where it sits on the drawn pad.
struct PadControl
{
    const char* label;
    std::vector<const char*> codes;
    float x, y;
};

const PadControl PadControls[] = {
    {"LT", {"xpad1_TRIGGER_L"}, -118.0f, -118.0f},
    {"LB", {"xpad1_LSHOULDER"}, -118.0f, -92.0f},
    {"Left stick",
     {"xpad1_AXIS_LX_N", "xpad1_AXIS_LX_P", "xpad1_AXIS_LY_N", "xpad1_AXIS_LY_P"},
     -118.0f,
     -22.0f},
    {"Left stick click", {"xpad1_LSTICK"}, -118.0f, -22.0f},
    {"D-pad", {"xpad1_DPAD_L", "xpad1_DPAD_R", "xpad1_DPAD_U", "xpad1_DPAD_D"}, -62.0f, 42.0f},
    {"Back", {"xpad1_BACK"}, -36.0f, -22.0f},
    {"Start", {"xpad1_START"}, 36.0f, -22.0f},
    {"RT", {"xpad1_TRIGGER_R"}, 118.0f, -118.0f},
    {"RB", {"xpad1_RSHOULDER"}, 118.0f, -92.0f},
    {"Y", {"xpad1_Y"}, 118.0f, -50.0f},
    {"B", {"xpad1_B"}, 146.0f, -22.0f},
    {"X", {"xpad1_X"}, 90.0f, -22.0f},
    {"A", {"xpad1_A"}, 118.0f, 6.0f},
    {"Right stick",
     {"xpad1_AXIS_RX_N", "xpad1_AXIS_RX_P", "xpad1_AXIS_RY_N", "xpad1_AXIS_RY_P"},
     62.0f,
     42.0f},
    {"Right stick click", {"xpad1_RSTICK"}, 62.0f, 42.0f},
};

// The shown actions bound to any of the codes, each once, in the script's order.
std::vector<std::string> ActionsOn(const Bindings& bindings, const std::vector<const char*>& codes)
{
    std::vector<std::string> names;
    for (const auto& [action, bound] : bindings.actions)
    {
        const std::string name = ActionName(action);
        if (name.empty())
            continue;
        for (const std::string& code : bound)
            for (const char* wanted : codes)
                if (code == wanted && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
    }
    return names;
}

std::string Joined(const std::vector<std::string>& parts, const char* between)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

constexpr Rgba White{1, 1, 1, 1};
constexpr Rgba Amber{1.0f, 0.62f, 0.12f, 1};
constexpr Rgba Steel{0.55f, 0.62f, 0.7f, 1};
constexpr Rgba Dark{0.12f, 0.13f, 0.16f, 1};
constexpr Rgba Panel{0.03f, 0.04f, 0.07f, 0.82f};

// The page shows the picture at 4:3 over the window's right part; on a 4:3 window its left
// eighth lies behind the page's buttons, so it is left clear.
constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int ClearLeft = 150;

void DrawLeft(const Face& face, Picture& p, const std::string& text, float size, float left, float baseline,
              const Rgba& colour)
{
    face.Draw(p, text, size, left + face.Width(text, size) * 0.5f, baseline, colour, 2, {0, 0, 0, 0.9f});
}

void DrawRight(const Face& face, Picture& p, const std::string& text, float size, float right, float baseline,
               const Rgba& colour)
{
    face.Draw(p, text, size, right - face.Width(text, size) * 0.5f, baseline, colour, 2, {0, 0, 0, 0.9f});
}

// A line of the given width with soft ends, sampled per pixel by its distance to the segment.
void Line(Picture& p, float x0, float y0, float x1, float y1, float width, const Rgba& colour)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = static_cast<int>(std::min(y0, y1) - width - 1);
         y <= static_cast<int>(std::max(y0, y1) + width + 1); ++y)
        for (int x = static_cast<int>(std::min(x0, x1) - width - 1);
             x <= static_cast<int>(std::max(x0, x1) + width + 1); ++x)
        {
            const float t = std::clamp(((x + 0.5f - x0) * dx + (y + 0.5f - y0) * dy) / length2, 0.0f, 1.0f);
            const float d = std::hypot(x + 0.5f - (x0 + t * dx), y + 0.5f - (y0 + t * dy));
            p.Blend(x, y, colour, std::clamp(width * 0.5f - d + 0.5f, 0.0f, 1.0f));
        }
}

// The pad seen from above, centred on (cx, cy), `scale` times its 300-pixel width.
void DrawPad(Picture& p, float cx, float cy, float scale)
{
    const auto at = [&](float x, float y) { return std::pair<float, float>(cx + x * scale, cy + y * scale); };
    const auto disc = [&](float x, float y, float r, const Rgba& c, float inner = 0.0f)
    {
        const auto [px, py] = at(x, y);
        p.Disc(px, py, r * scale, c, inner * scale);
    };
    // Shoulders and triggers behind the body.
    for (const float side : {-1.0f, 1.0f})
    {
        const auto [tx, ty] = at(side * 100.0f - 30.0f, -112.0f);
        p.Fill(static_cast<int>(tx), static_cast<int>(ty), static_cast<int>(tx + 60.0f * scale),
               static_cast<int>(ty + 30.0f * scale), Dark);
        const auto [sx, sy] = at(side * 100.0f - 40.0f, -88.0f);
        p.Fill(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(sx + 80.0f * scale),
               static_cast<int>(sy + 18.0f * scale), Steel);
    }
    disc(-80.0f, 0.0f, 80.0f, Steel);
    disc(80.0f, 0.0f, 80.0f, Steel);
    const auto [bx, by] = at(-80.0f, -72.0f);
    p.Fill(static_cast<int>(bx), static_cast<int>(by), static_cast<int>(bx + 160.0f * scale),
           static_cast<int>(by + 120.0f * scale), Steel);
    disc(-112.0f, 70.0f, 48.0f, Steel);
    disc(112.0f, 70.0f, 48.0f, Steel);
    // Sticks, cross, the two small buttons and the four face buttons.
    disc(-118.0f, -22.0f, 24.0f, Dark);
    disc(-118.0f, -22.0f, 16.0f, {0.3f, 0.32f, 0.36f, 1});
    disc(62.0f, 42.0f, 24.0f, Dark);
    disc(62.0f, 42.0f, 16.0f, {0.3f, 0.32f, 0.36f, 1});
    {
        const auto [x, y] = at(-62.0f, 42.0f);
        const float arm = 20.0f * scale, half = 7.0f * scale;
        p.Fill(static_cast<int>(x - arm), static_cast<int>(y - half), static_cast<int>(x + arm),
               static_cast<int>(y + half), Dark);
        p.Fill(static_cast<int>(x - half), static_cast<int>(y - arm), static_cast<int>(x + half),
               static_cast<int>(y + arm), Dark);
    }
    disc(-36.0f, -22.0f, 8.0f, Dark);
    disc(36.0f, -22.0f, 8.0f, Dark);
    disc(118.0f, -50.0f, 13.0f, {1.0f, 0.85f, 0.1f, 1});
    disc(146.0f, -22.0f, 13.0f, {0.9f, 0.2f, 0.2f, 1});
    disc(90.0f, -22.0f, 13.0f, {0.2f, 0.45f, 1.0f, 1});
    disc(118.0f, 6.0f, 13.0f, {0.2f, 0.8f, 0.2f, 1});
}

Picture PadPicture(const Bindings& bindings, const std::string& title, const Face& bold, const Face& plain)
{
    Picture p(Width, Height);
    p.Fill(ClearLeft, 0, Width, Height, Panel);
    bold.Draw(p, title, 40.0f, (ClearLeft + Width) * 0.5f, 70.0f, Amber, 2, {0, 0, 0, 0.9f});
    const float cx = (ClearLeft + Width) * 0.5f;
    const float cy = 400.0f;
    const float scale = 1.25f;
    DrawPad(p, cx, cy, scale);

    // Each control that carries an action gets a line to a caption on its side, the captions
    // of a side spread from top to bottom in the order of the controls' heights.
    struct Caption
    {
        std::string text;
        float x, y;
    };
    std::vector<Caption> sides[2];
    for (const PadControl& control : PadControls)
    {
        const std::vector<std::string> actions = ActionsOn(bindings, control.codes);
        if (!actions.empty())
            sides[control.x < 0.0f ? 0 : 1].push_back(
                {std::string(control.label) + ": " + Joined(actions, ", "), cx + control.x * scale,
                 cy + control.y * scale});
    }
    for (int side = 0; side < 2; ++side)
    {
        std::stable_sort(sides[side].begin(), sides[side].end(),
                         [](const Caption& a, const Caption& b) { return a.y < b.y; });
        const float top = 150.0f;
        const float step = sides[side].size() > 1 ? std::min(64.0f, 560.0f / (sides[side].size() - 1)) : 0.0f;
        for (size_t i = 0; i < sides[side].size(); ++i)
        {
            const Caption& caption = sides[side][i];
            const float y = top + step * static_cast<float>(i);
            const float end = side == 0 ? ClearLeft + 205.0f : Width - 205.0f;
            Line(p, caption.x, caption.y, end, y, 2.0f, {1, 1, 1, 0.7f});
            p.Disc(caption.x, caption.y, 4.0f, Amber);
            // The control's name, then its actions on as many lines as they need.
            const size_t colon = caption.text.find(": ");
            const std::string head = caption.text.substr(0, colon + 1);
            std::vector<std::string> lines{""};
            for (size_t from = colon + 2; from < caption.text.size();)
            {
                size_t to = caption.text.find(", ", from);
                to = to == std::string::npos ? caption.text.size() : to;
                const std::string action = caption.text.substr(from, to - from);
                const std::string longer = lines.back().empty() ? action : lines.back() + ", " + action;
                if (lines.back().empty() || plain.Width(longer, 18.0f) <= 190.0f)
                    lines.back() = longer;
                else
                    lines.push_back(action);
                from = to + 2;
            }
            const auto draw =
                [&](const Face& face, const std::string& text, float size, float baseline, const Rgba& colour)
            {
                if (side == 0)
                    DrawRight(face, p, text, size, end - 6.0f, baseline, colour);
                else
                    DrawLeft(face, p, text, size, end + 6.0f, baseline, colour);
            };
            draw(bold, head, 20.0f, y - 4.0f, Amber);
            for (size_t line = 0; line < lines.size(); ++line)
                draw(plain, lines[line], 18.0f, y + 18.0f + 20.0f * static_cast<float>(line), White);
        }
    }
    return p;
}

// A key's name on its cap: "key_UP" reads "Up", "key_W" reads "W".
std::string KeyName(const std::string& code)
{
    static const std::map<std::string, std::string> names = {{"BACK", "Backspace"},
                                                             {"ESCAPE", "Esc"},
                                                             {"RETURN", "Enter"},
                                                             {"SHIFT", "Shift"},
                                                             {"SPACE", "Space"}};
    std::string key = code.substr(4);
    if (const auto found = names.find(key); found != names.end())
        return found->second;
    const bool functionKey =
        key.size() > 1 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]));
    for (size_t i = 1; i < key.size() && !functionKey; ++i)
        key[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
    return key;
}

// The actions in the script's order, each with its keys as caps; an action the other scheme
// binds to other keys says so after its caps.
Picture KeyboardPicture(const Bindings& basic, const Bindings& advanced, const Face& bold, const Face& plain)
{
    const auto keysOf = [](const Bindings& bindings)
    {
        std::vector<std::pair<std::string, std::vector<std::string>>> rows;
        for (const auto& [action, codes] : bindings.actions)
        {
            const std::string name = ActionName(action);
            if (name.empty())
                continue;
            auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == name; });
            if (row == rows.end())
                row = rows.insert(rows.end(), {name, {}});
            for (const std::string& code : codes)
                if (code.rfind("key_", 0) == 0 &&
                    std::find(row->second.begin(), row->second.end(), KeyName(code)) == row->second.end())
                    row->second.push_back(KeyName(code));
        }
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r.second.empty(); }),
                   rows.end());
        return rows;
    };
    const auto basicRows = keysOf(basic);
    const auto advancedRows = keysOf(advanced);

    Picture p(Width, Height);
    p.Fill(ClearLeft, 0, Width, Height, Panel);
    bold.Draw(p, "KEYBOARD", 40.0f, (ClearLeft + Width) * 0.5f, 70.0f, Amber, 2, {0, 0, 0, 0.9f});
    const float step = std::min(44.0f, 640.0f / static_cast<float>(std::max<size_t>(basicRows.size(), 1)));
    float y = 110.0f;
    for (const auto& [name, keys] : basicRows)
    {
        float x = ClearLeft + 30.0f;
        for (const std::string& key : keys)
        {
            const float w = std::max(34.0f, plain.Width(key, 18.0f) + 16.0f);
            p.Fill(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w),
                   static_cast<int>(y + 32.0f), {0.85f, 0.87f, 0.9f, 1});
            p.Fill(static_cast<int>(x + 2.0f), static_cast<int>(y + 2.0f), static_cast<int>(x + w - 2.0f),
                   static_cast<int>(y + 27.0f), {0.97f, 0.97f, 0.98f, 1});
            plain.Draw(p, key, 18.0f, x + w * 0.5f, y + 21.0f, {0.1f, 0.1f, 0.12f, 1});
            x += w + 6.0f;
        }
        std::string text = name;
        for (const auto& [other, otherKeys] : advancedRows)
            if (other == name && otherKeys != keys)
                text += "  (advanced: " + Joined(otherKeys, " ") + ")";
        DrawLeft(plain, p, text, 22.0f, std::max(x + 14.0f, ClearLeft + 330.0f), y + 23.0f, White);
        y += step;
    }
    return p;
}

// The pad alone, for the corner of the idle main menu.
Picture IdlePad()
{
    Picture p(512, 512);
    DrawPad(p, 256.0f, 280.0f, 1.45f);
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: build_controls_pictures DATA_DIR FONT_DIR\n");
        return 2;
    }
    const std::filesystem::path data(argv[1]);
    const std::filesystem::path fonts(argv[2]);
    Face bold, plain;
    if (!bold.Load(fonts / "DejaVuSans-Bold.ttf") || !plain.Load(fonts / "DejaVuSans.ttf"))
        return 1;
    Bindings basic, advanced;
    if (!RunScheme(data / "LuaScripts" / BasicScript, basic) ||
        !RunScheme(data / "LuaScripts" / AdvancedScript, advanced))
        return 1;
    const std::filesystem::path folder = data / "textures";
    std::filesystem::create_directories(folder);
    bool written = PadPicture(basic, "PAD: BASIC CONTROLS", bold, plain).Write(folder / "controls_pad.png");
    written = PadPicture(advanced, "PAD: ADVANCED CONTROLS", bold, plain)
                  .Write(folder / "controls_pad_advanced.png") &&
              written;
    written = KeyboardPicture(basic, advanced, bold, plain).Write(folder / "controls_keys.png") && written;
    written = IdlePad().Write(folder / "controller_idle.png") && written;
    return written ? 0 : 1;
}

#include "platform/tweakbar/TweakBarContext.h"

#include "platform/TimeSource.h"
#include "platform/gfx/Device.h"
#include "platform/tweakbar/TweakBarDefinition.h"

#include <algorithm>
#include <imgui.h>
#include <imgui_internal.h>

namespace Platform
{

namespace
{

// The process's clock: the game's own in a fixed-step run, where a frame lasts exactly its step
// however long it takes to run, else the wall clock.
double ClockSeconds()
{
    TimeSource& clock = TimeSource::Current();
    return static_cast<double>(clock.Counter()) / static_cast<double>(clock.Frequency());
}

} // namespace

TweakBarContext& TweakBarContext::Get()
{
    static TweakBarContext context;
    return context;
}

TweakBarContext::~TweakBarContext()
{
    bars.clear();
    if (imgui)
        ImGui::DestroyContext(imgui);
}

int TweakBarContext::Fail(const std::string& message)
{
    lastError = message;
    return 0;
}

bool TweakBarContext::Initialize(void* device)
{
    if (initialized)
        return Fail("TwInit: the library is already initialised");
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    // Bars keep no state between runs; their places come from the game's definitions.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.KeyMap[ImGuiKey_Tab] = TW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = TW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = TW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = TW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = TW_KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = TW_KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = TW_KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = TW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = TW_KEY_END;
    io.KeyMap[ImGuiKey_Insert] = TW_KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = TW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = TW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = TW_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = TW_KEY_RETURN;
    io.KeyMap[ImGuiKey_Escape] = TW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_A] = 'a';
    io.KeyMap[ImGuiKey_C] = 'c';
    io.KeyMap[ImGuiKey_V] = 'v';
    io.KeyMap[ImGuiKey_X] = 'x';
    io.KeyMap[ImGuiKey_Y] = 'y';
    io.KeyMap[ImGuiKey_Z] = 'z';
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    if (device)
    {
        std::string error;
        renderer = TweakBarRenderer::Create(*static_cast<Gfx::Device*>(device), error);
        if (!renderer)
        {
            ImGui::DestroyContext(imgui);
            imgui = nullptr;
            ImGui::SetCurrentContext(previous);
            return Fail("TwInit: " + error);
        }
    }
    initialized = true;
    lastFrame = ClockSeconds();
    return true;
}

bool TweakBarContext::Terminate()
{
    if (!initialized)
        return Fail("TwTerminate: the library is not initialised");
    if (drawing)
        return Fail("TwTerminate: not from inside a bar's callback");
    bars.clear();
    types.Clear();
    renderer.reset();
    events.clear();
    keysDown.clear();
    if (ImGui::GetCurrentContext() == imgui)
        ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(imgui);
    imgui = nullptr;
    initialized = false;
    windowWidth = windowHeight = 0;
    return true;
}

TweakBarPanel* TweakBarContext::Live(const TwBar* bar, const char* function)
{
    if (!initialized)
    {
        Fail(std::string(function) + ": the library is not initialised");
        return nullptr;
    }
    // Handles are compared, never followed, so that a stale one is only an error.
    for (const std::unique_ptr<TweakBarPanel>& panel : bars)
        if (reinterpret_cast<const TwBar*>(panel.get()) == bar && panel->alive)
            return panel.get();
    Fail(std::string(function) + ": no such bar");
    return nullptr;
}

TweakBarPanel* TweakBarContext::FindByName(const std::string& name)
{
    for (const std::unique_ptr<TweakBarPanel>& panel : bars)
        if (panel->alive && panel->name == name)
            return panel.get();
    return nullptr;
}

TwBar* TweakBarContext::NewBar(const char* name)
{
    if (!initialized)
    {
        Fail("TwNewBar: the library is not initialised");
        return nullptr;
    }
    if (!name || !*name)
    {
        Fail("TwNewBar: a bar needs a name");
        return nullptr;
    }
    if (FindByName(name))
    {
        Fail(std::string("TwNewBar: a bar named '") + name + "' exists");
        return nullptr;
    }
    auto panel = std::make_unique<TweakBarPanel>(name);
    const int place = LiveCount() % 8;
    panel->x = 16 + 24 * place;
    panel->y = 16 + 24 * place;
    bars.push_back(std::move(panel));
    return reinterpret_cast<TwBar*>(bars.back().get());
}

bool TweakBarContext::DeleteBar(TweakBarPanel& panel)
{
    panel.Kill(!drawing);
    if (!drawing)
        Compact();
    return true;
}

int TweakBarContext::LiveCount() const
{
    return static_cast<int>(std::count_if(
        bars.begin(), bars.end(), [](const std::unique_ptr<TweakBarPanel>& panel) { return panel->alive; }));
}

TweakBarPanel* TweakBarContext::LiveAt(int index)
{
    for (const std::unique_ptr<TweakBarPanel>& panel : bars)
        if (panel->alive && index-- == 0)
            return panel.get();
    return nullptr;
}

bool TweakBarContext::AddEntry(TwBar* bar, std::unique_ptr<TweakBarEntry> entry, const char* definition,
                               const char* function)
{
    TweakBarPanel* panel = Live(bar, function);
    if (!panel)
        return false;
    const std::string where = std::string(function) + ": bar '" + panel->name + "': ";
    if (entry->name.empty() && entry->kind != TweakBarEntry::Kind::Separator)
        return Fail(where + "an entry needs a name");
    if (!entry->name.empty() && panel->FindEntry(entry->name))
        return Fail(where + "it already has an entry named '" + entry->name + "'");
    if (entry->kind == TweakBarEntry::Kind::Variable)
    {
        if (!types.Exists(entry->type))
            return Fail(where + "entry '" + entry->name + "' has an unknown type " +
                        std::to_string(entry->type));
        if (!entry->var && !entry->getter)
            return Fail(where + "entry '" + entry->name + "' has no variable and no getter");
        if (const TweakBarTypes::Custom* custom = types.Find(entry->type); custom && custom->isStruct)
            for (const TweakBarTypes::Member& member : custom->members)
            {
                auto part = std::make_unique<TweakBarEntry>();
                part->name = member.name;
                part->type = member.type;
                part->offset = member.offset;
                TweakBarDefinition memberDefinition;
                std::string error;
                if (!memberDefinition.Parse(member.definition.c_str(), false, error))
                    return Fail(where + "member '" + member.name + "': " + error);
                for (const TweakBarDefinition::Parameter& parameter : memberDefinition.GetParameters())
                    if (!part->Apply(parameter.first, parameter.second, error))
                        return Fail(where + error);
                entry->members.push_back(std::move(part));
            }
    }
    TweakBarDefinition parsed;
    std::string error;
    if (!parsed.Parse(definition, false, error))
        return Fail(where + "entry '" + entry->name + "': " + error);
    for (const TweakBarDefinition::Parameter& parameter : parsed.GetParameters())
        if (!entry->Apply(parameter.first, parameter.second, error))
            return Fail(where + error);
    panel->FindGroup(entry->group, true);
    panel->entries.push_back(std::move(entry));
    return true;
}

bool TweakBarContext::ApplyParameter(TweakBarPanel& panel, const std::string& entryName,
                                     const std::string& parameter, const std::string& value)
{
    std::string error;
    if (entryName.empty())
        return panel.Apply(parameter, value, error) || Fail(error);
    if (TweakBarEntry* entry = panel.FindEntry(entryName))
    {
        if (!entry->Apply(parameter, value, error))
            return Fail(error);
        panel.FindGroup(entry->group, true);
        return true;
    }
    if (TweakBarPanel::Group* group = panel.FindGroup(entryName, false))
        return panel.ApplyToGroup(*group, parameter, value, error) || Fail(error);
    return Fail("bar '" + panel.name + "' has no entry or group named '" + entryName + "'");
}

bool TweakBarContext::Define(const char* definition)
{
    if (!initialized)
        return Fail("TwDefine: the library is not initialised");
    TweakBarDefinition parsed;
    std::string error;
    if (!parsed.Parse(definition, true, error))
        return Fail(std::string("TwDefine: ") + error);
    TweakBarPanel* panel = FindByName(parsed.GetBarName());
    if (!panel)
        return Fail("TwDefine: no bar named '" + parsed.GetBarName() + "'");
    for (const TweakBarDefinition::Parameter& parameter : parsed.GetParameters())
        if (!ApplyParameter(*panel, parsed.GetEntryName(), parameter.first, parameter.second))
            return false;
    return true;
}

void TweakBarContext::Compact()
{
    std::erase_if(bars, [](const std::unique_ptr<TweakBarPanel>& panel) { return !panel->alive; });
    for (const std::unique_ptr<TweakBarPanel>& panel : bars)
        panel->Compact();
}

bool TweakBarContext::Draw()
{
    if (!initialized)
        return Fail("TwDraw: the library is not initialised");
    if (drawing)
        return Fail("TwDraw: not from inside a bar's callback");
    ImGui::SetCurrentContext(imgui);
    ImGuiIO& io = ImGui::GetIO();
    // ImGui times double-clicks, key repeats and its own animations by this step. ImGui wants it
    // positive, and the game's clock may not move between two draws of one frame.
    const double now = ClockSeconds();
    io.DeltaTime = std::max(static_cast<float>(now - lastFrame), 1.0f / 1000.0f);
    lastFrame = now;
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(windowWidth, 0)), static_cast<float>(std::max(windowHeight, 0)));
    ApplyInput();

    ImGui::NewFrame();
    drawing = true;
    // By index: a callback may make bars while the list is walked; dead ones stay until Compact.
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i]->alive)
            bars[i]->Draw(types, copyString, windowWidth, windowHeight);
    drawing = false;
    ImGui::Render();
    if (renderer && windowWidth > 0 && windowHeight > 0)
        renderer->Render(*ImGui::GetDrawData());
    ReleaseKeys();
    Compact();
    return true;
}

void TweakBarContext::ApplyInput()
{
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(pointerX, pointerY);
    // ImGui reads the buttons and keys once a frame, and the game may draw only one frame in
    // many: events are shown in their order, one change of a button a frame, each where the
    // pointer was when it happened, and keys never in a click's frame, so that a click that
    // opens a field comes before the text typed into it and no click lands where the next one is.
    bool changed[3] = {false, false, false};
    bool clicked = false;
    bool typed = false;
    int modifiers = 0;
    while (!events.empty())
    {
        const InputEvent event = events.front();
        if (event.mouse)
        {
            if (typed || changed[event.button])
                break;
            io.MouseDown[event.button] = event.down;
            io.MousePos = ImVec2(event.x, event.y);
            changed[event.button] = clicked = true;
            events.pop_front();
            continue;
        }
        int index = event.key;
        if (index >= 'A' && index <= 'Z')
            index += 'a' - 'A';
        const bool keyHeld = std::find(keysDown.begin(), keysDown.end(), index) != keysDown.end();
        // ImGui reads the modifiers once a frame too: Ctrl+A and the text after it take two.
        if (clicked || keyHeld || (typed && event.modifiers != modifiers))
            break;
        events.pop_front();
        typed = true;
        modifiers = event.modifiers;
        io.KeyShift = (event.modifiers & TW_KMOD_SHIFT) != 0;
        io.KeyCtrl = (event.modifiers & TW_KMOD_CTRL) != 0;
        io.KeyAlt = (event.modifiers & TW_KMOD_ALT) != 0;
        io.KeySuper = (event.modifiers & TW_KMOD_META) != 0;
        if (event.key >= 32 && event.key < 127 && !io.KeyCtrl && !io.KeyAlt)
            io.AddInputCharacter(static_cast<unsigned>(event.key));
        if (index > 0 && index < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
        {
            io.KeysDown[index] = true;
            keysDown.push_back(index);
        }
    }
}

void TweakBarContext::ReleaseKeys()
{
    ImGuiIO& io = ImGui::GetIO();
    for (int index : keysDown)
        io.KeysDown[index] = false;
    keysDown.clear();
    io.KeyShift = io.KeyCtrl = io.KeyAlt = io.KeySuper = false;
}

bool TweakBarContext::BarUnderPointer() const
{
    const ImVec2 pointer(pointerX, pointerY);
    for (const ImGuiWindow* window : imgui->Windows)
        if (window->Active && !window->Hidden && (window->Flags & ImGuiWindowFlags_NoMouseInputs) == 0 &&
            window->OuterRectClipped.Contains(pointer))
            return true;
    return false;
}

int TweakBarContext::MouseButton(TwMouseAction action, TwMouseButtonID button)
{
    if (!initialized || button < TW_MOUSE_LEFT || button > TW_MOUSE_RIGHT)
        return 0;
    static const int imguiButton[4] = {0, 0, 2, 1};
    const int index = imguiButton[button];
    Queue({true, index, action == TW_MOUSE_PRESSED, pointerX, pointerY, 0, 0});
    // ImGui's own capture flag dates from the last drawn frame, which may be many frames and a
    // pointer move ago, so the press is tested against the bars where the pointer is now.
    if (action == TW_MOUSE_PRESSED)
        pressTaken[index] = BarUnderPointer();
    return pressTaken[index] ? 1 : 0;
}

void TweakBarContext::Queue(const InputEvent& event)
{
    events.push_back(event);
    // A stuck queue (no frames drawn) stays small: only the latest events matter.
    while (events.size() > 64)
        events.pop_front();
}

int TweakBarContext::MouseMotion(int x, int y)
{
    if (!initialized)
        return 0;
    pointerX = static_cast<float>(x);
    pointerY = static_cast<float>(y);
    ImGui::SetCurrentContext(imgui);
    return ImGui::GetIO().WantCaptureMouse ? 1 : 0;
}

int TweakBarContext::KeyPressed(int key, int modifiers)
{
    if (!initialized)
        return 0;
    ImGui::SetCurrentContext(imgui);
    const bool taken = ImGui::GetIO().WantCaptureKeyboard;
    // A Tab the bars leave to the game (it may open a bar with it) must not also move the focus
    // into a field of that bar at the next draw.
    if (key == TW_KEY_TAB && !taken)
        return 0;
    Queue({false, 0, false, pointerX, pointerY, key, modifiers});
    return taken ? 1 : 0;
}

} // namespace Platform

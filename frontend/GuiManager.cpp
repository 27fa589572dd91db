/*
 * Passes the frame's update and draw, and the device's resize and reset calls, to the registered
 * layers, and switches between game and editor mode. VInitialize publishes the manager; the static
 * calls then work on that instance, while VUpdate uses the object it is called on. Layers have to
 * be added after VInitialize, since AddInterface silently drops them without an instance.
 * VShutdown detaches the renderer but leaves the instance published until destruction.
 */
#include "frontend/GuiManager.h"

#include "frontend/GuiInterface.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/Component.h"

namespace Vo
{

GuiManager::~GuiManager()
{
    if (published == this)
        published = nullptr;
    // Only the published manager detaches the renderer; otherwise destroying an older one would
    // cut off its successor.
    if (instance != this)
        return;
    instance = nullptr;
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->SetGui(nullptr);
}

void GuiManager::VInitialize()
{
    cursorShown = false;
    mode = ModeGame;
    guiHidden = false;
    instance = this;
    published = this;
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->SetGui(this);
}

void GuiManager::VShutdown()
{
    cursorShown = false;
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(false);
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->SetGui(nullptr);
}

void GuiManager::VUpdate(float dt)
{
    // Updating ignores guiHidden: hidden layers of the current mode keep running and are only not
    // drawn.
    for (GuiInterface* layer : layers)
        if (layer->VGetMode() == mode)
            layer->VUpdate(dt);
}

void GuiManager::AddInterface(GuiInterface* layer)
{
    // Duplicates are not filtered, so a layer added twice is updated and drawn twice. The list
    // keeps a bare pointer, so the layer must outlive the calls made through it.
    if (instance && layer)
        instance->layers.push_back(layer);
}

void GuiManager::Draw()
{
    if (!instance || instance->guiHidden)
        return;
    for (GuiInterface* layer : instance->layers)
        if (layer->VGetMode() == instance->mode)
            layer->VDraw();
}

void GuiManager::OnResize(int width, int height)
{
    if (instance)
        for (GuiInterface* layer : instance->layers)
            layer->VOnResize(width, height);
}

void GuiManager::OnLostDevice()
{
    if (instance)
        for (GuiInterface* layer : instance->layers)
            layer->VOnLostDevice();
}

void GuiManager::OnResetDevice()
{
    if (instance)
        for (GuiInterface* layer : instance->layers)
            layer->VOnResetDevice();
}

void GuiManager::SetMode(int newMode)
{
    if (!instance)
        return;
    instance->mode = newMode;
    Debug::Verbose("[gui] mode %d", newMode);
    // Every value but ModeEditor counts as play: 2 gives "1", a shown cursor and developer pause;
    // 1 gives "0", a hidden cursor and the play state.
    const bool editor = newMode == ModeEditor;
    // A variable that is not writable keeps its text: SetText leaves it alone.
    if (Hx::NamedVariable* variable = Hx::NamedVariables::GetInstance()->GetOrCreate("EditorMode", "0"))
        variable->SetText(editor ? "1" : "0");
    SetCursorShown(editor);
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->SetActiveState(editor ? Hx::ActivationDevPause : Hx::ActivationPlay);
}

int GuiManager::GetMode()
{
    return instance ? instance->mode : ModeGame;
}

void GuiManager::SetHidden(bool hidden)
{
    if (!instance)
        return;
    instance->guiHidden = hidden;
    Debug::Verbose("[gui] hidden %d", hidden ? 1 : 0);
}

bool GuiManager::IsHidden()
{
    return instance && instance->guiHidden;
}

void GuiManager::SetCursorShown(bool shown)
{
    if (!instance)
        return;
    instance->cursorShown = shown;
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(shown);
}

} // namespace Vo

#include "devtools/LevelEditor.h"

#include "devtools/TweakBar.h"
#include "hexmoor/input/Window_.h"

#include <algorithm>

namespace Vo
{

void LevelEditor::CreateLevelEditorBar()
{
    TweakBar bar(Hx::String("Level Editor"));
    bar.DockRight(0.0f, 0);
    if (const Hx::Window_* window = Hx::Window_::GetInstance())
        bar.SetSize(window->GetClientHeight() - 375);
    TwDefine("'Level Editor' contained=true");
}

void LevelEditor::AddObjectBar(const Hx::GameObjectHandle& object)
{
    openBars.push_back(object);
}

void LevelEditor::RemoveObjectBar(const Hx::GameObjectHandle& object)
{
    const auto found = std::find(openBars.begin(), openBars.end(), object);
    if (found != openBars.end())
        openBars.erase(found);
}

bool LevelEditor::IsObjectBarOpen(const Hx::GameObjectHandle& object)
{
    return std::find(openBars.begin(), openBars.end(), object) != openBars.end();
}

} // namespace Vo

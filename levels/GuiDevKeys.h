#pragma once

namespace Vo
{

// The race levels' developer keys for the GUI, read once a frame while the input system's
// developer-keys switch is on: Alt and the key left of 1 switch between the game's and the
// editor's GUI (when the game is not paused and the editor is enabled or this is an editor
// level), Alt and Z hide or show the whole GUI, once per press.
class GuiDevKeys
{
public:
    static void Update();
};

} // namespace Vo

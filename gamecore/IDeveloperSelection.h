#pragma once

namespace Hx
{
class GameObjectHandle;
}

namespace Vo
{

// What a component asks of the level editor before drawing its developer marks: whether the
// object's tweak bar is open, and whether the editor's cursor has the object selected. The
// editor belongs to the developer tools, a library above gameplay; it publishes itself here
// while it lives.
class IDeveloperSelection
{
public:
    virtual ~IDeveloperSelection() = default;

    // The live editor, or null.
    static IDeveloperSelection* GetInstance() { return current; }

    virtual bool VIsObjectBarOpen(const Hx::GameObjectHandle& object) const = 0;
    virtual bool VIsObjectSelected(const Hx::GameObjectHandle& object) const = 0;

protected:
    static inline IDeveloperSelection* current = nullptr;
};

} // namespace Vo

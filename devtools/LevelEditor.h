#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

namespace Vo
{

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system. It already keeps the list of objects whose tweak
// bar is open, which the bars fill and empty, and puts up its (still empty) bar.
class LevelEditor : public Hx::ISystem
{
public:
    const char* VName() override { return "LevelEditor"; }
    void VInitialize() override { CreateLevelEditorBar(); }
    void VUpdate(float) override {}

    // The "Level Editor" bar, at the top of the right-hand column down to the "Level File"
    // bar's place.
    static void CreateLevelEditorBar();

    static void AddObjectBar(const Hx::GameObjectHandle& object);
    // Erases the first equal handle; one that is not listed changes nothing.
    static void RemoveObjectBar(const Hx::GameObjectHandle& object);
    static bool IsObjectBarOpen(const Hx::GameObjectHandle& object);

private:
    static inline std::vector<Hx::GameObjectHandle> openBars;
};

} // namespace Vo

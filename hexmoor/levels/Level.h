#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

#include <string>
#include <vector>

namespace Hx
{

class GameObject;

// A game state: the splash screen, a menu, a race mode. The game state manager drives the
// current level through these operations; objects created from blueprints while the level
// is current are recorded and destroyed when it is left.
class Level
{
public:
    Level() = default;
    virtual ~Level() = default;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    virtual void VLoad() = 0;
    virtual void VUnload() = 0;
    virtual void VInitialize() {}
    // Called every frame until it returns 1.
    virtual int VTransitionIn(float dt) { return 1; }
    virtual void VEnter() {}
    virtual void VBeginExit() {}
    // Called every frame until it returns 1.
    virtual int VTransitionOut(float dt) { return 1; }
    virtual void VExit() {}
    virtual void VOnUpdate(float dt) = 0;
    // After VOnUpdate while the game runs.
    virtual void VRunningUpdate(float dt) {}
    // After VOnUpdate while paused, with the main loop's smoothed frame time.
    virtual void VPausedUpdate(float frameTime) {}

    void AddGameObject(GameObject* object);
    // Destroys every recorded object that still lives and forgets them all.
    void DestroyLevelObjects();

    const std::string& GetName() const { return name; }
    void SetName(const std::string& text) { name = text; }
    const std::vector<GameObjectHandle>& GetObjects() const { return objects; }

private:
    std::string name;
    std::vector<GameObjectHandle> objects;
};

} // namespace Hx

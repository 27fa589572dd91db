#pragma once

namespace Hx
{
class Component;
class GameObject;
class GameObjectHandle;
} // namespace Hx

// The methods of the script classes Component, GameObject and GameObjectHandle that the
// engine's classes have under other forms, as the binding calls them (object first).
namespace Hx::Script
{

// Initialisation from a script is never a reload of the object.
void Initialize(Component* self);
void Initialize(GameObject* self);
int VGetID(const Component* self);
// The object, writable, or null when the handle has gone stale.
GameObject* get(GameObjectHandle* self);

} // namespace Hx::Script

#pragma once
#include <cstdio>

namespace Hx
{

class Factory_;
class GameObject;

// The developer's view of the live objects: every root object in slot order with its
// children nested below it, each with its name, blueprint, world position and components
// (type, id, active or not).
class ObjectTreeDump
{
public:
    static void Print(Factory_& factory, FILE* out);

private:
    static void PrintObject(Factory_& factory, GameObject& object, int depth, FILE* out);
};

} // namespace Hx

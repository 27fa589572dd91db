#pragma once

namespace Hx
{
class GameObject;
}

namespace Vo
{
class BodyRigid;
}

// The rigid body that carries a hazard's object, found and stopped alike by every hazard.
class HazardBody
{
public:
    // The object's rigid body; null without an object or a body.
    static Vo::BodyRigid* Of(Hx::GameObject* object);
    // Takes all the body's motion, when there is a body.
    static void Stop(Vo::BodyRigid* body);
};

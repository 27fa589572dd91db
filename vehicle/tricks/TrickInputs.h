#pragma once
#include "hexmoor/math/Vec3.h"

namespace Hx
{
class GameObject;
}

namespace Vo
{

class BodyRigid;

// What the trick systems read of the car at the start of a frame: the contact of wheels 0 to
// 3 and their surface normals, the shown speed (mph), the body's contacts and speed, and the
// car's up axis. Values that are not finite are read as 0.
class TrickInputs
{
public:
    // False, and nothing read, for a car without its controller (of four wheels or more) or
    // body. Draws the touching wheels when asked.
    bool Read(Hx::GameObject* car, bool drawWheelContacts, float dt);

    BodyRigid* body = nullptr;
    bool contact[4] = {};
    Hx::Vec3 contactNormals[4];
    int wheelsInContact = 4;
    float speed = 0.0f;
    int bodyContacts = 0;
    float bodySpeed = 0.0f;
    Hx::Vec3 up = Hx::Vec3(0.0f, 0.0f, 1.0f);
};

} // namespace Vo

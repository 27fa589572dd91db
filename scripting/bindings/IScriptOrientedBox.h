#pragma once

namespace Hx
{

class Vec3;

// What scripts reach of an oriented-box collider; the physics side implements it.
class IScriptOrientedBox
{
public:
    // The distances from the centre to the faces, before the object's scale.
    virtual Vec3& GetSize() = 0;
    // The same times the object's scale, as the collider last computed it.
    virtual Vec3& GetScaledSize() = 0;

protected:
    ~IScriptOrientedBox() = default;
};

} // namespace Hx

#pragma once

namespace Vo
{

// The flame of a jet (component 44) as the car's jets and the burning wreck pieces drive it. The flame belongs to
// the gameplay props, which come after the car; it implements this face.
class IFlamePower
{
public:
    virtual ~IFlamePower() = default;

    virtual void VSetFlamePower(float power) = 0;
    virtual float VGetFlamePower() const = 0;
};

} // namespace Vo

#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A pad that cools the car while the car's position lies in its box: the faster the car, the
// more heat it sheds. On the pad the pad shows "On Pad Color" and the car's lines flash green.
class CooldownPadLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CooldownPadLogic;

    CooldownPadLogic() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;
    void VOnDevPauseEnd() override;

    // The box's half size per axis, as a multiple of the owner's scale.
    Hx::Vec3 scaleOffset;
    // The box centre's offset, as a multiple of the half size.
    Hx::Vec3 scaledPosOffset;
    Hx::Vec4 padColor;
    Hx::Vec4 onPadColor;

private:
    void ShowColour(const Hx::Vec4& colour);
    bool carOnPad = false;
};

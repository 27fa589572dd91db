#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

class Text;

namespace Vo
{

// The hint that a scripted scene can be skipped ("skip_intro_text"): shown at the right edge of
// the screen whenever a key, mouse button or button of the first pad goes down, worded for that
// device, then faded out, over the HUD's plate that its object's child carries. The skipping
// itself is the scene level's.
class SkipIntroLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SkipIntroLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    float timeVal = 0.0f;
    float onTime = 0.25f;
    float fadeTime = 1.0f;

private:
    void Place();
    void PlacePlate(const Text& text);
};

} // namespace Vo

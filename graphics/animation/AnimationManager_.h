#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/objects/Component.h"

namespace Hx
{

// Steps every active basic animation once per frame, in joining order. It runs after the
// graphics system, so a pose it writes is drawn in the next frame. The skeletal and other
// animation components are updated by the component manager instead.
class AnimationManager_ : public ISystem
{
public:
    AnimationManager_();
    ~AnimationManager_() override;
    AnimationManager_(const AnimationManager_&) = delete;
    AnimationManager_& operator=(const AnimationManager_&) = delete;

    static AnimationManager_* GetInstance() { return instance; }

    const char* VName() override { return "AnimationManager"; }
    void VUpdate(float dt) override;

    // A component is in the list at most once: joining twice or leaving twice changes nothing.
    void Join(Component* animation);
    void Leave(Component* animation);
    const ComponentList& GetAnimations() const { return animations; }

private:
    static AnimationManager_* instance;
    ComponentList animations;
};

} // namespace Hx

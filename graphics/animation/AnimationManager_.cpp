#include "graphics/animation/AnimationManager_.h"

#include "graphics/animation/AnimBasic.h"

namespace Hx
{

AnimationManager_* AnimationManager_::instance = nullptr;

AnimationManager_::AnimationManager_()
{
    instance = this;
}

// The components outlive no system, but any still linked are let go so none points here.
AnimationManager_::~AnimationManager_()
{
    animations.Clear();
    if (instance == this)
        instance = nullptr;
}

void AnimationManager_::VUpdate(float dt)
{
    animations.ForEach([dt](Component* component) { static_cast<AnimBasic*>(component)->Step(dt); });
}

void AnimationManager_::Join(Component* animation)
{
    if (!animation->systemLink.IsLinked())
        animations.PushBack(animation);
}

void AnimationManager_::Leave(Component* animation)
{
    animations.Remove(animation);
}

} // namespace Hx

/*
 * Each update compares the car's distance with a radius and, while the car is near or a minimum
 * time still runs, asks the tutorial display for one case. The request is repeated every frame
 * because the display forgets it after its own update.
 */
#include "frontend/TutorialDistanceCheck.h"

#include "frontend/TutorialInfoDisplay.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

void TutorialDistanceCheck::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitInt(&tutorialCase, "Tutorial Case Number", " step = 0.05 min = 0.01");
    visitor->VVisitFloat(&distanceCheck, "Distance Check", " step = 0.05 min = 0.01");
    visitor->VVisitFloat(&minTimeToDisplay, "Min Time To Display", " step = 0.05 min = 0.01");
}

void TutorialDistanceCheck::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Version 1 data holds this time ahead of the other two fields, so the order of the calls
    // matters. Version 0 data lacks it, and the member keeps its value.
    if (version == 1)
        stream->Serialize(minTimeToDisplay, "Min Time To Display", "Float");
    if (version <= 1)
    {
        stream->Serialize(tutorialCase, "Tutorial Case Number", "Integer");
        stream->Serialize(distanceCheck, "Distance Check", "Float");
    }
}

void TutorialDistanceCheck::VInitialize(int)
{
    displayTimer = 0.0f;
}

void TutorialDistanceCheck::VUpdate(float dt)
{
    if (!owner || !G::Factory)
        return;
    const Hx::Vec3 here = owner->GetTransform().GetPos();
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
        if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        {
            const Hx::Mtx33 axes = owner->GetTransform().GetWorldOrient();
            // Three circles, one about each axis, outline the sphere of the trigger distance.
            for (int axis = 0; axis < 3; ++axis)
                draw->VDrawCircle(axes.GetColumn(axis), here, distanceCheck);
        }
    Hx::GameObject* car = G::Factory->GetGameObject("Car");
    Hx::GameObject* displayObject = G::Factory->GetGameObject("Tutorial_Display");
    auto* display =
        displayObject
            ? static_cast<TutorialInfoDisplay*>(displayObject->GetComponent(TutorialInfoDisplay::ComponentId))
            : nullptr;
    if (!car || !display)
        return;
    const bool near = (car->GetTransform().GetPos() - here).Length() < distanceCheck;
    // The timer starts only when it is not running. With a minimum of 5 seconds, a car that leaves
    // after 2 still gets the remaining 3.
    if (near && !(displayTimer > 0.0f))
        displayTimer = minTimeToDisplay;
    if (near || displayTimer > 0.0f)
    {
        displayTimer -= dt;
        display->ShowCase(tutorialCase);
    }
}

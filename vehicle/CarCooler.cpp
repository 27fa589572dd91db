#include "vehicle/CarCooler.h"

#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/CarLogic.h"

#include <cmath>
#include <cstdio>

void CarCooler::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 1)
    {
        std::printf("unrecognized version on CarCooler Serializing <%u>\n", version);
        return;
    }
    stream->Serialize(intensity, "Intensity", "Float");
}

void CarCooler::VUpdate(float dt)
{
    Hx::GameObject* carObject = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    auto* car = carObject ? static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId)) : nullptr;
    if (!car)
        return;
    // The rate at which boosting heats the car below 90 % of its maximum.
    const float rate = car->boostForce * (1.0f / 30.0f) * car->heatMultiplier;
    car->Cool(rate * dt * 6.0f);
    // Renewed every frame, so the pulse holds while the cooler works and fades after.
    car->StartPulse(Hx::Vec4(0.1f, 1.0f, 0.3f, intensity), 1.5f);

    Hx::GameObject* hud = G::Factory->GetGameObject("hud_main");
    auto* mesh = hud ? static_cast<RenderMesh*>(hud->GetComponent(RenderMesh::ComponentId)) : nullptr;
    if (!mesh)
        return;
    const double time = Hx::Core::GetInstance() ? Hx::Core::GetInstance()->GetTime() : 0.0;
    const float s = static_cast<float>(std::sin(5.0 * time)) * 0.5f + 0.5f;
    // A fourth component of 0.5 packs to the byte 5.
    const uint32_t packed = RenderMesh::PackColor(Hx::Vec4(1.0f, 1.0f, 1.0f - 0.8f * s, 0.5f));
    mesh->color1 = packed;
    mesh->color2 = packed;
}

/*
 * Runs one explosion from a single clock: each update works out the flash's glow, light and scale
 * from time over life and the sparks' glow from time over sparkLife, and moves the clock on
 * afterwards. The sparks are separate objects made by the factory and held by handle, so this
 * component fades and destroys them. They are spawned in an update that finds the clock at exactly
 * 0, which is how both VInitialize and the debug loop bring on a new burst.
 */
#include "gameplay/effects/ExplosionLogic.h"

#include "gameplay/effects/CameraFacingStreak.h"
#include "gameplay/effects/SparkLogic.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";

// time / span held to 0..1; a span that is not above 0 counts as over.
float Progress(float time, float span)
{
    // A time of 0.4 in a span of 0.8 gives 0.5; the test also keeps a zero span out of the
    // division.
    return span > 0.0f ? std::clamp(time / span, 0.0f, 1.0f) : 1.0f;
}

int PlayMode()
{
    const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    // Without a state manager the explosion behaves as in play, so it still advances and ends.
    return states ? states->GetActiveState() : Hx::ActivationPlay;
}

// The engine's frame time runs on in developer pause, when the components' time step is 0.
float FrameTime(float dt)
{
    const Hx::Core* core = Hx::Core::GetInstance();
    return core ? static_cast<float>(core->GetFrameTime()) : dt;
}

RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
}
} // namespace

ExplosionLogic::~ExplosionLogic()
{
    // A spark that is already gone yields a null handle and is passed over.
    for (const Hx::GameObjectHandle& handle : sparks)
        if (Hx::GameObject* spark = handle.getNonConst(); spark && G::Factory)
            G::Factory->DestroyGameObject(spark);
}

void ExplosionLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&time, "time_", TweakStep);
    visitor->VVisitFloat(&life, "life_", TweakStep);
    visitor->VVisitFloat(&sparkLife, "spark_life_", TweakStep);
    visitor->VVisitFloat(&startScale, "start_scale_", TweakStep);
    visitor->VVisitFloat(&endScale, "end_scale_", TweakStep);
    visitor->VVisitFloat(&glowStart, "color_start_", TweakStep);
    visitor->VVisitFloat(&lightStart, "light_color_start_", TweakStep);
    visitor->VVisitFloat(&sparkGlowStart, "spark_color_start_", TweakStep);
    visitor->VVisitBool(&playInDebug, "play_in_debug_", nullptr);
}

void ExplosionLogic::VInitialize(int)
{
    time = 0.0f;
    life = 0.8f;
    sparkLife = 0.6f;
    startScale = 0.5f;
    endScale = 8.0f;
    glowStart = 5.0f;
    lightStart = 3.0f;
    sparkGlowStart = 10.0f;
    playInDebug = false;
}

void ExplosionLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    const int mode = PlayMode();
    // This must come before the clock moves below, or the first update would miss the 0 that it
    // looks for.
    if (time == 0.0f && (mode == Hx::ActivationPlay || playInDebug))
        SpawnSparks();

    // With the values from VInitialize, at time 0.4 b is 0.5: the light is at 1.5, the glow at 2.5
    // and the scale at 4.25. There a is about 0.67, which leaves the sparks a glow of about 3.3.
    const float b = Progress(time, life);
    const float a = Progress(time, sparkLife);
    if (auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
    {
        const Hx::Vec4& colour = light->GetColor();
        // Only the fourth component fades; the first three keep whatever was set on the light.
        light->SetColor(colour.x, colour.y, colour.z, lightStart * (1.0f - b));
    }
    if (RenderMesh* mesh = MeshOf(owner))
    {
        Hx::Vec4 colour = RenderMesh::UnpackColor(mesh->color1);
        colour.w = glowStart * (1.0f - b);
        mesh->SetColor1(colour);
    }
    owner->GetTransform().SetScale(Hx::Vec3(startScale * (1.0f - b) + endScale * b));

    if (a < 1.0f)
    {
        for (const Hx::GameObjectHandle& handle : sparks)
            if (RenderMesh* mesh = MeshOf(handle.getNonConst()))
            {
                Hx::Vec4 colour = RenderMesh::UnpackColor(mesh->color1);
                colour.w = sparkGlowStart * (1.0f - a);
                mesh->SetColor1(colour);
            }
    }
    else
    {
        // The sparks may finish before the flash does. Once the list is cleared, later updates
        // come through here with nothing to do.
        for (const Hx::GameObjectHandle& handle : sparks)
            if (Hx::GameObject* spark = handle.getNonConst(); spark && G::Factory)
                G::Factory->DestroyGameObject(spark);
        sparks.clear();
    }

    // A while after both the flash and the sparks are over.
    const auto over = [this] { return time > 1.2f * life && time > 1.2f * sparkLife; };
    if (playInDebug)
    {
        time += FrameTime(dt);
        // With the default lives the clock must pass both 0.96 and 0.72, so a loop lasts a little
        // over 0.96; going back to exactly 0 makes the next update spawn again.
        if (over())
            time = 0.0f;
    }
    if (mode == Hx::ActivationPlay)
    {
        time += FrameTime(dt);
        if (over())
            owner->Destroy();
    }
}

void ExplosionLogic::SpawnSparks()
{
    sparks.clear();
    Hx::GameObject* camera = CameraFacingStreak::CurrentCameraObject();
    if (!camera || !owner || !G::Factory)
        return;
    const Hx::Vec3 centre = owner->GetTransform().GetPos();
    const Hx::Mtx44& view = camera->GetTransform().GetWorld();
    for (int i = 0; i < SparkCount; ++i)
    {
        // One of 1024 equal steps round the circle: a draw of 256 is a quarter turn, and the
        // offset before the camera's turn is (0, 5, 0).
        const float angle = static_cast<float>(Hx::Rand() % 1024) * 2.0f * static_cast<float>(M_PI) / 1024.0f;
        const Hx::Vec3 end =
            centre + view.MultVecSR(Hx::Vec3(5.0f * std::cos(angle), 5.0f * std::sin(angle), 0.0f));
        std::string name = "sparkX";
        // The placeholder letter is replaced by a digit from 1 to 4: a remainder of 2 makes
        // "spark3".
        name.back() = static_cast<char>('1' + Hx::Rand() % 4);
        Hx::GameObject* spark = G::Factory->CreateObject(name.c_str());
        if (!spark)
            continue;
        // SparkLogic stretches the streak from the object's position to its target, so both are
        // set before its first update.
        spark->GetTransform().SetPos(centre);
        if (auto* logic = static_cast<SparkLogic*>(spark->GetComponent(SparkLogic::ComponentId)))
            logic->target = end;
        spark->Initialize(0);
        sparks.push_back(spark->GetHandle());
    }
}

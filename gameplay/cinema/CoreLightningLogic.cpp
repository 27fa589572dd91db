/*
 * Starts random arcs between two sets of four points and holds each living arc to the pair it was
 * drawn for. Each frame VUpdate has FindTips bring both sets into world space, spends the
 * accumulated rate on new arcs from CoreArc, then walks arcs to move the endpoints or drop entries
 * whose spark is gone. New arcs enter the list without endpoints; that last walk gives them theirs
 * in the same frame, so the order must stay.
 */
#include "gameplay/cinema/CoreLightningLogic.h"

#include "gameplay/cinema/CoreArc.h"
#include "gameplay/effects/SparkBetweenLogic.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr const char* LowerArmsName = "CoreArmsLower";
// Local to the owner, while LowerTips are local to the lower arms; FindTips turns both into world
// points.
const Hx::Vec3 UpperTips[CoreLightningLogic::Tips] = {{19.869f, 17.238f, -6.229f},
                                                      {19.869f, -17.238f, -6.229f},
                                                      {-19.869f, 17.238f, -6.229f},
                                                      {-19.869f, -17.238f, -6.229f}};
const Hx::Vec3 LowerTips[CoreLightningLogic::Tips] = {{19.874f, 18.409f, 6.746f},
                                                      {19.874f, -18.409f, 6.746f},
                                                      {-19.874f, 18.409f, 6.746f},
                                                      {-19.874f, -18.409f, 6.746f}};

} // namespace

void CoreLightningLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    CoreArc::Reflect(visitor, ArcSettings());
}

void CoreLightningLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    CoreArc::Serialize(stream, version, "CoreLightningLogic", ArcSettings());
}

CoreArc::Settings CoreLightningLogic::ArcSettings()
{
    // The values go in by position and all are floats: brightness comes before width here, the
    // reverse of the members' order, so a swap would compile unnoticed.
    return {max_lightning_distance_, lightnings_per_sec_, min_life_, max_life_,
            spark_brightness_,       spark_width_};
}

void CoreLightningLogic::VInitialize(int)
{
    accumulator = 0.0f;
}

void CoreLightningLogic::FindTips(std::array<Hx::Vec3, Tips>& upper, std::array<Hx::Vec3, Tips>& lower)
{
    Hx::Transform& own = owner->GetTransform();
    own.ComputeWorldMatrix();
    for (int i = 0; i < Tips; ++i)
        upper[static_cast<size_t>(i)] = own.GetWorld().MultVec(UpperTips[i]);
    Hx::GameObject* lowerArms = G::Factory ? G::Factory->GetGameObject(LowerArmsName) : nullptr;
    if (!lowerArms)
    {
        // The length test still applies, so no new arcs start while the origin is farther off than
        // max_lightning_distance_.
        lower.fill(Hx::Vec3());
        if (!missingReported)
        {
            missingReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "CoreLightningLogic::VUpdate",
                           "No object [%s]: the arcs end at the origin", LowerArmsName);
        }
        return;
    }
    Hx::Transform& other = lowerArms->GetTransform();
    other.ComputeWorldMatrix();
    for (int i = 0; i < Tips; ++i)
        lower[static_cast<size_t>(i)] = other.GetWorld().MultVec(LowerTips[i]);
}

void CoreLightningLogic::VUpdate(float dt)
{
    // Arms on their way out have lost their names with the lower arms: nothing left to arc to.
    if (!owner || (G::Factory && G::Factory->IsQueued(*owner)))
        return;
    std::array<Hx::Vec3, Tips> upper;
    std::array<Hx::Vec3, Tips> lower;
    FindTips(upper, lower);

    accumulator += lightnings_per_sec_ * dt;
    // Each whole unit pays for one try and the rest carries over: a rate of 10 and a dt of 0.25
    // add 2.5 to an empty sum, which gives two tries and leaves 0.5.
    for (int started = 0; accumulator > 1.0f; ++started)
    {
        if (started == MaxArcsPerFrame)
        {
            // A rate beyond what a frame can show would otherwise never run the sum down.
            accumulator = 1.0f;
            break;
        }
        accumulator -= 1.0f;
        const int lowerTip = static_cast<int>(RandomU32() % Tips);
        const int upperTip = static_cast<int>(RandomU32() % Tips);
        const Hx::Vec3 span = upper[static_cast<size_t>(upperTip)] - lower[static_cast<size_t>(lowerTip)];
        // A pair too far apart has already used up its try, so fewer arcs start than the rate asks
        // for when tips are out of reach.
        if (span.LengthSq() > max_lightning_distance_ * max_lightning_distance_)
            continue;
        Arc arc;
        SparkBetweenLogic* spark = CoreArc::Create(arc.handle, missingReported);
        if (!spark)
            continue;
        arc.upperTip = upperTip;
        arc.lowerTip = lowerTip;
        arcs.push_back(arc);
        spark->SetLifetime(CoreArc::Lifetime(min_life_, max_life_));
        spark->width = spark_width_;
        spark->brightness = spark_brightness_;
    }

    for (size_t i = 0; i < arcs.size();)
    {
        Hx::GameObject* object = arcs[i].handle.getNonConst();
        auto* spark =
            object ? static_cast<SparkBetweenLogic*>(object->GetComponent(SparkBetweenLogic::ComponentId))
                   : nullptr;
        if (!spark)
        {
            // The last entry fills the gap and i stays put, so the moved entry is checked next.
            // The order within arcs carries no meaning.
            arcs[i] = arcs.back();
            arcs.pop_back();
            continue;
        }
        spark->pointA = upper[static_cast<size_t>(arcs[i].upperTip)];
        spark->pointB = lower[static_cast<size_t>(arcs[i].lowerTip)];
        spark->mode = SparkBetweenLogic::BetweenPoints;
        ++i;
    }
}

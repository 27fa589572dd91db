#include "vehicle/DeadCarLogic.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/ISparkBetween.h"

#include <string>

void DeadCarLogic::VInitialize(int)
{
    sparkRate = 20.0f;
    sparkAccumulator = 0.0f;
    shortestSparkLifetime = 0.2f;
    longestSparkLifetime = 0.3f;
    maxSparkDistance = 25.0f;
}

void DeadCarLogic::VUpdate(float dt)
{
    sparkAccumulator += sparkRate * dt;
    while (sparkAccumulator > 0.0f)
    {
        SpawnSpark();
        sparkAccumulator -= 1.0f;
    }
}

void DeadCarLogic::SpawnSpark()
{
    const int n = static_cast<int>(pieces.size());
    if (n < 2)
        return;
    const int i = Hx::Rand() % n;
    const int j = (i + 1 + Hx::Rand() % (n - 1)) % n;
    Hx::GameObject* a = pieces[static_cast<size_t>(i)].getNonConst();
    Hx::GameObject* b = pieces[static_cast<size_t>(j)].getNonConst();
    if (!a || !b || !G::Factory)
        return;
    const Hx::Vec3 between = a->GetTransform().GetPos() - b->GetTransform().GetPos();
    if (between.LengthSq() > maxSparkDistance * maxSparkDistance)
        return;
    std::string name = "sparkdeadX";
    name.back() = static_cast<char>('1' + Hx::Rand() % 4);
    // A world that does not register the streak type (a tool's) has no spark to make, and
    // nothing to report: the factory said once, as the blueprints loaded, that it skips the type.
    if (!G::Factory->HasCreator(Hx::CID_SparkBetweenLogic))
        return;
    Hx::GameObject* spark = G::Factory->CreateObject(name.c_str());
    if (!spark)
        return;
    auto* streak = dynamic_cast<Vo::ISparkBetween*>(spark->GetComponent(Hx::CID_SparkBetweenLogic));
    if (!streak)
    {
        // Without its streak a spark would never end: it is not kept. A data error, so it is
        // logged once rather than raising the box at every wreck.
        static bool reported = false;
        if (!reported)
            Debug::Warning(1, __FILE__, __LINE__, "DeadCarLogic::SpawnSpark",
                           "Blueprint [%s] has no spark streak", name.c_str());
        reported = true;
        G::Factory->DestroyGameObject(spark);
        return;
    }
    const float lifetime = shortestSparkLifetime + static_cast<float>(Hx::Rand() % 1024) *
                                                       (longestSparkLifetime - shortestSparkLifetime) /
                                                       1024.0f;
    streak->VSetSpark(a->GetHandle(), b->GetHandle(), 1, 10.0f, lifetime);
    spark->Initialize(0);
}

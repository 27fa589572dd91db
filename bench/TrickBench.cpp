// One frame of trick recognition for a car in the air spinning on all three axes (3, 4 and
// 5 rad/s about its right, forward and up axes), as the main recogniser runs it; then one frame
// of the fuzzy pair (the car analyzer and its scorer) on the same car. Whole rotations are
// classified and scored as they come, so the frames include that work at its natural rate.
// After the table, each frame's time as a share of the 50 microseconds a frame may spend on
// tricks.
#include "PhysicsSystems.h"

#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/tricks/FuzzyCarAnalyzer.h"
#include "vehicle/tricks/FuzzyTrickSystem.h"
#include "vehicle/tricks/TrickSystem2.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr float Frame = 1.0f / 60.0f;
constexpr double BudgetSeconds = 50e-6;

struct SpinningCar
{
    SpinningCar()
    {
        systems.Register<Hx::Transform>("Hx::Transform", Hx::CID_Transform);
        systems.Register<Vo::BodyRigid>("Vo::BodyRigid", Hx::CID_BodyRigid);
        systems.Register<Vo::ColliderOrientedBox>("Vo::ColliderOrientedBox", Hx::CID_ColliderOrientedBox);
        systems.Register<Vo::CollisionInfoCollector>("Vo::CollisionInfoCollector",
                                                     Hx::CID_CollisionInfoCollector);
        systems.Register<Vo::ControllerCar>("Vo::ControllerCar", Hx::CID_ControllerCar);
        systems.Register<Vo::TrickSystem2>("Vo::TrickSystem2", Hx::CID_TrickSystem2);
        systems.Register<Vo::FuzzyCarAnalyzer>("Vo::FuzzyCarAnalyzer", Hx::CID_FuzzyCarAnalyzer);
        systems.Register<Vo::FuzzyTrickSystem>("Vo::FuzzyTrickSystem", Hx::CID_FuzzyTrickSystem);
        systems.Start();

        Hx::GameObject* object = systems.factory.CreateGameObject();
        object->GetTransform().SetPos(Hx::Vec3(0.0f, 0.0f, 20.0f));
        // Tilted, so that the spin is not about the world's axes.
        object->GetTransform().SetOrient(Hx::Mtx33::RotateX(0.4f) * Hx::Mtx33::RotateZ(0.7f));
        body = object->AddComponent<Vo::BodyRigid>();
        body->SetInverseMass(0.5f);
        object->AddComponent<Vo::ColliderOrientedBox>()->SetHalfExtents(Hx::Vec3(0.9f, 1.8f, 0.3f));
        auto* car = object->AddComponent<Vo::ControllerCar>();
        for (int i = 0; i < 4; ++i)
            car->AddWheel().pos = Hx::Vec3(i % 2 ? 0.8f : -0.8f, i < 2 ? 1.4f : -1.4f, 0.0f);
        object->AddComponent<Vo::CollisionInfoCollector>();
        tricks = object->AddComponent<Vo::TrickSystem2>();
        analyzer = object->AddComponent<Vo::FuzzyCarAnalyzer>();
        scorer = object->AddComponent<Vo::FuzzyTrickSystem>();
        object->Initialize(0);
        body->SetAngularVelocity(object->GetTransform().GetOrient() * Hx::Vec3(3.0f, 4.0f, 5.0f));
        body->GetLinearVelocity() = Hx::Vec3(0.0f, 20.0f, 0.0f);
    }

    PhysicsSystems systems{nullptr};
    Vo::BodyRigid* body = nullptr;
    Vo::TrickSystem2* tricks = nullptr;
    Vo::FuzzyCarAnalyzer* analyzer = nullptr;
    Vo::FuzzyTrickSystem* scorer = nullptr;
};

SpinningCar& Car()
{
    static SpinningCar car;
    return car;
}

// The console table, then the median (or only) time of each frame over the budget.
class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text, so that the results file reads as it prints.
    BudgetReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median))
                shares[run.run_name.function_name] = run.GetAdjustedRealTime() * 1e-9 / BudgetSeconds;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-32s %16s\n", "frame", "share of 50 us");
        for (const auto& [name, share] : shares)
            std::printf("%-32s %15.2f%%\n", name.c_str(), share * 100.0);
    }

private:
    std::map<std::string, double> shares;
};

void Hexmoor_TrickRecognitionFrame(benchmark::State& state)
{
    SpinningCar& car = Car();
    car.tricks->ResetTricks();
    for (auto _ : state)
        car.tricks->VUpdate(Frame);
    benchmark::DoNotOptimize(car.tricks->points);
}
BENCHMARK(Hexmoor_TrickRecognitionFrame);

void Hexmoor_FuzzyAnalyzerFrame(benchmark::State& state)
{
    SpinningCar& car = Car();
    car.scorer->ResetTricks();
    for (auto _ : state)
    {
        car.analyzer->VUpdate(Frame);
        car.scorer->VUpdate(Frame);
    }
    benchmark::DoNotOptimize(car.analyzer->degrees[Vo::FuzzyCarAnalyzer::Rotating]);
}
BENCHMARK(Hexmoor_FuzzyAnalyzerFrame);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

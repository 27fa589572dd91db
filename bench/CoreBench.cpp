#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/ISystem.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

class EmptySystem : public Hx::ISystem
{
public:
    const char* VName() override { return "Empty"; }
    void VUpdate(float dt) override { benchmark::DoNotOptimize(dt); }
};

// One frame of the main loop with the game's 24 systems, each doing nothing: the cost
// of the loop itself (timing, smoothing, profile scopes).
void CoreUpdate24EmptySystems(benchmark::State& state)
{
    Hx::Core* core = Hx::Core::Create();
    std::vector<std::unique_ptr<EmptySystem>> systems;
    for (int i = 0; i < 24; ++i)
    {
        systems.push_back(std::make_unique<EmptySystem>());
        core->AddSystem(systems.back().get(), false);
    }
    core->InitializeSystems();
    for (auto _ : state)
        core->Update();
    Hx::Core::Destroy();
}
BENCHMARK(CoreUpdate24EmptySystems);

// Reading one key of a core_config-sized ini file (every read opens the file anew).
void IniRead(benchmark::State& state)
{
    const std::filesystem::path folder = MadeTemporaryFolder();
    std::filesystem::create_directories(folder / "config");
    {
        std::ofstream file(folder / "config" / "core_config.ini");
        for (int s = 0; s < 30; ++s)
        {
            file << "[Section" << s << "]\n";
            for (int k = 0; k < 10; ++k)
                file << "Key" << k << "=" << s * k << "\n";
        }
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Hx::ConfigFile config("core_config");
    config.SetSection("Section29");
    for (auto _ : state)
        benchmark::DoNotOptimize(config.ReadInt("Key9", 0));
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(IniRead);

} // namespace

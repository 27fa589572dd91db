#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

// Games a test plays side by side: CTest counts this many processors for such a test
// (tarvic_test_processors), so that beside it CTest starts no more than the machine holds, in
// cores or in memory.
constexpr int GamesAtOnce = TARVIC_GAMES_AT_ONCE;

// Every run, at most GamesAtOnce at a time, each taken up as soon as one before it ends; the
// results in the runs' order.
template <typename Result> std::vector<Result> FewAtATime(const std::vector<std::function<Result()>>& runs)
{
    std::vector<Result> results(runs.size());
    std::atomic<size_t> next = 0;
    std::vector<std::thread> players;
    for (int i = 0; i < GamesAtOnce; ++i)
        players.emplace_back(
            [&]
            {
                for (size_t run = next++; run < runs.size(); run = next++)
                    results[run] = runs[run]();
            });
    for (std::thread& player : players)
        player.join();
    return results;
}

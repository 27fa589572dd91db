#pragma once
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

// Games a test plays side by side: CTest counts this many processors for such a test
// (tarvic_test_processors), so that beside it CTest starts no more than the machine holds, in
// cores or in memory.
constexpr int GamesAtOnce = TARVIC_GAMES_AT_ONCE;

// Every run, at most GamesAtOnce at a time, each taken up as soon as one before it ends; the
// results in the runs' order. A run that throws lets the others end, then its exception reaches
// the test.
template <typename Result> std::vector<Result> FewAtATime(const std::vector<std::function<Result()>>& runs)
{
    std::vector<Result> results(runs.size());
    std::vector<std::exception_ptr> failures(runs.size());
    std::atomic<size_t> next = 0;
    std::vector<std::thread> players;
    for (int i = 0; i < GamesAtOnce; ++i)
        players.emplace_back(
            [&]
            {
                for (size_t run = next++; run < runs.size(); run = next++)
                    try
                    {
                        results[run] = runs[run]();
                    }
                    catch (...)
                    {
                        failures[run] = std::current_exception();
                    }
            });
    for (std::thread& player : players)
        player.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return results;
}

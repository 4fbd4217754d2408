#pragma once

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <vector>

// Times a piece of work several times and keeps the median, which a stray
// scheduler hiccup does not move the way it moves a mean.
class Stopwatch {
public:
    using Clock = std::chrono::steady_clock;

    // Milliseconds of one run of `work`.
    template <typename Work> [[nodiscard]] static double once(Work &&work)
    {
        const auto start = Clock::now();
        work();
        const auto end = Clock::now();
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

    template <typename Work> [[nodiscard]] static double median(int runs, Work &&work)
    {
        std::vector<double> times;
        times.reserve(std::size_t(std::max(runs, 1)));
        for (int run = 0; run < std::max(runs, 1); ++run)
            times.push_back(once(work));
        return median(times);
    }

    // Like median, for work that returns a result: every run's result is
    // kept until all runs are done, so that freeing one never lands in the
    // time of the next.
    template <typename Work> [[nodiscard]] static double medianKeeping(int runs, Work &&work)
    {
        std::vector<std::invoke_result_t<Work &>> kept;
        kept.reserve(std::size_t(std::max(runs, 1)));
        std::vector<double> times;
        for (int run = 0; run < std::max(runs, 1); ++run)
            times.push_back(once([&] { kept.push_back(work()); }));
        return median(times);
    }

    [[nodiscard]] static double median(std::vector<double> times)
    {
        if (times.empty())
            return 0;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }
};

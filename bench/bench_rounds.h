#pragma once
// Interleaved rounds: each round times the path and each of its baselines
// once, one after the other, so that a load on the machine falls on both
// alike. Ratios are the median of the per-round ratios; times the median of
// the rounds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace mahal::bench {

class Rounds {
public:
    void add(const std::string& what, double value) { values_[what].push_back(value); }

    double median(const std::string& what) const { return medianOf(values(what)); }

    // The median over the rounds of a[i] / b[i].
    double ratio(const std::string& a, const std::string& b) const {
        const std::vector<double>& x = values(a);
        const std::vector<double>& y = values(b);
        std::vector<double> r;
        for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i)
            if (y[i] > 0) r.push_back(x[i] / y[i]);
        return medianOf(r);
    }

    std::pair<double, double> ratioRange(const std::string& a, const std::string& b) const {
        const std::vector<double>& x = values(a);
        const std::vector<double>& y = values(b);
        double lo = 0, hi = 0;
        bool first = true;
        for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
            if (y[i] <= 0) continue;
            const double r = x[i] / y[i];
            lo = first ? r : std::min(lo, r);
            hi = first ? r : std::max(hi, r);
            first = false;
        }
        return {lo, hi};
    }

    std::size_t count(const std::string& what) const { return values(what).size(); }

    // A line on the standard output, and the median as a counter.
    void report(benchmark::State& state, const char* title, const std::string& path, const std::string& base,
                const std::string& counter) const {
        const double r = ratio(path, base);
        const auto [lo, hi] = ratioRange(path, base);
        std::printf("%s: %s / %s = %.3f (median of %zu interleaved rounds, %.3f-%.3f)\n", title, path.c_str(),
                    base.c_str(), r, std::min(count(path), count(base)), lo, hi);
#ifdef MAHAL_BENCH_LIGHT_FLAGS
        std::printf("  (a test build, compiled at -O1: not a figure; time from a build without MAHAL_TEST_BUILD)\n");
#endif
        std::fflush(stdout);
        state.counters[counter] = r;
    }

private:
    static double medianOf(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    const std::vector<double>& values(const std::string& what) const {
        static const std::vector<double> none;
        const auto it = values_.find(what);
        return it == values_.end() ? none : it->second;
    }
    std::map<std::string, std::vector<double>> values_;
};

}  // namespace mahal::bench

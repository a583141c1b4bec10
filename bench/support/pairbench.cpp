// SPDX-License-Identifier: Apache-2.0
#include "support/pairbench.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace rkbench {

namespace {

struct Entry {
    std::string name;
    double target = 0;
    std::vector<double> values; // one per repetition
    bool atLeast = false;       // the value must reach the target instead of staying under it
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> all;
    return all;
}

double timeSide(const Side& side)
{
    if (side.prepare)
        side.prepare();
    const double start = nowSeconds();
    side.run();
    return nowSeconds() - start;
}

long statusFieldKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon makes the match exact, so a longer field name with the same start is skipped. A
    // line such as "VmRSS: 2048 kB" yields 2048.
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            std::istringstream value(line.substr(key.size()));
            long kb = -1;
            value >> kb;
            return kb;
        }
    }
    return -1;
}

} // namespace

double nowSeconds()
{
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Three values give mid = 1, the middle one; four give mid = 2, and the values at 1 and 2 are
    // averaged, so 1, 2, 3, 10 has the median 2.5.
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

long residentKb() { return statusFieldKb("VmRSS"); }

long peakResidentKb() { return statusFieldKb("VmHWM"); }

bool resetPeakResident()
{
    // Memory freed before but still held by the allocator would be reused without growing the
    // resident size, and a growth reading would show nothing: hand it back to the system first.
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    // Writing 5 to clear_refs sets the peak resident size back to the current one.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

void registerPair(const std::string& name, double target, Side ours, Side bare, PairOptions options)
{
    // An index stays valid when a later registration makes the vector reallocate; a reference to
    // the entry would not.
    const size_t index = entries().size();
    entries().push_back({name, target, {}});
    benchmark::RegisterBenchmark(("pair/" + name).c_str(),
                                 [index, ours, bare](benchmark::State& state) {
                                     double oursTotal = 0;
                                     double bareTotal = 0;
                                     long long n = 0;
                                     for (auto _ : state) {
                                         // Alternate which side goes first, so neither always
                                         // finds the caches warmed (or flushed) by the other.
                                         double o = 0;
                                         double b = 0;
                                         // With three iterations ours goes first in the first and
                                         // third, bare in the second.
                                         if (n++ % 2 == 0) {
                                             o = timeSide(ours);
                                             b = timeSide(bare);
                                         } else {
                                             b = timeSide(bare);
                                             o = timeSide(ours);
                                         }
                                         oursTotal += o;
                                         bareTotal += b;
                                         // Feeds manual timing with the time of both sides,
                                         // leaving out their prepare steps.
                                         state.SetIterationTime(o + b);
                                     }
                                     // A ratio of totals, not a mean of ratios: ours at 6, 6, 9 ms
                                     // against bare at 5, 5, 4 ms gives 21 / 14 = 1.5.
                                     const double ratio = bareTotal > 0 ? oursTotal / bareTotal : 0;
                                     // The iteration count is fixed, so the library needs no trial
                                     // runs to find one and this body adds one value per
                                     // repetition.
                                     entries()[index].values.push_back(ratio);
                                     state.counters["ours_ms"] = 1e3 * oursTotal / double(n);
                                     state.counters["bare_ms"] = 1e3 * bareTotal / double(n);
                                     state.counters["ratio"] = ratio;
                                 })
        ->UseManualTime()
        ->Iterations(options.iterations)
        ->Repetitions(std::max(options.repetitions, 5))
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

namespace {
void addReading(const std::string& name, double target, std::function<double()> measure, int repetitions, bool atLeast)
{
    const size_t index = entries().size();
    entries().push_back({name, target, {}, atLeast});
    benchmark::RegisterBenchmark(("reading/" + name).c_str(),
                                 [index, measure](benchmark::State& state) {
                                     double value = 0;
                                     for (auto _ : state)
                                         value = measure();
                                     entries()[index].values.push_back(value);
                                     state.counters["value"] = value;
                                 })
        ->Iterations(1)
        ->Repetitions(std::max(repetitions, 5))
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

void registerReading(const std::string& name, double target, std::function<double()> measure, int repetitions)
{
    addReading(name, target, std::move(measure), repetitions, false);
}

void registerReadingAtLeast(const std::string& name, double target, std::function<double()> measure, int repetitions)
{
    addReading(name, target, std::move(measure), repetitions, true);
}

void printRatio(const std::string& name, double value, double target)
{
    if (target == kNoTarget)
        std::printf("ratio %s %.3f information, no target\n", name.c_str(), value);
    else
        std::printf("ratio %s %.3f target <= %g\n", name.c_str(), value, target);
    std::fflush(stdout);
}

void reportPairs()
{
    for (const Entry& e : entries()) {
        if (e.values.empty()) // filtered out of this run
            continue;
        if (e.atLeast)
            std::printf("ratio %s %.3f target >= %g\n", e.name.c_str(), median(e.values), e.target);
        else
            printRatio(e.name, median(e.values), e.target);
    }
}

int runAll(int argc, char** argv)
{
    // Takes the library's own flags out of argv; a filter among them decides which entries stay
    // empty.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed last, so that the ratio lines stand together below the library's own output.
    reportPairs();
    return 0;
}

} // namespace rkbench

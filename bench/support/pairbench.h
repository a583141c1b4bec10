// SPDX-License-Identifier: Apache-2.0
// Shared support of the benchmark programs: pairs of our operation and a bare baseline timed
// interleaved in one run, memory readings, and the one-line report per pair that `make bench`
// sums up ("ratio <name> <value> target <= <target>").
#ifndef BENCH_SUPPORT_PAIRBENCH_H
#define BENCH_SUPPORT_PAIRBENCH_H

#include <functional>
#include <string>
#include <vector>

namespace rkbench {

// One timed operation; prepare runs before it, outside the timing (fresh inputs, settling).
struct Side {
    std::function<void()> run;
    std::function<void()> prepare;
};

struct PairOptions {
    int repetitions = 7; // at least 5; the reported ratio is the median over repetitions
    int iterations = 3;  // calls of each side per repetition
};

// Registers a Google Benchmark "pair/<name>" that alternates ours and bare within every
// iteration (the side that goes first alternates too) and reports ours/bare per repetition.
// After the run, reportPairs() prints the median of those ratios against the target.
void registerPair(const std::string& name, double target, Side ours, Side bare, PairOptions options = PairOptions());

// Registers a reading (a memory figure, a count) taken once per repetition; the median is
// reported against the target like a ratio.
void registerReading(const std::string& name, double target, std::function<double()> measure, int repetitions = 5);
// The same for a figure that must reach its target (a speedup): "ratio <name> <value> target >= <target>".
void registerReadingAtLeast(const std::string& name, double target, std::function<double()> measure,
                            int repetitions = 5);

// The target of a pair kept for information only: its line says so and `make bench` does not
// count it among the targets.
inline constexpr double kNoTarget = -1;

// Prints "ratio <name> <value> target <= <target>" for every registered pair and reading, in
// registration order ("ratio <name> <value> information, no target" for kNoTarget).
void reportPairs();
// The same line for a figure measured by a program's own loop (median it first).
void printRatio(const std::string& name, double value, double target);

// Initialises Google Benchmark, runs every benchmark and prints the report. Exit code 0.
int runAll(int argc, char** argv);

// Memory of this process from /proc/self/status, in kilobytes (-1 when unreadable).
long residentKb();
long peakResidentKb();
// Resets the peak (VmHWM) to the current resident size; false where the kernel does not allow it.
bool resetPeakResident();

// Seconds of a steady clock, for hand-timed loops.
double nowSeconds();

// The median of the values (0 for none).
double median(std::vector<double> values);

} // namespace rkbench

#endif // BENCH_SUPPORT_PAIRBENCH_H

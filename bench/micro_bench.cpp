// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the program answers the keyboard: whole menu round trips through the step loop, and
// the screen model's writing rules on their own.
#include <benchmark/benchmark.h>

#include "support/Rig.h"

namespace vorlix::test {
namespace {

void menuRoundTrips(benchmark::State& state) {
  const auto trips = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<Rig>();
    rig->writeFile("vorlix.usr", ownerFileBytes("Tape Club"));
    rig->type(" ");
    for (int i = 0; i < trips; ++i) rig->type("1\r/\r");  // into label entry and back
    rig->type("5\r");
    state.ResumeTiming();
    benchmark::DoNotOptimize(rig->run());
  }
  state.SetItemsProcessed(state.iterations() * trips);
}
BENCHMARK(menuRoundTrips)->Arg(1000)->Unit(benchmark::kMillisecond);

void writeAndScroll(benchmark::State& state) {
  ScreenModel screen;
  const std::string line(79, 'x');
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) screen.writeLine(line);
    benchmark::DoNotOptimize(screen.cell(24, 1));
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(writeAndScroll);

void typedLines(benchmark::State& state) {
  Rig rig;
  const std::string typed = std::string(200, 'a') + "\b\b\b\r";
  for (auto _ : state) {
    rig.type(typed);
    rig.console.moveTo(1, 1);
    benchmark::DoNotOptimize(rig.console.readLine(""));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
}
BENCHMARK(typedLines);

}  // namespace
}  // namespace vorlix::test

BENCHMARK_MAIN();

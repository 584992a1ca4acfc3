// SPDX-License-Identifier: GPL-3.0-or-later
// What the virtual printer costs at the end of a job: the job's sheet is drawn once and put
// into the run's PDF, which is written again whole; only the writing grows with the pages
// before it, and it is small beside the drawing.
#include <benchmark/benchmark.h>

#include "escp/Interpreter.h"
#include "escp/pdf/PdfRenderer.h"
#include "platform/VirtualPrinter.h"
#include "support/CardBytes.h"
#include "support/Rig.h"

namespace vorlix::test {
namespace {

// The end of the job of the last card of a run of `range(0)` cards, into a PDF file; with
// `range(1)` on a printer at factory settings after the setup (the same card, two to a sheet).
void endOfLastCard(benchmark::State& state) {
  const auto cards = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TempDir dir;
    auto printer = VirtualPrinter::intoFile(
        (dir.path() / "run.pdf").string(),
        {.switches = state.range(1) ? escp::FactorySettings : escp::CardSettings,
         .paper = escp::Letter});
    if (state.range(1)) {
      printer->send(setupBytes());
      printer->endJob();
    }
    for (int i = 1; i < cards; ++i) {
      printer->send(cardBytes());
      printer->endJob();
    }
    printer->send(cardBytes());
    state.ResumeTiming();
    printer->endJob();
  }
}
BENCHMARK(endOfLastCard)
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->ArgNames({"cards", "setup"})
    ->Unit(benchmark::kMillisecond);

// The parts of it: reading the card's bytes, and making the PDF of a run.
void interpretCard(benchmark::State& state) {
  escp::Interpreter printer(escp::printableHeight(escp::Letter));
  const std::string card = cardBytes();
  for (auto _ : state) {
    printer.feed(card);
    printer.endJob();
    benchmark::DoNotOptimize(printer.takePages());
  }
}
BENCHMARK(interpretCard);

void renderRun(benchmark::State& state) {
  escp::Interpreter printer(escp::printableHeight(escp::Letter));
  for (int i = 0; i < state.range(0); ++i) {
    printer.feed(cardBytes());
    printer.endJob();
  }
  for (auto _ : state) benchmark::DoNotOptimize(escp::renderPdf(printer.pages(), escp::Letter));
}
BENCHMARK(renderRun)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlix::test

// The data-file library on tables of the sizes plan-matings reads, generated
// in memory with a fixed seed as kinship tables look: many exact zeros and
// repeated fractions (1/4, 1/8, ...), the rest shortest decimals of doubles.
// The whole read (counting pass, layout, values) should stay linear: a
// 200 x 20 000 table (4 M values, about 45 MB of text) well under a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "datafile/data_file.h"

namespace {

std::string table_text(int males, int females) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> continuous(0.0, 0.5);
  const char* const repeated[] = {"0", "0.25", "0.125", "0.0625", "0.03125", "0.5"};
  std::string text = std::to_string(males) + " " + std::to_string(females) + "\n";
  for (int j = 1; j <= females; ++j)
    text += std::to_string(100000 + j) + (j < females ? " " : "\n");
  char value[32];
  for (int i = 1; i <= males; ++i) {
    text += std::to_string(i);
    for (int j = 1; j <= females; ++j) {
      if (rng() % 10 < 6) {
        text += ' ';
        text += repeated[rng() % 6];
      } else {
        std::snprintf(value, sizeof value, " %.17g", continuous(rng));
        text += value;
      }
    }
    text += '\n';
  }
  return text;
}

void BM_ReadTable(benchmark::State& state) {
  const int males = static_cast<int>(state.range(0));
  const int females = static_cast<int>(state.range(1));
  const std::string text = table_text(males, females);
  for (auto _ : state) {
    std::istringstream in(text);
    datafile::Result<datafile::DataFile> file = datafile::read_data_stream(in, "table.dat");
    if (!file.ok()) state.SkipWithError("the generated table did not read");
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["values"] = static_cast<double>(males) * females;
}
BENCHMARK(BM_ReadTable)
    ->Args({100, 500})
    ->Args({200, 2000})
    ->Args({200, 20000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

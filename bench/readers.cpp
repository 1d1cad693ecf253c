// Costs of reading what players and modders hand the game: INI files of many short lines
// (settings, saves) and console lines. Both should grow with the size of what is read.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/console/console.hpp"
#include "platform/ini.hpp"

namespace {

void BM_IniParseShortLines(benchmark::State& state) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += "k=\n\n[s]\n";
  for (auto _ : state) {
    platform::IniFile ini = platform::IniFile::parse(text);
    benchmark::DoNotOptimize(ini.key_exists("s", "k"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_IniParseShortLines)->Arg(1 << 16)->Arg(1 << 20);

// A line of nothing but escaped commas and spaced commas, the splitting's worst case.
void BM_ConsoleParseLine(benchmark::State& state) {
  std::string line = "probe(";
  while (line.size() < static_cast<std::size_t>(state.range(0))) line += "^,, ";
  line += ")";
  for (auto _ : state) benchmark::DoNotOptimize(orvik::sys_cmd_parse(line));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_ConsoleParseLine)->Arg(static_cast<int>(orvik::cmd_line_max))->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();

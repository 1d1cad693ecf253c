// Costs of the container operations that entity tables and saves lean on.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/containers.hpp"

using namespace platform;

namespace {

// An entity table: 150 columns, ids in column 0, z in column 10 with many ties.
Handle entity_table(int rows) {
  Handle g = grid_create(150, rows);
  for (int y = 0; y < rows; ++y) {
    grid_set(g, 0, y, "entity" + std::to_string(y));
    grid_set(g, 10, y, y % 7);
  }
  return g;
}

void BM_GridSortEntityTable(benchmark::State& state) {
  Handle g = entity_table(static_cast<int>(state.range(0)));
  bool ascending = false;
  for (auto _ : state) {
    grid_sort(g, 10, ascending);
    ascending = !ascending;
  }
  containers_reset();
}
BENCHMARK(BM_GridSortEntityTable)->Arg(10)->Arg(50);

void BM_GridAddAndDeleteRow(benchmark::State& state) {
  Handle g = entity_table(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    grid_resize(g, 150, grid_height(g) + 1);
    grid_delete_row(g, 0);
  }
  containers_reset();
}
BENCHMARK(BM_GridAddAndDeleteRow)->Arg(10)->Arg(50);

void BM_GridFindById(benchmark::State& state) {
  Handle g = entity_table(50);
  for (auto _ : state) benchmark::DoNotOptimize(grid_find_in_column(g, 0, "entity49"));
  containers_reset();
}
BENCHMARK(BM_GridFindById);

// The read-mark map of a whole story, written and read back as in a save.
void BM_MapWriteRead(benchmark::State& state) {
  Handle m = map_create();
  for (int i = 0; i < state.range(0); ++i) map_replace(m, "scr_book_1:" + std::to_string(i), 1);
  Handle back = map_create();
  for (auto _ : state) {
    std::string text = map_write(m);
    benchmark::DoNotOptimize(map_read(back, text));
  }
  containers_reset();
}
BENCHMARK(BM_MapWriteRead)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();

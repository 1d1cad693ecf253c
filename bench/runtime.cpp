// Costs of the frame loop itself: event passes over many instances, the depth sort of the
// draw passes and instances coming and going.
#include <benchmark/benchmark.h>

#include "platform/harness.hpp"

using namespace platform;

namespace {

// Each handler does one small addition, so nearly all the measured time is the loop's own dispatch
// and sorting.
struct Busy : Instance {
  double t = 0;
  void step() override { t += 1; }
  void draw() override { t += 0.5; }
  void draw_gui() override { t += 0.25; }
};

// Spawns a short-lived instance every step.
struct Spawner : Instance {
  // The name is looked up on every Step, so the lookup is part of the measured cost, and the
  // mayfly object must be registered before frames run.
  void step() override { instance_create(x, y, depth, object_find("obj_bench_mayfly")); }
};
struct Mayfly : Instance {
  // Destroying itself in its first Step keeps the number of instances bounded however many frames
  // are run.
  void step() override { instance_destroy(this); }
};

void BM_FrameWithInstances(benchmark::State& state) {
  Harness h;
  int busy = register_object<Busy>("obj_bench_busy");
  RoomDef room = room_make("rm_bench_busy", 1920, 1080);
  // Depths cycle from 0 to 8: the tenth instance gets 9 % 9 = 0 like the first, so the sort meets
  // equal depths too.
  for (int i = 0; i < state.range(0); ++i)
    room.instances.push_back({busy, 0, 0, static_cast<double>(i % 9), nullptr});
  register_room(room);
  h.start("rm_bench_busy");
  for (auto _ : state) h.run(1);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithInstances)->Arg(10)->Arg(100)->Arg(1000);

void BM_FrameCreatingAndDestroying(benchmark::State& state) {
  Harness h;
  int spawner = register_object<Spawner>("obj_bench_spawner");
  register_object<Mayfly>("obj_bench_mayfly");
  RoomDef room = room_make("rm_bench_spawn", 1920, 1080);
  for (int i = 0; i < state.range(0); ++i) room.instances.push_back({spawner, 0, 0, 0, nullptr});
  register_room(room);
  h.start("rm_bench_spawn");
  for (auto _ : state) h.run(1);
  // With 100 spawners, one frame counts as 100 items, one new mayfly for each.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameCreatingAndDestroying)->Arg(100);

void BM_InstanceFindById(benchmark::State& state) {
  Harness h;
  register_object<Busy>("obj_bench_busy");
  register_room(room_make("rm_bench_empty", 64, 64));
  h.start("rm_bench_empty");
  std::vector<int> ids;
  for (int i = 0; i < 1000; ++i) ids.push_back(instance_create<Busy>(0, 0)->id());
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(instance_get(ids[k]));
    // Wraps after 1000, so successive lookups ask for different ids.
    k = (k + 1) % ids.size();
  }
}
BENCHMARK(BM_InstanceFindById);

}  // namespace

BENCHMARK_MAIN();

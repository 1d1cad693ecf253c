// One frame of a story stage: the Step with its event blocks and the layered draw call.
// On the `none` device the numbers are the engine's own CPU time per frame, with no GL
// driver in them; the offscreen variants add Mesa's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "harness_support.hpp"
#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/motion/transitions.hpp"
#include "engine/stage/scene.hpp"
#include "engine/stage/textbox.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace {

using namespace orvik;

// The room creates the stage, not run_stage, so the row counts reach it through these globals.
int scene_rows = 2;  // set before the room starts
int idle_rows = 10;

struct BenchStage : platform::Instance {
  void create() override {
    SelfScope scope(this);
    set_var(hook_screen_darkener, 1);
    orvik_object_init();
  }
  void step() override {
    SelfScope scope(this);
    // The four lookups by name run on every Step, so they count in the frame time as well.
    int bg = platform::gfx::sprite_find("spr_bg_stairwell");
    int fg = platform::gfx::sprite_find("spr_scene_overlay_spot");
    int box = platform::gfx::sprite_find("spr_textbox_bottom");
    int small = platform::gfx::sprite_find("spr_prompt_main");
    orvik_event_set_target();
    if (orvik_event()) {
      // Even rows take the background and odd rows the overlay, each one depth lower than the
      // last: 2 rows use 100 and 99, while 200 rows run from 100 down to -99.
      for (int i = 0; i < scene_rows; ++i)
        orvik_scene_create(i, i % 2 ? fg : bg, 960, 540, 100 - i, 0, i % 2, -4, 0);
      // The text ids keep these rows apart from the numbered scenes above; ten of them stand at x
      // 0 to 900.
      for (int i = 0; i < idle_rows; ++i)
        orvik_scene_create("idle" + std::to_string(i), small, 100 * i, 80, -50, 0, 1, -4, 0);
      // Depth -100 stays one below the last of 200 scenes, at -99, so the textbox shares no depth
      // with them.
      orvik_textbox_create("tb", box, 0, 0, -100, -4, 0);
    }
    // An empty block: it adds the cost of the event call but no actions.
    if (orvik_event(-1)) {
    }
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    orvik_object_draw(0, 0);
  }
};

// Shared by the four benchmarks, which differ just in device and row counts. The counts must be
// stored before the start, since the stage reads them in its first event.
void run_stage(benchmark::State& state, platform::gfx::DeviceKind kind, int scenes, int idle) {
  scene_rows = scenes;
  idle_rows = idle;
  auto h = harness_support::open_quietly(kind, {.stay_quiet = true});
  if (!h->device_ok()) {
    state.SkipWithError("device could not be opened");
    return;
  }
  sys_orvik_config();
  int obj = platform::register_object<BenchStage>("obj_bench_stage");
  platform::RoomDef room = platform::room_make("rm_bench_stage", 1920, 1080);
  room.instances.push_back({obj, 0, 0, 0, nullptr});
  platform::register_room(std::move(room));
  h->start("rm_bench_stage");
  // Run outside the timed loop, so that creating the rows does not weigh on the frame average.
  h->run(3);  // the rows exist and are baked
  for (auto _ : state) h->run(1);
  // Closed by hand before logging is turned back on, so anything logged during shutdown stays
  // quiet.
  h.reset();
  platform::log_set_quiet(false);
}

void BM_StoryStageFrame(benchmark::State& state) {
  run_stage(state, platform::gfx::DeviceKind::None, 2, 10);
}
void BM_TwoHundredScenesFrame(benchmark::State& state) {
  run_stage(state, platform::gfx::DeviceKind::None, 200, 0);
}
// Same rows as BM_StoryStageFrame, so the two results can be compared directly.
void BM_StoryStageFrameOffscreen(benchmark::State& state) {
  run_stage(state, platform::gfx::DeviceKind::Offscreen, 2, 10);
}
void BM_TwoHundredScenesFrameOffscreen(benchmark::State& state) {
  run_stage(state, platform::gfx::DeviceKind::Offscreen, 200, 0);
}

BENCHMARK(BM_StoryStageFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoHundredScenesFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryStageFrameOffscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoHundredScenesFrameOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

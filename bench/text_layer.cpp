// Cost of the text and label layers in a story frame: a 400-character text, typed to the
// end, under an automatic speaker label, drawn by the layered draw call each frame, on the
// `none` device (no GPU) and, when a GL context can be made, offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "harness_support.hpp"
#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/text/label_actions.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace {

using namespace orvik;

std::string long_line() {
  std::string s = "Ada||";
  while (s.size() < 400)
    s += "The rain ran down the [color=#40B0FF]old walls[/color] and [link=ev_other, ev_user0]under the "
         "door[/link]. ";
  return s;
}

struct BenchStory : platform::Instance {
  void create() override {
    SelfScope scope(this);
    orvik_object_init();
  }
  void step() override {
    SelfScope scope(this);
    orvik_event_set_target();
    if (orvik_event()) {
      orvik_text_create("txt", "", long_line(), 100, 700, 0, 1700, 0, -1, -4, 0);
      orvik_label_create("names", -1, 100, 640, -1, 800, 6, -1, -4, 0);
    }
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    orvik_object_draw(0, 0);
  }
};

void run_frames(benchmark::State& state, platform::gfx::DeviceKind device) {
  auto harness = harness_support::open_quietly(device);
  platform::Harness& h = *harness;
  if (!h.device_ok()) {
    state.SkipWithError("device not available");
    return;
  }
  sys_orvik_config();
  ov_speed_text = 0;  // typed whole on the first draw: the frames measure drawing alone
  int obj = platform::register_object<BenchStory>("obj_bench_text_layer");
  platform::RoomDef room = platform::room_make("rm_bench_text_layer", 1920, 1080);
  room.instances.push_back({obj, 0, 0, 0, nullptr});
  platform::register_room(std::move(room));
  h.start("rm_bench_text_layer");
  h.run(3);
  for (auto _ : state) h.run(1);
}

void BM_TextLayerFrameNone(benchmark::State& state) {
  run_frames(state, platform::gfx::DeviceKind::None);
}
void BM_TextLayerFrameOffscreen(benchmark::State& state) {
  run_frames(state, platform::gfx::DeviceKind::Offscreen);
}

BENCHMARK(BM_TextLayerFrameNone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLayerFrameOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

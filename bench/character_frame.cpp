// One frame of a conversation: the Step and the layered draw call with a cast of
// characters, each with an idle face and attachments in front of and behind the body, one
// of them speaking, and an emote. On the `none` device the numbers are the engine's own CPU
// time per frame; the offscreen variants add Mesa's composite and overlay draws.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "harness_support.hpp"
#include "engine/characters/attachment.hpp"
#include "engine/characters/character.hpp"
#include "engine/characters/emote.hpp"
#include "engine/core/config.hpp"
#include "engine/core/draw_call.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/stage/scene.hpp"
#include "engine/text/speaking.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace {

using namespace orvik;

int cast_size = 4;  // set before the room starts

struct BenchCast : platform::Instance {
  void create() override {
    SelfScope scope(this);
    orvik_object_init();
  }
  void step() override {
    SelfScope scope(this);
    auto sprite = [](const char* name) { return platform::gfx::sprite_find(name); };
    sys_anim_speech("c0", 1, orvik_type_text, 1);
    orvik_event_set_target();
    if (orvik_event()) {
      orvik_scene_create("bg", sprite("spr_bg_family_room"), 960, 540, 10, 0, 0, -4, 0);
      for (int i = 0; i < cast_size; ++i) {
        std::string id = "c" + std::to_string(i);
        orvik_char_create(id, sprite("spr_robot_body"), sprite("spr_robot_idle"), sprite("spr_robot_talk"),
                          100 + 400 * (i % 4), 1070, -2, 222, 100, 0, -4, 0);
        orvik_attach_create(id, "hat", sprite("spr_hat"), 0, 0, -1, -4, 0);
        orvik_attach_create(id, "back", sprite("spr_hat"), 300, 0, 1, -4, 0);
      }
      orvik_emote_create("e", sprite("spr_emote_sweat"), 600, 200, -10, 1);
    }
    if (orvik_event(-1)) {
    }
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    orvik_object_draw(0, 0);
  }
};

void run_cast(benchmark::State& state, platform::gfx::DeviceKind kind, int cast) {
  cast_size = cast;
  auto h = harness_support::open_quietly(kind, {.stay_quiet = true});
  if (!h->device_ok()) {
    state.SkipWithError("device could not be opened");
    return;
  }
  sys_orvik_config();
  int obj = platform::register_object<BenchCast>("obj_bench_cast");
  platform::RoomDef room = platform::room_make("rm_bench_cast", 1920, 1080);
  room.instances.push_back({obj, 0, 0, 0, nullptr});
  platform::register_room(std::move(room));
  h->start("rm_bench_cast");
  h->run(3);
  for (auto _ : state) h->run(1);
  h.reset();
  platform::log_set_quiet(false);
}

void BM_FourCharactersFrame(benchmark::State& state) {
  run_cast(state, platform::gfx::DeviceKind::None, 4);
}
void BM_FourCharactersFrameOffscreen(benchmark::State& state) {
  run_cast(state, platform::gfx::DeviceKind::Offscreen, 4);
}
void BM_TwelveCharactersFrameOffscreen(benchmark::State& state) {
  run_cast(state, platform::gfx::DeviceKind::Offscreen, 12);
}

BENCHMARK(BM_FourCharactersFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourCharactersFrameOffscreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwelveCharactersFrameOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

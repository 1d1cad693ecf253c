// A performed backward jump that replays a long story in one Step: 600 events of 5 actions,
// cleared, initialised again and run through in skip mode up to the last event.
#include <benchmark/benchmark.h>

#include "engine/core/actions.hpp"
#include "engine/core/config.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "platform/harness.hpp"
#include "platform/runtime.hpp"

namespace {

using namespace orvik;

constexpr int events = 600;
constexpr int actions = 5;

// An action that holds until action skip hurries it, the common case of a replayed event.
void hurried_action() {
  int r = sys_action_init();
  if (r == action_none) return;
  if (sys_action_skip() == 1 || r == action_start) sys_action_term();
}

struct LongStory : platform::Instance {
  void create() override { orvik_object_init(); }
  void step() override {
    orvik_event_set_target();
    for (int e = 0; e < events; ++e) {
      if (!orvik_event()) continue;
      for (int a = 0; a < actions; ++a) hurried_action();
      if (e + 1 == events) orvik_event_pause(1000);  // the last event holds
    }
    orvik_event_reset_target();
  }
};

const int obj_long_story = platform::register_object<LongStory>("obj_bench_long_story");

void BM_BackwardReplay600Events(benchmark::State& st) {
  platform::Harness h;
  platform::RoomDef def;
  def.name = "rm_bench_replay";
  int room = platform::register_room(def);
  platform::set_game_start_hook(sys_orvik_config);
  h.start(room);
  auto* story = static_cast<LongStory*>(platform::instance_create(0, 0, 0, obj_long_story));
  h.run(1);
  {
    SelfScope scope(story);
    orvik_goto(events - 1);
  }
  h.run(2);
  if (script_state(*story)->event_current != events - 1) {
    st.SkipWithError("the story did not reach its last event");
    return;
  }
  for (auto _ : st) {
    {
      SelfScope scope(story);
      orvik_goto(events - 1);
    }
    h.run(1);  // the Step of the jump: clear, init, 600 events in skip mode
  }
  st.SetItemsProcessed(st.iterations() * events);
}
BENCHMARK(BM_BackwardReplay600Events)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// A soak of the classic conversation demonstration: a scripted player drives it for a
// million fixed-step frames on the `none` devices, continuing its lines, taking both answers
// of the choice in turn, opening and closing the backlog, and pressing the restart button
// at the end. The counters are the heap in use, the surfaces and the data containers just
// after the first restart and just after the last one: a leak per restart shows as a rise.
//
//   build/bench_soak_classic                      (a million frames)
//   build/bench_soak_classic --benchmark_filter=/100000/  (a tenth of it)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "demo/demo_classic.hpp"
#include "engine/orvik.hpp"
#include "platform/audio/audio.hpp"
#include "platform/containers.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/system.hpp"

namespace {

using namespace orvik;
using platform::Value;
namespace vk = platform::vk;

struct Snapshot {
  double heap_kb = 0;
  int surfaces = 0, grids = 0, maps = 0, lists = 0;
};

Snapshot snapshot() {
  Snapshot s;
  s.heap_kb = static_cast<double>(mallinfo2().uordblks) / 1024.0;
  s.surfaces = platform::gfx::surface_count();
  s.grids = platform::grid_count();
  s.maps = platform::map_count();
  s.lists = platform::list_count();
  return s;
}

// The player: one input change at a time, then one frame.
class Player {
 public:
  explicit Player(platform::Harness& h) : h_(h) {}

  void frame() {
    h_.run(1);
    ++frames_;
  }
  void tap(int key) {
    h_.press_key(key);
    frame();
    h_.release_key(key);
    frame();
  }
  void click_room(double x, double y) {
    h_.move_mouse_room(x, y);
    frame();
    h_.press_mouse();
    frame();
    h_.release_mouse();
    frame();
  }
  long frames() const { return frames_; }

  // One move of the player: continue, answer, look at the backlog, or restart at the end.
  // True when it pressed restart.
  bool move() {
    platform::Instance* obj = platform::instance_find(platform::object_find("obj_demo_classic"), 0);
    ScriptState* s = obj ? script_state(*obj) : nullptr;
    if (!s) {
      frame();
      return false;
    }
    SelfScope scope(obj);
    int event = s->event_current;
    if (event == demo::classic_event_choice && orvik_exists(Value("no"), orvik_type_option) == 1) {
      // Both answers in turn: one Down for the first option, two for the second.
      for (int i = 0; i <= answers_ % 2; ++i) tap(vk::down);
      tap(vk::enter);
      ++answers_;
      return false;
    }
    if (event >= demo::classic_event_buttons && orvik_exists(Value("restart"), orvik_type_button) == 1) {
      for (int i = 0; i < 30; ++i) frame();  // the buttons fade in
      double w = platform::gfx::sprite_get_width(platform::gfx::sprite_find("spr_btn_restart"));
      click_room(960 - w + 4, 544);
      for (int i = 0; i < 3; ++i) frame();
      return true;
    }
    if (++moves_ % 25 == 0) {
      tap(vk::letter('L'));  // the backlog opens
      for (int i = 0; i < 20; ++i) frame();
      tap(vk::up);
      tap(vk::letter('L'));  // and closes
      return false;
    }
    tap(vk::space);
    for (int i = 0; i < 6; ++i) frame();
    return false;
  }

 private:
  platform::Harness& h_;
  long frames_ = 0;
  int answers_ = 0, moves_ = 0;
};

void BM_ClassicDemoSoak(benchmark::State& st) {
  platform::HarnessOptions o;
  o.window_width = 1920;
  o.window_height = 1080;
  o.asset_root = ORVIK_TEST_ASSETS;
  platform::log_set_quiet(true);
  platform::Harness h(o);
  platform::audio::sounds_load();
  platform::set_dialogs_headless(true);
  orvik_install();
  if (!h.start(demo::register_demo_classic_room())) {
    st.SkipWithError("the demonstration's room did not start");
    return;
  }
  const long frames = st.range(0);
  Snapshot first, last;
  int restarts = 0;
  for (auto _ : st) {
    Player p(h);
    while (p.frames() < frames && h.running()) {
      if (!p.move()) continue;
      ++restarts;
      for (int i = 0; i < 60; ++i) p.frame();
      (restarts == 1 ? first : last) = snapshot();
    }
  }
  if (restarts < 2) {
    st.SkipWithError("fewer than two restarts: the player did not reach the end");
    return;
  }
  st.counters["restarts"] = restarts;
  st.counters["heap_kb_start"] = first.heap_kb;
  st.counters["heap_kb_end"] = last.heap_kb;
  st.counters["surfaces_start"] = first.surfaces;
  st.counters["surfaces_end"] = last.surfaces;
  st.counters["grids_start"] = first.grids;
  st.counters["grids_end"] = last.grids;
  st.counters["maps_start"] = first.maps;
  st.counters["maps_end"] = last.maps;
  st.counters["lists_start"] = first.lists;
  st.counters["lists_end"] = last.lists;
}
BENCHMARK(BM_ClassicDemoSoak)->Arg(1000000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

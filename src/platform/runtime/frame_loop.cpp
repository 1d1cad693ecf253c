/*
 * Drives the game frame by frame: frame_run advances time, audio and input, walks the instances
 * through their events, performs a pending room change, draws, and then acts on an end or restart
 * request. Event walks go through pass in creation order or draw_pass in depth order; both set the
 * current instance and finish by releasing destroyed ones, so a reference to an instance should
 * not be kept across passes. The shared state sits in timing and game, which game_begin prepares
 * before the first frame_run. Requests raised by handlers do not cut the frame short, as they are
 * taken after drawing.
 */
#include "platform/runtime/frame_loop.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <thread>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/cursor.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/runtime/instance.hpp"
#include "platform/runtime/perf_overlay.hpp"
#include "platform/runtime/room.hpp"
#include "platform/runtime/views.hpp"
#include "platform/system.hpp"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// With a fixed step the clock is the sum of the steps in time; in real time it is measured from
// start, and time stands still.
struct Timing {
  bool fixed = false;
  bool pacing = false;
  int speed = 60;
  std::int64_t delta = 16667;
  std::int64_t time = 0;  // fixed step: the clock
  std::int64_t frames = 0;
  Clock::time_point start = Clock::now();
  Clock::time_point frame_start = start;
} timing;

struct Game {
  bool running = false;
  bool draw_events = true;
  std::function<void()> start_hook;
} game;

// Rounded to whole microseconds: 60 gives 16667, 30 gives 33333. The division relies on
// game_set_speed refusing speeds of 0 or less.
std::int64_t step_us() {
  return static_cast<std::int64_t>(std::llround(1e6 / timing.speed));
}

void timing_reset() {
  timing.delta = step_us();
  timing.time = 0;
  timing.frames = 0;
  timing.start = timing.frame_start = Clock::now();
}

void timing_frame_start() {
  ++timing.frames;
  if (timing.fixed) {
    timing.delta = step_us();
    timing.time += timing.delta;
    timing.frame_start = Clock::now();
    return;
  }
  auto now = Clock::now();
  // The first frame has no earlier frame to measure from, only the moment of the reset, so it gets
  // the nominal length instead of the time spent entering the room.
  timing.delta =
      timing.frames == 1
          ? step_us()
          : std::chrono::duration_cast<std::chrono::microseconds>(now - timing.frame_start).count();
  timing.frame_start = now;
}

// Waits out the rest of the frame's time. A frame that drew nothing (drawing held while a
// jump is on its way) does not wait: nothing was shown that the next frame must follow.
void pace(bool drew) {
  if (timing.fixed || !timing.pacing || !drew) return;
  // The deadline counts from this frame's own start. A frame that overran goes on at once, and its
  // lost time is not made up by shortening later frames.
  auto deadline = timing.frame_start + std::chrono::microseconds(step_us());
  if (Clock::now() < deadline) std::this_thread::sleep_until(deadline);
}

// Every live instance that exists when the pass starts, in creation order; destroyed ones
// are released after the pass.
template <class F>
void pass(F&& f) {
  const auto& list = detail::instance_list();
  // The end is fixed here, so instances created by handlers wait for the next pass. Access is by
  // index because creation can move the list's storage, and the size is checked again in case the
  // list has shrunk.
  size_t end = list.size();
  for (size_t i = 0; i < end && i < list.size(); ++i) {
    Instance* inst = list[i].get();
    if (!inst || !inst->alive()) continue;
    detail::EventScope scope(inst);
    f(*inst);
  }
  detail::instances_flush();
}

// Visible instances by depth, larger first; ties in creation order. The order is built in a
// buffer kept for the pass's nesting depth, so a steady frame allocates nothing; ties are
// broken by position, so the plain sort keeps creation order without a stable sort's buffer.
class DrawOrder {
 public:
  // Takes the buffer of the current nesting level and raises the level, so a draw pass started
  // from a draw handler sorts into another buffer and leaves this order intact.
  DrawOrder() : order_(buffer(depth_++)) {
    const auto& list = detail::instance_list();
    order_.clear();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->alive() && list[i]->visible) order_.push_back(static_cast<int>(i));
    // A depth that is not a number sorts as the nearest, so the order stays a strict one.
    auto key = [&](int i) {
      double d = list[static_cast<size_t>(i)]->depth;
      return std::isnan(d) ? -std::numeric_limits<double>::infinity() : d;
    };
    std::sort(order_.begin(), order_.end(), [&](int a, int b) {
      double da = key(a), db = key(b);
      return da > db || (da == db && a < b);
    });
  }
  ~DrawOrder() { --depth_; }
  DrawOrder(const DrawOrder&) = delete;
  DrawOrder& operator=(const DrawOrder&) = delete;
  const std::vector<int>& order() const { return order_; }

 private:
  static std::vector<int>& buffer(int depth) {
    // A deque, because growing it at the end keeps references to the existing buffers valid; an
    // outer pass still holds one while a nested pass adds the next.
    static std::deque<std::vector<int>> buffers;
    while (static_cast<int>(buffers.size()) <= depth) buffers.emplace_back();
    return buffers[static_cast<std::size_t>(depth)];
  }
  static inline int depth_ = 0;
  std::vector<int>& order_;
};

template <class F>
void draw_pass(F&& f) {
  const auto& list = detail::instance_list();
  DrawOrder order;
  for (int i : order.order()) {
    if (static_cast<size_t>(i) >= list.size()) continue;
    Instance* inst = list[i].get();
    // An earlier handler of this pass may have destroyed or hidden the instance after the order
    // was built.
    if (!inst->alive() || !inst->visible) continue;
    detail::EventScope scope(inst);
    f(*inst);
  }
  detail::instances_flush();
}

void alarms_pass() {
  pass([](Instance& inst) {
    for (int a = 0; a < alarm_count; ++a) {
      // Values of 0 or less are idle. An alarm set to 2 drops to 1 in the first pass and fires in
      // the second.
      if (inst.alarm[a] <= 0 || --inst.alarm[a] > 0) continue;
      // Switched off before the event, so the handler can set the same alarm again. If alarm 0's
      // handler sets alarm 3 to 1, that one is counted down later in this loop and fires in the
      // same frame.
      inst.alarm[a] = -1;
      inst.alarm_event(a);
      if (!inst.alive()) return;
    }
  });
}

void keyboard_passes() {
  // Collected once, then one pass per kind: an instance gets all its keys in rising order before
  // the next instance runs, and a kind without keys costs no pass.
  std::vector<int> held, pressed, released;
  for (int k = 2; k < vk::count; ++k) {
    if (keyboard_check(k)) held.push_back(k);
    if (keyboard_check_pressed(k)) pressed.push_back(k);
    if (keyboard_check_released(k)) released.push_back(k);
  }
  // The state is read again per call, so that io_clear in a handler hides the keys from
  // the instances after it.
  if (!held.empty())
    pass([&](Instance& inst) {
      for (int k : held)
        if (inst.alive() && keyboard_check(k)) inst.key_held(k);
    });
  if (!pressed.empty())
    pass([&](Instance& inst) {
      for (int k : pressed)
        if (inst.alive() && keyboard_check_pressed(k)) inst.key_press(k);
    });
  if (!released.empty())
    pass([&](Instance& inst) {
      for (int k : released)
        if (inst.alive() && keyboard_check_released(k)) inst.key_release(k);
    });
}

void mouse_passes() {
  using Check = bool (*)(int);
  using Event = void (Instance::*)(MouseButton);
  struct Kind {
    Check check;
    Event local, global;
  };
  // Held, then pressed, then released; per button the event on the instance comes first.
  const Kind kinds[] = {
      {[](int b) { return mouse_check_button(b); }, &Instance::mouse_held, &Instance::global_mouse_held},
      {[](int b) { return mouse_check_button_pressed(b); }, &Instance::mouse_pressed,
       &Instance::global_mouse_pressed},
      {[](int b) { return mouse_check_button_released(b); }, &Instance::mouse_released,
       &Instance::global_mouse_released},
  };
  for (const Kind& k : kinds) {
    // Unlike keys, each button has its own pass, so all instances have handled the left button
    // before one sees the next button.
    for (int b = mb_left; b <= mb_middle; ++b) {
      if (!k.check(b)) continue;
      auto button = static_cast<MouseButton>(b);
      pass([&](Instance& inst) {
        if (!k.check(b)) return;  // cleared by an earlier handler
        // Tested at the moment of the event, so movement by an earlier handler counts. The global
        // event follows whether or not the mouse was on the instance, unless the local one
        // destroyed it.
        if (inst.hit_test(mouse_x(), mouse_y(), mouse_gui_x(), mouse_gui_y())) (inst.*k.local)(button);
        if (inst.alive()) (inst.*k.global)(button);
      });
    }
  }
  if (mouse_wheel_up())
    pass([](Instance& inst) {
      if (mouse_wheel_up()) inst.mouse_wheel_up();
    });
  if (mouse_wheel_down())
    pass([](Instance& inst) {
      if (mouse_wheel_down()) inst.mouse_wheel_down();
    });
}

void gesture_passes() {
  // A copy: handlers may clear input.
  std::vector<GestureEvent> events = input_gestures();
  // Each gesture gets a full pass before the next one starts. There is no hit test here: all live
  // instances receive it and must compare positions themselves.
  for (const auto& e : events) {
    pass([&](Instance& inst) {
      switch (e.kind) {
        case GestureKind::Tap:
          inst.gesture_tap(e.gesture);
          break;
        case GestureKind::DoubleTap:
          inst.gesture_double_tap(e.gesture);
          break;
        case GestureKind::DragStart:
          inst.gesture_drag_start(e.gesture);
          break;
        case GestureKind::Dragging:
          inst.gesture_dragging(e.gesture);
          break;
        case GestureKind::DragEnd:
          inst.gesture_drag_end(e.gesture);
          break;
      }
    });
  }
}

void room_view_passes() {
  // Three separate passes, so all draw_begin events come before the first draw. The order is built
  // anew for each, so a depth changed in draw_begin already counts in draw.
  auto passes = [] {
    draw_pass([](Instance& i) { i.draw_begin(); });
    draw_pass([](Instance& i) { i.draw(); });
    draw_pass([](Instance& i) { i.draw_end(); });
  };
  if (views_enabled()) {
    for (int v = 0; v < view_count; ++v) {
      // Resolved when its turn comes, after the handlers of the earlier views have run.
      View view = view_resolved(v);
      if (!view.visible) continue;
      detail::set_view_current(v);
      gfx::view_begin(view.x, view.y, view.w, view.h, view.angle, view.port_x, view.port_y, view.port_w,
                      view.port_h);
      passes();
      gfx::view_end();
    }
    // Outside the loop no view is current, which -1 stands for.
    detail::set_view_current(-1);
    return;
  }
  // Without views the whole room is stretched over the application surface.
  gfx::view_begin(0, 0, room_width(), room_height(), 0, 0, 0, app_surface_width(), app_surface_height());
  passes();
  gfx::view_end();
}

void draw_frame() {
  // Returns before frame_begin and frame_present, so the window keeps its last picture.
  if (!game.draw_events) return;
  gfx::frame_begin(app_surface_width(), app_surface_height());
  room_view_passes();
  draw_pass([](Instance& i) { i.post_draw(); });
  // The room's draws must be on the application surface before it goes to the window.
  gfx::draw_flush();
  gfx::gui_begin(display_get_gui_width(), display_get_gui_height());
  draw_pass([](Instance& i) { i.draw_gui_begin(); });
  draw_pass([](Instance& i) { i.draw_gui(); });
  draw_pass([](Instance& i) { i.draw_gui_end(); });
  // After the GUI events, so the overlay lies above them; the cursor comes last and covers both.
  detail::performance_overlay_draw();
  if (cursor_sprite() >= 0) gfx::draw_cursor_sprite(cursor_sprite(), mouse_gui_x(), mouse_gui_y());
  gfx::frame_present();
}

void enter_first_room(int room) {
  if (game.start_hook) game.start_hook();
  detail::room_enter(room);
  pass([](Instance& i) { i.game_start(); });
}

// Destroy events run first, while audio, rooms and views still have their old state. The requests
// are cleared only after the hooks and resets, so one raised during the teardown does not end or
// restart the new game. The clock and the frame count run on.
void restart() {
  detail::instances_destroy_all();
  audio::audio_reset();
  run_game_restart_hooks();
  detail::rooms_reset();
  detail::views_reset();
  input_reset();
  cursor_reset();
  game.draw_events = true;
  take_end_request();
  take_restart_request();
  enter_first_room(room_first());
}

}  // namespace

void set_fixed_step(bool on) {
  timing.fixed = on;
}
bool fixed_step() {
  return timing.fixed;
}
int game_get_speed() {
  return timing.speed;
}
void game_set_speed(int fps) {
  if (fps <= 0) {
    log_error("game_set_speed: the speed must be above 0");
    return;
  }
  timing.speed = fps;
}
std::int64_t delta_time_us() {
  return timing.delta;
}
std::int64_t current_time_us() {
  if (timing.fixed) return timing.time;
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - timing.start).count();
}
std::int64_t frame_count() {
  return timing.frames;
}
void set_frame_pacing(bool on) {
  timing.pacing = on;
}

void set_draw_events_enabled(bool on) {
  game.draw_events = on;
}
bool draw_events_enabled() {
  return game.draw_events;
}

void set_game_start_hook(std::function<void()> hook) {
  game.start_hook = std::move(hook);
}

bool game_begin(int room) {
  if (room < 0) room = 0;
  if (!room_exists(room)) {
    log_error("game_begin: no room " + std::to_string(room) + " to start in");
    return false;
  }
  timing_reset();
  game.running = true;
  // Drops requests left from before the start, which would otherwise be taken at the end of the
  // first frame.
  take_end_request();
  take_restart_request();
  enter_first_room(room);
  return true;
}
bool game_running() {
  return game.running;
}

bool frame_run() {
  if (!game.running) return false;
  timing_frame_start();
  gfx::frame_prepare();
  detail::performance_overlay_frame(delta_time_us());
  audio::audio_update(static_cast<double>(timing.delta) / 1e6);
  // A false return only requests the end: the rest of this frame still runs, and the game end
  // events come after its drawing.
  if (!input_begin_frame()) request_game_end();
  pass([](Instance& i) {
    // Stored before the first handler of the frame, so later events can compare the position with
    // that at the frame's start.
    i.xprevious = i.x;
    i.yprevious = i.y;
    i.step_begin();
  });
  alarms_pass();
  keyboard_passes();
  mouse_passes();
  gesture_passes();
  pass([](Instance& i) { i.step(); });
  pass([](Instance& i) { i.step_end(); });
  // Read before the change is performed, because the input calls on both sides of it depend on the
  // answer.
  const bool room_changes = room_change_pending();
  if (room_changes) input_forget_down();
  detail::room_perform_pending();
  cursor_apply();
  // Kept from before drawing, since a draw handler may flip the switch and pace must know what
  // held for this frame.
  const bool drew = game.draw_events;
  draw_frame();
  if (room_changes && !input_settle_room_change()) request_game_end();
  // The end wins over a restart asked for in the same frame, whose request is discarded. The
  // instances stay in the list after their game end events.
  if (take_end_request()) {
    take_restart_request();
    pass([](Instance& i) { i.game_end(); });
    game.running = false;
    return false;
  }
  if (take_restart_request()) restart();
  pace(drew);
  return true;
}

std::int64_t frame_loop_run(std::int64_t max_frames) {
  std::int64_t n = 0;
  // The frame that ends the game is counted too: with the end requested in the third frame, the
  // result is 3.
  while ((max_frames < 0 || n < max_frames) && game.running) {
    frame_run();
    ++n;
  }
  return n;
}

// The speed, the fixed step and pacing settings and the start hook survive this. Requests are
// cleared near the end because the destroy events at the top may raise them.
void runtime_reset() {
  detail::instances_destroy_all();
  audio::audio_reset();
  detail::rooms_reset();
  detail::room_first_reset();
  detail::views_reset();
  input_reset();
  cursor_reset();
  timing_reset();
  detail::performance_overlay_reset();
  game.running = false;
  take_end_request();
  take_restart_request();
  game.draw_events = true;
}

}  // namespace platform

/*
 * Keeps a ring of the last 30 frame times and turns their mean into a frame rate and a frame time,
 * shown at the top left with the last frame's drawing statistics. Times are recorded whether or
 * not the overlay is on, so switching it on shows a filled average at once.
 */
#include "platform/runtime/perf_overlay.hpp"

#include <array>
#include <cstdio>

#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/runtime/instance.hpp"

namespace platform {
namespace {

constexpr int window = 30;  // frames averaged

struct State {
  bool on = false;
  std::array<long long, window> deltas{};
  int count = 0;
  int next = 0;
} state;

// The filled slots are 0 to count - 1 even before the ring wraps, and a mean does not care about
// their order. Frames of 16700 microseconds give 16.7 ms, shown as 60 fps; with no frames yet it
// returns 0, which the caller must not divide by.
double average_ms() {
  if (state.count == 0) return 0;
  long long sum = 0;
  for (int i = 0; i < state.count; ++i) sum += state.deltas[static_cast<std::size_t>(i)];
  return static_cast<double>(sum) / state.count / 1000.0;
}

}  // namespace

void set_performance_overlay(bool on) {
  state.on = on;
}
bool performance_overlay() {
  return state.on;
}

std::string performance_overlay_text() {
  const double ms = average_ms();
  const gfx::DrawStats d = gfx::draw_stats_last_frame();
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.0f fps, %.1f ms\n%d batches, %d vertices\n%d instances",
                ms > 0 ? 1000.0 / ms : 0.0, ms, d.batches, d.vertices, instance_count());
  return buf;
}

namespace detail {

void performance_overlay_frame(long long delta_us) {
  state.deltas[static_cast<std::size_t>(state.next)] = delta_us;
  state.next = (state.next + 1) % window;
  if (state.count < window) ++state.count;
}

// Draws with the shared drawing state, so colour, alpha, font and alignment are read first and put
// back at the end; a setting changed here without that would leak into later drawing.
void performance_overlay_draw() {
  if (!state.on) return;
  const int colour = gfx::draw_get_colour();
  const double alpha = gfx::draw_get_alpha();
  const int font = gfx::draw_get_font();
  const gfx::HAlign h = gfx::draw_get_halign();
  const gfx::VAlign v = gfx::draw_get_valign();
  const int console = gfx::font_find("fnt_console");
  if (console >= 0) gfx::draw_set_font(console);
  gfx::draw_set_halign(gfx::HAlign::Left);
  gfx::draw_set_valign(gfx::VAlign::Top);
  const std::string text = performance_overlay_text();
  // The text starts 8 pixels right of and 6 below the box corner, so 16 and 12 leave the same
  // margin on the opposite sides.
  const double w = gfx::string_width(text) + 16, hgt = gfx::string_height(text) + 12;
  gfx::draw_set_colour(gfx::c_black);
  gfx::draw_set_alpha(0.6);
  gfx::draw_rectangle(4, 4, 4 + w, 4 + hgt, false);
  gfx::draw_set_colour(gfx::c_green);
  gfx::draw_set_alpha(1);
  gfx::draw_text(12, 10, text);
  gfx::draw_set_colour(colour);
  gfx::draw_set_alpha(alpha);
  gfx::draw_set_font(font);
  gfx::draw_set_halign(h);
  gfx::draw_set_valign(v);
}

// Also switches the overlay off.
void performance_overlay_reset() {
  state = State{};
}

}  // namespace detail
}  // namespace platform

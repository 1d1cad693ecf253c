// The cost of a frame of 2,000 sprite draws and 20 lines of text on the offscreen device.
//   DrawFrame/full:   the whole frame, composed and presented, then glFinish
//   DrawFrame/submit: the draws and their GL calls (batch upload and draw calls), no wait
//   DrawFrame/batch:  only building the batch: the target swallows the vertices, so no GL
//                     call is made; the CPU cost of the drawing API itself
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/asset_list.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/log.hpp"

namespace {

using namespace platform::gfx;

struct Scene {
  std::vector<int> sprites;
  int font = -1;
  std::vector<std::string> lines;
};

bool open(Scene& scene) {
  platform::set_asset_root("/nonexistent");
  platform::log_set_quiet(true);
  DeviceConfig c;
  c.kind = DeviceKind::Offscreen;
  c.window_width = 1280;
  c.window_height = 720;
  bool ok = device_open(c);
  platform::log_set_quiet(false);
  if (!ok) return false;
  for (int i = 0; i < 16; ++i) {
    std::vector<std::uint8_t> px(64 * 64 * 4);
    for (int p = 0; p < 64 * 64; ++p) {
      int x = p % 64 - 32, y = p / 64 - 32;
      bool in = x * x + y * y < 30 * 30;
      px[static_cast<std::size_t>(p * 4)] = static_cast<std::uint8_t>(i * 16);
      px[static_cast<std::size_t>(p * 4 + 1)] = 200;
      px[static_cast<std::size_t>(p * 4 + 2)] = static_cast<std::uint8_t>(255 - i * 16);
      px[static_cast<std::size_t>(p * 4 + 3)] = in ? 255 : 0;
    }
    scene.sprites.push_back(sprite_add_from_pixels(px.data(), 64, 64, 1, 32, 32));
  }
  scene.font = font_add("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24, "bench");
  for (int i = 0; i < 20; ++i)
    scene.lines.push_back("Line " + std::to_string(i) + ": Çağrı, ışık, gölge; İstanbul’da ‘şiir’ ve ÜÖ ...");
  return true;
}

void draw_content(const Scene& scene, int frame) {
  for (int i = 0; i < 2000; ++i) {
    double x = (i * 37 + frame) % 1280, y = (i * 53) % 720;
    draw_sprite_ext(scene.sprites[static_cast<std::size_t>(i % 16)], 0, x, y, 0.5 + (i % 5) * 0.25, 0.75,
                    (i * 7) % 360, c_white, 0.9);
  }
  draw_set_font(scene.font);
  draw_set_colour(c_white);
  for (int i = 0; i < 20; ++i) draw_text(20, 20 + i * 32, scene.lines[static_cast<std::size_t>(i)]);
}

void BM_DrawFrameFull(benchmark::State& st) {
  Scene scene;
  if (!open(scene)) {
    st.SkipWithError("no GL context on the offscreen device");
    return;
  }
  int frame = 0;
  for (auto _ : st) {
    frame_begin(1280, 720);
    view_begin(0, 0, 1280, 720, 0, 0, 0, 1280, 720);
    draw_content(scene, frame++);
    view_end();
    gui_begin(1280, 720);
    frame_present();
    glFinish();
  }
  st.counters["batches"] = draw_stats_last_frame().batches;
  device_close();
}
BENCHMARK(BM_DrawFrameFull)->Name("DrawFrame/full")->Unit(benchmark::kMillisecond);

void BM_DrawFrameSubmit(benchmark::State& st) {
  Scene scene;
  if (!open(scene)) {
    st.SkipWithError("no GL context on the offscreen device");
    return;
  }
  int target = surface_create(1280, 720);
  int frame = 0;
  for (auto _ : st) {
    surface_set_target(target);
    draw_content(scene, frame++);
    draw_flush();
    surface_reset_target();
    st.PauseTiming();
    glFinish();
    st.ResumeTiming();
  }
  device_close();
}
BENCHMARK(BM_DrawFrameSubmit)->Name("DrawFrame/submit")->Unit(benchmark::kMillisecond);

void BM_DrawFrameBatch(benchmark::State& st) {
  Scene scene;
  if (!open(scene)) {
    st.SkipWithError("no GL context on the offscreen device");
    return;
  }
  // Warm the glyph atlas and the sprite page, then lose the target so nothing reaches GL.
  int target = surface_create(64, 64);
  surface_set_target(target);
  draw_content(scene, 0);
  draw_flush();
  surface_force_loss_all();
  int frame = 0;
  for (auto _ : st) {
    draw_content(scene, frame++);
    draw_flush();
  }
  surface_reset_target();
  device_close();
}
BENCHMARK(BM_DrawFrameBatch)->Name("DrawFrame/batch")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

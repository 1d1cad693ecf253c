// A 600-line chapter of generated text over 5 full-size backgrounds, with the full stage of a
// story (background, 4 characters, textbox, typing text, speaker label, continue prompt):
// start-up to the stage's first frame and to the first line shown, peak memory, the jump over
// 600 lines, save, load to arrival, the frame of the full stage and the heap allocations of a
// steady frame.
//
// The start-up figures are taken by running this program again as a child ("--first-line"),
// from before its start to its reports that the stage's first frame and, after the stage's
// half-second entrance (thirty frames), the first line have been drawn. The table at the end
// gathers every figure; Google Benchmark's own lines come before it.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "harness_support.hpp"
#include "engine/orvik.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/sprites.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/files.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

// ---- heap allocations, counted while `counting` is on ----
// GCC takes the free() inside the replaced operator delete for a mismatch with new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
std::atomic<bool> counting{false};
}  // namespace

void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace orvik;
using platform::Value;

constexpr int lines = 600;
const char* const backgrounds[] = {"spr_bg_stairwell", "spr_bg_office", "spr_bg_kitchen", "spr_bg_corridor_lit",
                                   "spr_bg_breakfast"};
const char* const speakers[] = {"Aster", "Bram", "Cleo", "Dov"};

// Deterministic text of 90 to 230 characters, different for every line.
std::string line_text(int n) {
  static const char* const words[] = {"the", "lamp", "rain", "window", "quietly", "over", "a", "table",
                                      "letters", "were", "folded", "morning", "street", "and", "cold",
                                      "she", "said", "nothing", "door", "kept", "hands", "warm", "late"};
  std::string s;
  unsigned x = 2654435761u * static_cast<unsigned>(n + 1);
  std::size_t want = 90 + static_cast<std::size_t>(n * 37 % 140);
  while (s.size() < want) {
    x = x * 1103515245u + 12345u;
    if (!s.empty()) s += ' ';
    s += words[(x >> 16) % (sizeof words / sizeof *words)];
  }
  s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s + ".";
}

std::vector<std::string>& texts() {
  static std::vector<std::string> t = [] {
    std::vector<std::string> v;
    for (int i = 0; i < lines; ++i) v.push_back(line_text(i));
    return v;
  }();
  return t;
}

struct Chapter : platform::Instance {
  void create() override {
    SelfScope scope(this);
    orvik_object_init();
  }
  void step() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    double W = v.w, H = v.h;
    static const int body = platform::gfx::sprite_find("spr_robot_body");
    static const int idle = platform::gfx::sprite_find("spr_robot_idle");
    static const int talk = platform::gfx::sprite_find("spr_robot_talk");
    static const int box = platform::gfx::sprite_find("spr_textbox_bottom");
    static const int wait = platform::gfx::sprite_find("spr_prompt_wait");
    static const int font = platform::gfx::font_find("fnt_default");
    orvik_event_set_target();
    if (orvik_event(0, 1)) {
      orvik_scene_create_ext("bg", platform::gfx::sprite_find(backgrounds[0]), orig_center, orig_center, W / 2,
                             H / 2, 0, scale_fill, 0, 0, trans_fade, 0.5, 1);
      for (int c = 0; c < 4; ++c)
        orvik_char_create_ext(speakers[c], body, idle, talk, 0, orig_end, W * (0.2 + 0.2 * c), H, -2, 222, 100,
                              scale_y_rel, 0, 3, trans_fade, 0.5, 1);
      orvik_textbox_create("tb", box, 0, H, 0, trans_wipe_up, 0.5);
      orvik_text_create("txt", "", "", 0.15 * W, H - 160, 0, 0.7 * W, font, 0xFFFFFF, trans_wipe_up, 0.5);
      orvik_label_create("names", -1, 0.13 * W, H - 210, 0, 0.5 * W, font, 0x40A0FF, trans_wipe_up, 0.5);
      orvik_prompt_create("prompt", wait, none, wait, pos_auto, pos_auto, 0, trans_fade, 0.5);
    }
    for (int i = 0; i < lines; ++i) {
      if (!orvik_event()) continue;
      if (i % 120 == 0) orvik_scene_replace("bg", platform::gfx::sprite_find(backgrounds[i / 120]), 1, 1);
      orvik_text_replace("txt", speakers[i % 4], texts()[i], keep, keep, 0.5);
    }
    orvik_event_reset_target();
  }
  void draw() override {
    SelfScope scope(this);
    platform::View v = platform::view_get(0);
    orvik_object_draw(v.x, v.y, 1);
  }
};

const int obj_chapter = platform::register_object<Chapter>("obj_bench_chapter600");

double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double peak_mib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// The figures of the final table, by row name.
std::map<std::string, std::string>& table() {
  static std::map<std::string, std::string> t;
  return t;
}
void put(const std::string& row, double value, const char* unit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f %s", value, unit);
  table()[row] = buf;
}

// A story room with the chapter object, on a device of the given kind.
struct Rig {
  std::unique_ptr<platform::Harness> h;
  platform::Instance* story = nullptr;

  explicit Rig(platform::gfx::DeviceKind kind) {
    h = harness_support::open_quietly(kind, {.stay_quiet = true});
    if (!h->device_ok()) {
      h.reset();
      return;
    }
    static bool room_made = false;
    if (!room_made) {
      platform::RoomDef room = platform::room_make("rm_bench_chapter600", 1920, 1080);
      room.instances.push_back({obj_chapter, 0, 0, 0, nullptr});
      platform::register_room(std::move(room));
      room_made = true;
    }
    sys_orvik_config();
    h->start("rm_bench_chapter600");
    h->run(1);
    story = platform::instance_find(obj_chapter, 0);
  }
  ~Rig() {
    h.reset();
    platform::log_set_quiet(false);
  }
  bool ok() const { return h && story; }
  int current() const { return script_state(*story)->event_current; }
  // The first line is shown once the story stands at it, its text row holds it and has typed
  // a glyph, and a frame has drawn it. The row the stage makes empty at the start types
  // too, some thirty frames before the line comes: that is not the line.
  bool first_line_shown() const {
    SelfScope scope(story);
    Value row = orvik_get_index("txt", orvik_type_text);
    const ScriptState* s = script_state(*story);
    if (!row.is_number() || row.number() < 0) return false;
    const int r = static_cast<int>(row.number());
    return current() >= 1 && platform::grid_get(s->ds_text, col::text::text_raw, r).text() == texts()[0] &&
           platform::grid_get(s->ds_text, col::text::char_index, r).number() > 0;
  }
  void jump(int event) {
    SelfScope scope(story);
    orvik_goto(event);
  }
  // A reader's click, as the game's story object gives it: the typing speeds up, then continues.
  void proceed() {
    SelfScope scope(story);
    orvik_set_speed(Value("txt"), 600);
    orvik_do_continue();
  }
  // Runs frames until the story stands at the event. A jump arrives in a Step, and drawing
  // comes back on there, so the frame in which it arrives also draws it.
  void arrive(int event, int limit = 600) {
    for (int frames = 0; frames < limit; ++frames) {
      h->run(1);
      story = platform::instance_find(obj_chapter, 0);
      if (story && current() == event) break;
    }
  }
  // Reads on: continues until the story has moved past the current event.
  void read_line() {
    int from = current();
    for (int frames = 0; frames < 2000 && current() == from; ++frames) {
      proceed();
      h->run(1);
    }

  }
};

// The child's side of the start-up figures: report the stage's first frame (the rig draws
// it), then reach the first line, which follows the stage's entrance, and report peak memory.
int first_line_probe() {
  Rig rig(platform::gfx::DeviceKind::Offscreen);
  if (!rig.ok()) return 2;
  platform::gfx::device_finish();
  std::printf("stage\n");
  std::fflush(stdout);
  for (int i = 0; i < 600 && !rig.first_line_shown(); ++i) {
    rig.proceed();
    rig.h->run(1);
  }
  if (!rig.first_line_shown()) return 3;
  rig.h->run(1);
  platform::gfx::device_finish();  // shown: drawn to the end
  std::printf("%.3f\n", peak_mib());
  std::fflush(stdout);
  std::_Exit(0);  // the figure is taken; no clean-up inside it
}

// Runs this program again as a child with the arguments; its standard output comes back
// through `from_child`, read by `read`, which returns false when the child's figures failed.
template <class Read>
bool run_child(const char* self, std::vector<std::string> args, Read&& read) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  args.insert(args.begin(), "chapter600");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawn(&pid, self, &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  std::FILE* from_child = fdopen(out[0], "r");
  bool ok = from_child && read(from_child);
  if (from_child)
    std::fclose(from_child);
  else
    close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ok;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void start_up_figure(const char* self) {
  constexpr int runs = 5;
  std::vector<double> stage_ms, line_ms, peak;
  for (int i = 0; i < runs; ++i) {
    double t0 = now_s(), t_stage = 0, t1 = 0, mib = 0;
    bool staged = false, lined = false;
    run_child(self, {"--first-line"}, [&](std::FILE* from_child) {
      char stage[16] = {}, line[64] = {};
      staged = std::fgets(stage, sizeof stage, from_child) != nullptr;
      t_stage = now_s();
      lined = staged && std::fgets(line, sizeof line, from_child) != nullptr;
      t1 = now_s();
      mib = std::atof(line);
      return lined;
    });
    if (staged) stage_ms.push_back((t_stage - t0) * 1000);
    if (lined) {
      line_ms.push_back((t1 - t0) * 1000);
      peak.push_back(mib);
    }
  }
  auto report = [](const char* row, const std::vector<double>& v, const char* unit) {
    if (v.empty())
      table()[row] = "failed";
    else
      put(row, median(v), unit);
  };
  report("start to the stage's first frame, offscreen (median of 5)", stage_ms, "ms");
  report("start to first line, offscreen (median of 5)", line_ms, "ms");
  report("peak memory at first line, offscreen (median of 5)", peak, "MiB");
}

// The child's side of the reading figure: the peak memory at the first line, then the peak
// once the whole chapter has been read line by line, as a reader's clicks read it, and the
// surfaces gained over the reading.
int reading_probe(platform::gfx::DeviceKind kind) {
  Rig rig(kind);
  if (!rig.ok()) return 2;
  for (int i = 0; i < 600 && !rig.first_line_shown(); ++i) {
    rig.proceed();
    rig.h->run(1);
  }
  if (!rig.first_line_shown()) return 3;
  rig.h->run(1);
  double at_first = peak_mib();
  int surfaces = platform::gfx::surface_count();
  while (rig.current() < lines) {
    int at = rig.current();
    rig.read_line();
    if (rig.current() == at) return 4;  // stuck
  }
  std::printf("%.3f %.3f %d %.3f\n", at_first, peak_mib(), platform::gfx::surface_count() - surfaces,
              platform::gfx::sprite_idle_large_bytes() / 1048576.0);
  std::fflush(stdout);
  std::_Exit(0);
}

// Memory gained over reading the chapter: the peak while reading minus the peak at the first
// line, in fresh processes (the peak is the process's), three at once, the median taken.
void reading_figure(const char* self, platform::gfx::DeviceKind kind) {
  const std::string name = kind == platform::gfx::DeviceKind::None ? "none" : "offscreen";
  constexpr int runs = 3;
  std::vector<double> gained, surfaces, idle, peak;
  std::vector<std::thread> children;
  std::mutex m;
  for (int i = 0; i < runs; ++i)
    children.emplace_back([&] {
      run_child(self, {"--reading", name}, [&](std::FILE* from_child) {
        double first = 0, last = 0, idle_mib = 0;
        int gained_surfaces = 0;
        if (std::fscanf(from_child, "%lf %lf %d %lf", &first, &last, &gained_surfaces, &idle_mib) != 4) return false;
        std::lock_guard<std::mutex> lock(m);
        gained.push_back(last - first);
        peak.push_back(last);
        surfaces.push_back(gained_surfaces);
        idle.push_back(idle_mib);
        return true;
      });
    });
  for (std::thread& t : children) t.join();
  const std::string row = "memory gained over reading 600 lines (peak while reading minus peak at first line), " +
                          name + " (median of 3)";
  if (gained.empty()) {
    table()[row] = "failed";
    return;
  }
  put(row, median(gained), "MiB");
  put("peak memory while reading 600 lines, " + name + " (median of 3)", median(peak), "MiB");
  put("surfaces gained over reading 600 lines, " + name, median(surfaces), "");
  if (kind != platform::gfx::DeviceKind::None)
    put("pictures off screen kept at line 600 (budget " +
            std::to_string(platform::gfx::sprite_idle_large_budget() >> 20) + " MiB), " + name,
        median(idle), "MiB");
}

using Kind = platform::gfx::DeviceKind;
const char* kind_name(Kind k) { return k == Kind::None ? "none" : "offscreen"; }

void jump_bench(benchmark::State& st, Kind kind) {
  Rig rig(kind);
  if (!rig.ok()) return st.SkipWithError("device could not be opened");
  rig.arrive(1);
  for (auto _ : st) {
    st.PauseTiming();
    rig.jump(1);
    rig.arrive(1);
    platform::gfx::device_finish();  // the frames before are not the jump's
    st.ResumeTiming();
    rig.jump(lines);
    rig.arrive(lines);
    platform::gfx::device_finish();  // the arrival frame drawn to the end
  }
  if (rig.current() != lines) st.SkipWithError("the jump did not arrive");
}

void save_bench(benchmark::State& st, Kind kind) {
  Rig rig(kind);
  if (!rig.ok()) return st.SkipWithError("device could not be opened");
  rig.jump(lines);
  rig.arrive(lines);
  SelfScope scope(rig.story);
  for (auto _ : st)
    if (orvik_file_save("bench600.sav") != 1) return st.SkipWithError("the save failed");
}

void load_bench(benchmark::State& st, Kind kind) {
  Rig rig(kind);
  if (!rig.ok()) return st.SkipWithError("device could not be opened");
  rig.jump(lines);
  rig.arrive(lines);
  {
    SelfScope scope(rig.story);
    if (orvik_file_save("bench600.sav") != 1) return st.SkipWithError("the save failed");
  }
  for (auto _ : st) {
    st.PauseTiming();
    rig.jump(1);
    rig.arrive(1);
    platform::gfx::device_finish();
    st.ResumeTiming();
    {
      SelfScope scope(rig.story);
      if (orvik_file_load("bench600.sav") != 1) return st.SkipWithError("the load failed");
    }
    rig.arrive(lines);
    platform::gfx::device_finish();
  }
  if (rig.current() != lines) st.SkipWithError("the load did not arrive");
}

// A frame of the stage at rest. `anew`: the window's contents are lost before each frame (as
// when it is uncovered), so the frame is drawn again although nothing on it changed.
void frame_bench(benchmark::State& st, Kind kind, bool anew) {
  Rig rig(kind);
  if (!rig.ok()) return st.SkipWithError("device could not be opened");
  rig.arrive(1);
  rig.read_line();
  rig.h->run(30);  // the line types on; the stage is at rest
  long before = allocations.load();
  long frames = 0;
  counting = true;
  for (auto _ : st) {
    if (anew) platform::gfx::window_notify_exposed();
    rig.h->run(1);
    platform::gfx::device_finish();  // drawn to the end, not only queued
    ++frames;
  }
  counting = false;
  st.counters["allocs_per_frame"] = frames ? double(allocations.load() - before) / frames : 0;
}

// Gathers Google Benchmark's results into the final table.
struct TableReporter : benchmark::ConsoleReporter {
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.benchmark_name();
      put(name, r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond ? 1e-3 : 1), "ms");
      auto a = r.counters.find("allocs_per_frame");
      if (a != r.counters.end()) put(name + ": heap allocations a frame", a->second.value, "");
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvik_bench_chapter600";
  std::filesystem::create_directories(dir);
  platform::set_save_dir(dir.string());
  if (argc > 1 && std::string(argv[1]) == "--first-line") return first_line_probe();
  if (argc > 2 && std::string(argv[1]) == "--reading")
    return reading_probe(std::string(argv[2]) == "none" ? platform::gfx::DeviceKind::None
                                                         : platform::gfx::DeviceKind::Offscreen);
  start_up_figure(argv[0]);
  bool reading = true;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--skip-reading") reading = false;
  if (reading) {
    reading_figure(argv[0], platform::gfx::DeviceKind::None);
    reading_figure(argv[0], platform::gfx::DeviceKind::Offscreen);
  }
  for (Kind k : {Kind::None, Kind::Offscreen}) {
    std::string n = kind_name(k);
    benchmark::RegisterBenchmark(("jump over 600 lines, " + n).c_str(), jump_bench, k)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("load to arrival at line 600, " + n).c_str(), load_bench, k)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("full stage frame, " + n).c_str(), frame_bench, k, false)
        ->Unit(benchmark::kMicrosecond);
    if (k != Kind::None)
      benchmark::RegisterBenchmark(("full stage frame drawn anew, " + n).c_str(), frame_bench, k, true)
          ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("save at line 600", save_bench, Kind::None)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n| figure | value |\n|---|---|\n");
  for (auto& [row, value] : table()) std::printf("| %s | %s |\n", row.c_str(), value.c_str());
  return 0;
}

// Cost of laying out and typing a long paragraph: typesetting 900 characters with 10 tags,
// and typing them to the end, on the platform's real font metrics (`none` device: no GPU).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/markup.hpp"
#include "engine/text/text_columns.hpp"
#include "engine/text/typeset.hpp"
#include "engine/text/typewriter.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/runtime/instance.hpp"

namespace {

namespace gfx = platform::gfx;
namespace tc = orvik::text::tc;

// Has no handlers: it serves just as the instance that owns the script state.
struct BenchObject : platform::Instance {};

// 900 characters: prose with Turkish letters, ten tags and two paragraph breaks.
std::string paragraph() {
  const std::string tags[10] = {"[color=#BDB76B]", "[/color]",  "[pause=0.5]", "[shadow=#000000]",
                                "[/shadow]",       "[speed=2]", "[/speed]",    "[outline=#202020]",
                                "[/outline]",      "[pause=-1]"};
  const std::string words = "Selim uyandığında odası sessizdi, yağmur camda ince çizgiler çiziyordu. ";
  std::string out;
  int tag = 0;
  // Counts decoded characters, tags included, not bytes, since the Turkish letters take two bytes
  // each. Ten rounds give 835 characters and the eleventh 907, which ends the loop.
  while (orvik::text::utf8_decode(out).size() < 900) {
    out += words;
    if (tag < 10) out += tags[tag++];
    // True in the fifth round alone, as the sixth moves tag on to 6.
    if (tag == 5) out += "\n\n";
  }
  while (tag < 10) out += tags[tag++];
  return out;
}

// Holds one text row, row 0, which typeset fills and type_to_end types out. No frames are run; the
// methods call the engine directly.
class World {
 public:
  World() : harness_(options()) {
    platform::register_object<BenchObject>("obj_bench_text");
    inst_ = platform::instance_create<BenchObject>(0, 0);
    // Must come before the init and self_state calls below, which work on the current self. A
    // pointer lets the destructor end the scope early.
    self_ = std::make_unique<orvik::SelfScope>(inst_);
    orvik::orvik_object_init();
    state_ = orvik::self_state();
    // With no frames run, the timing is set by hand to a steady 60 frames per second.
    state_->time_frame = 1.0 / 60;
    state_->time_offset = 1;
    orvik::table_add_row(orvik::TableKind::text, state_->ds_text);
    font_ = gfx::font_find("fnt_default");
  }
  ~World() {
    // Clearing needs the scope, and the scope refers to the instance, so they go in this order.
    orvik::orvik_object_clear();
    self_.reset();
    platform::instance_destroy(inst_);
  }

  int typeset(const std::string& text, double speed) {
    // The same row is laid out repeatedly, so the surface of the previous round is freed first.
    int old = static_cast<int>(platform::grid_get(state_->ds_text, tc::surf, 0).number());
    if (gfx::surface_exists(old)) gfx::surface_free(old);
    return orvik::sys_text_init(state_->ds_text, 0, text, platform::Value(""), 0, 1200, 1.5, font_, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, -4, -4, speed);
  }
  // Passes until the text is typed; waits are released as a player would.
  int type_to_end() {
    int passes = 0;
    auto t = state_->ds_text;
    while (platform::grid_get(t, tc::char_index, 0).number() <
           platform::grid_get(t, tc::char_count, 0).number()) {
      orvik::sys_text_perform(t, 0);
      // Cleared after each pass, so that a pause tag in the paragraph cannot hold up the loop.
      state_->text_pause = 0;
      ++passes;
    }
    return passes;
  }

 private:
  // Static, because it is called to build harness_, before the other members exist.
  static platform::HarnessOptions options() {
    platform::HarnessOptions o;
    o.asset_root = ORVIK_TEST_ASSETS;
    return o;
  }
  platform::Harness harness_;
  platform::Instance* inst_ = nullptr;
  std::unique_ptr<orvik::SelfScope> self_;
  orvik::ScriptState* state_ = nullptr;
  int font_ = -1;
};

void BM_TypesetParagraph(benchmark::State& st) {
  World world;
  const std::string text = paragraph();
  for (auto _ : st) benchmark::DoNotOptimize(world.typeset(text, 25));
  // The count includes the characters of the tags, not just those that are shown.
  st.counters["chars"] = static_cast<double>(orvik::text::utf8_decode(text).size());
}
BENCHMARK(BM_TypesetParagraph)->Unit(benchmark::kMicrosecond);

// Typing at 25 characters per second, one pass per frame, to the last character.
void BM_TypeParagraphToEnd(benchmark::State& st) {
  World world;
  const std::string text = paragraph();
  int passes = 0;
  for (auto _ : st) {
    st.PauseTiming();
    // Typing leaves the row finished, so each round lays it out afresh, outside the timing.
    world.typeset(text, st.range(0));
    st.ResumeTiming();
    passes = world.type_to_end();
  }
  st.counters["passes"] = passes;
  // Inverted rate, so it reads as seconds per pass: 1000 passes taking 2 seconds would show 0.002.
  st.counters["per_pass"] =
      benchmark::Counter(static_cast<double>(passes),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// At 60 passes per second, 25 is less than half a character a pass and 600 is ten, leaving speed
// tags aside.
BENCHMARK(BM_TypeParagraphToEnd)->Arg(25)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A Turkish line typed and drawn on the offscreen device in the bottom layout of the
// Turkish versions. Writes "chapter1_tr_typing.png" (halfway) and "chapter1_tr_line.png"
// (typed out) into the working folder for a look.
#include <gtest/gtest.h>

#include "engine/core/columns.hpp"
#include "engine/core/config.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/orvik.hpp"
#include "game/menu.hpp"
#include "game/settings.hpp"
#include "game/story.hpp"
#include "platform/audio/audio.hpp"
#include "platform/containers.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "story/chapter_form.hpp"
#include "story_support.hpp"

namespace {

namespace gfx = platform::gfx;
using namespace orvik;

// The Turkish letters and the quotation marks the story's font has to carry, among plain ones.
const char* const line =
    "Davrin, kalk artık! İşe geç kalıyorsun; öğle treni çoktan gitti. Şemsiyeni al, ‘üşendim’ deme.";

int code_points(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

void scr_turkish_line() {
  story::Chapter c("chapter1_tr");
  if (c.block()) c.vox_sets({{"Anne", 0}});
  story::scr_tbox_adv();
  if (c.block()) c.say(platform::Value("Anne"), line);
}

TEST(TurkishRender, ALineIsTypedByCodePointAndDrawnWithItsLetters) {
  std::unique_ptr<platform::Harness> harness = story_test::offscreen_story();
  if (!harness) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  platform::Harness& h = *harness;
  game::chapters_clear();
  game::chapter_register(1, scr_turkish_line, 5);
  game::debugChapter = 1;
  ASSERT_TRUE(h.start(game::room_story));
  // Drawing off until the line: the frames before it only need to run.
  DrawHold hold;
  hold.acquire();
  h.run(1);
  auto* meta = h.find<game::ObjMeta>();
  ASSERT_NE(meta, nullptr);
  ScriptState& s = *script_state(*meta);
  {
    SelfScope scope(meta);
    orvik_goto(platform::Value(6));
  }
  for (int i = 0; i < 600 && s.event_current < 6; ++i) h.run(1);
  ASSERT_EQ(s.event_current, 6);
  const int row = platform::grid_find_in_column(s.ds_text, col::name, platform::Value("txt"));
  ASSERT_GE(row, 0);
  auto get = [&](int column) { return platform::grid_get(s.ds_text, column, row).number(); };
  {
    SelfScope scope(meta);
    orvik_set_speed(platform::Value("txt"), 30);
  }
  // The typewriter lays the text out and types it in the draw pass.
  hold.release();
  h.run(2);
  // One glyph per code point: the byte length would be larger by every Turkish letter.
  const std::string text(line);
  ASSERT_LT(code_points(text), static_cast<int>(text.size()));
  EXPECT_EQ(get(col::text::char_count), code_points(text));

  // Halfway: the typed count never runs past the glyphs and rises a glyph at a time.
  double previous = 0;
  for (int i = 0; i < 90; ++i) {
    h.run(1);
    const double index = get(col::text::char_index);
    EXPECT_GE(index, previous);
    EXPECT_LE(index - previous, 2) << "at most a glyph or two a frame at 30 a second";
    previous = index;
  }
  EXPECT_GT(previous, 20);
  EXPECT_LT(previous, code_points(text));
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "chapter1_tr_typing.png"));

  {
    SelfScope scope(meta);
    orvik_set_speed(platform::Value("txt"), 600);
  }
  for (int i = 0; i < 400 && get(col::text::char_index) < get(col::text::char_count); ++i) h.run(1);
  h.run(5);
  EXPECT_EQ(get(col::text::char_index), code_points(text));
  EXPECT_EQ(platform::grid_get(s.ds_text, col::text::speaker, row).text(), "Anne");
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "chapter1_tr_line.png"));
  h.reset();
  game::chapters_clear();
  game::settings_defaults();
}

}  // namespace

// Chapter two drawn on the offscreen device at one event of each layout, the text typed to
// its end. Writes chapter2_<layout>.png into the working folder for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/choices/input.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/lookups.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "game/menu.hpp"
#include "game/settings.hpp"
#include "game/story.hpp"
#include "platform/audio/audio.hpp"
#include "platform/containers.hpp"
#include "platform/files.hpp"
#include "platform/gfx/device.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/harness.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "story/chapter_form.hpp"

namespace {

namespace gfx = platform::gfx;
using namespace orvik;

class ChapterTwoRender : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / "orvik_chapter2_render";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::set_save_dir(dir_.string());
    platform::HarnessOptions o;
    o.device = gfx::DeviceKind::Offscreen;
    o.window_width = 1920;
    o.window_height = 1080;
    o.asset_root = ORVIK_TEST_ASSETS;
    platform::log_set_quiet(true);
    h_ = std::make_unique<platform::Harness>(o);
    if (platform::audio::sound_find("snd_hover") < 0) platform::audio::sounds_load();
    platform::log_set_quiet(false);
    orvik_install();
    game::settings_defaults();
    game::LoadGameNow = 0;
    game::register_menu_rooms();
    game::register_story_room();
    game::chapter_register(2, story::scr_book_2, story::chapter_events[2]);
    game::chapter_register(3, nullptr, 0);
  }
  void TearDown() override {
    h_.reset();
    game::chapters_clear();
    game::settings_defaults();
    ov_pause = 0;
    std::filesystem::remove_all(dir_);
  }

  game::ObjMeta* meta() { return h_->find<game::ObjMeta>(); }
  ScriptState& state() { return *script_state(*meta()); }
  // The space bar, as the reader gives it: a continue, and faster typing while a text types.
  void space() {
    h_->press_key(platform::vk::space);
    h_->run(1);
    h_->release_key(platform::vk::space);
    h_->run(1);
  }
  double txt(int column) {
    int row = platform::grid_find_in_column(state().ds_text, col::name, platform::Value("txt"));
    return platform::grid_get(state().ds_text, column, row).number();
  }
  // Typing has stopped: at a wait, or at the end of the text.
  bool at_rest() {
    return state().text_pause != 0 || txt(col::text::char_index) >= txt(col::text::char_count);
  }
  // Jumps to the chapter's event and types its text to the end, paragraph by paragraph.
  void show(int event, int waits) {
    {
      SelfScope scope(meta());
      orvik_goto(platform::Value(event + 2));
    }
    h_->run(2);
    ASSERT_EQ(state().event_current, event + 2);
    for (int p = 0; p <= waits; ++p) {
      if (p > 0) space();  // past the wait
      if (!at_rest()) space();
      for (int i = 0; i < 150 && !at_rest(); ++i) h_->run(1);
    }
    h_->run(30);  // the text's cross-fade and the faces' first blink are over
    ASSERT_EQ(state().event_current, event + 2) << "a continue too many";
    EXPECT_GE(txt(col::text::char_index), txt(col::text::char_count));
  }
  double veil() { return meta()->var(hook_screen_darkener).number(); }
  int brightness(int x, int y) {
    gfx::Pixel p = gfx::surface_read_pixel(gfx::application_surface(), x, y);
    return p.r + p.g + p.b;
  }

  std::unique_ptr<platform::Harness> h_;
  std::filesystem::path dir_;
};

TEST_F(ChapterTwoRender, OneEventOfEachLayout) {
  if (!h_->device_ok()) GTEST_SKIP() << "no OpenGL context could be created on the offscreen device";
  sys_orvik_config();
  game::debugChapter = 2;
  ASSERT_TRUE(h_->start(game::room_story));
  h_->run(5);

  // Novel layout under the veil: the sister's words in her colour, three paragraphs.
  show(27, 2);
  EXPECT_EQ(veil(), 1);
  EXPECT_EQ(state().text_label_auto, "");
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "chapter2_novel.png"));

  // Bottom layout with the protagonist at the left: the mother speaks.
  show(84, 0);
  EXPECT_EQ(veil(), 1);
  EXPECT_EQ(state().text_label_auto, "Mother");
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "chapter2_bottom_protagonist.png"));
  // Bottom layout, no veil: the mother and the sister at the chest.
  show(96, 0);
  EXPECT_EQ(veil(), 0);
  EXPECT_TRUE(gfx::surface_save_png(gfx::application_surface(), "chapter2_bottom.png"));
}

}  // namespace

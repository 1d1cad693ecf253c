/*
 * Sets up a script object without running any events: a test fills row 0 of the text table through
 * sys_text_init, moves it on with sys_text_perform and reads the cells back. SetUp makes the
 * object the current self for the whole test, because the engine functions find their tables and
 * flags through it, and TearDown undoes the steps in reverse. The setters write straight into the
 * script state and the engine's global settings. In TextWorld a services scope puts the recording
 * fake in place around all of this.
 */
#pragma once
// ScriptWorld: a script object with one text row and one label row, typed at a fixed 1/60 s
// per pass. TextWorld: the same on the recording services of text_fakes.hpp.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/config.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/object.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"
#include "engine/text/markup_events.hpp"
#include "engine/text/text_columns.hpp"
#include "engine/text/typeset.hpp"
#include "engine/text/typewriter.hpp"
#include "platform/harness.hpp"
#include "platform/runtime/instance.hpp"
#include "text_fakes.hpp"

namespace text_test {

namespace tc = orvik::text::tc;
namespace cc = orvik::text::cc;
namespace vc = orvik::text::vc;

struct TextTestObject : platform::Instance {};

class ScriptWorld : public ::testing::Test {
 protected:
  // Read at each typeset call, so a test sets it before typesetting; changing it later leaves the
  // row as it is.
  int font = fnt_a;  // the font typeset() gives the text

  // The harness's device and asset root; a device that cannot be opened skips the test.
  virtual platform::HarnessOptions options() const { return {}; }

  void SetUp() override {
    harness_ = std::make_unique<platform::Harness>(options());
    // The skip leaves SetUp before the object exists. TearDown still runs then, and its check of
    // inst_ makes it return early.
    if (!harness_->device_ok()) GTEST_SKIP() << "the drawing device could not be opened; test skipped";
    orvik::sys_orvik_config();  // every test starts from the engine's defaults, whatever ran before
    platform::register_object<TextTestObject>("obj_text_test");
    inst_ = platform::instance_create<TextTestObject>(0, 0);
    ASSERT_NE(inst_, nullptr);
    self_ = std::make_unique<orvik::SelfScope>(inst_);
    orvik::orvik_object_init();
    state_ = orvik::self_state();
    ASSERT_NE(state_, nullptr);
    set_frame(1.0 / 60);
    orvik::table_add_row(orvik::TableKind::text, state_->ds_text);
    orvik::table_add_row(orvik::TableKind::label, state_->ds_label);
    // Saved after the config call, so these are the engine's defaults. The order is that of the
    // indices 0 to 3 in TearDown.
    saved_ = {orvik::ov_pause, orvik::ov_text_auto, orvik::ov_text_auto_pause_indefinite, orvik::ov_vol_vox};
    style_ = orvik::ds_style;
    // A test starts without a style map and may put its own handle here. TearDown destroys that
    // map and puts the old handle back.
    orvik::ds_style = -1;
    orvik::markup_events_discard();
  }
  void TearDown() override {
    if (!inst_) return;
    orvik::markup_events_discard();
    orvik::ov_pause = saved_[0];
    orvik::ov_text_auto = saved_[1];
    orvik::ov_text_auto_pause_indefinite = saved_[2];
    orvik::ov_vol_vox = saved_[3];
    if (platform::map_exists(orvik::ds_style)) platform::map_destroy(orvik::ds_style);
    orvik::ds_style = style_;
    // The state is cleared while the object is still the current self; only then may the scope
    // end, the instance go and last the harness that holds them.
    orvik::orvik_object_clear();
    self_.reset();
    platform::instance_destroy(inst_);
    harness_.reset();
  }

  platform::Handle text_table() const { return state_->ds_text; }
  platform::Handle label_table() const { return state_->ds_label; }
  platform::Instance& self() { return *inst_; }

  void set_speaker(const platform::Value& s) { platform::grid_set(text_table(), tc::speaker, 0, s); }
  // Typesets row 0 of the text table in `font`, white, without shadow or outline.
  void typeset(std::string_view source, double speed = 25, double linebreak = 10000, double halign = 0,
               double lineheight = 1) {
    // The speaker comes from the row, so set_speaker has to be called before typeset to have an
    // effect.
    platform::Value speaker = platform::grid_get(text_table(), tc::speaker, 0);
    orvik::sys_text_init(text_table(), 0, source, speaker, halign, linebreak, lineheight, font, 0xFFFFFF,
                         0xFFFFFF, 0xFFFFFF, 0xFFFFFF, -4, -4, speed);
  }
  void typeset_label(std::string_view source, double linebreak = 10000) {
    // A label has no speaker of its own: its source is passed for that too, and its speed is 0.
    orvik::sys_text_init(label_table(), 0, source, platform::Value(source), 0, linebreak, 1, font, 0xFFFFFF,
                         0xFFFFFF, 0xFFFFFF, 0xFFFFFF, -4, -4, 0);
  }
  void pass(int n = 1) {
    for (int k = 0; k < n; ++k) orvik::sys_text_perform(text_table(), 0);
  }
  double cell(int col) const { return platform::grid_get(text_table(), col, 0).number(); }
  void set_cell(int col, platform::Value v) { platform::grid_set(text_table(), col, 0, std::move(v)); }
  double index() const { return cell(tc::char_index); }
  double count() const { return cell(tc::char_count); }

  bool text_pause() const { return state_->text_pause == 1; }
  void set_text_pause(bool on) { state_->text_pause = on ? 1 : 0; }
  // Keeps the three time fields in agreement: 1/60 s gives an offset of 1, 1/30 s an offset of 2.
  // Changing one field alone would make them contradict each other.
  void set_frame(double seconds) {
    state_->time_speed = 60;
    state_->time_frame = seconds;
    state_->time_offset = seconds * 60;
  }
  void set_skip(bool on) { state_->action_skip = on ? 1 : 0; }
  void set_paused(bool on) { orvik::ov_pause = on ? 1 : 0; }
  // Sets both settings each time, so set_auto(true) also turns the indefinite pause off.
  void set_auto(bool on, bool indefinite = false) {
    orvik::ov_text_auto = on ? 1 : 0;
    orvik::ov_text_auto_pause_indefinite = indefinite ? 1 : 0;
  }
  void set_vol_vox(double v) { orvik::ov_vol_vox = v; }
  double vox_speedizer() const { return inst_->var(orvik::hook_vox_speedizer).number(); }
  double forced_vox() const { return inst_->var(orvik::hook_forced_vox).number(); }

  // Appends a vox row of the speaker with these sounds; returns its index.
  int add_vox(const platform::Value& name, std::vector<int> sounds, double pmin = 1, double pmax = 1,
              double vol = 1, bool paused = false) {
    platform::Handle t = state_->ds_vox;
    int r = orvik::table_add_row(orvik::TableKind::vox, t);
    // Each row gets a list of its own, and the grid holds only its handle.
    platform::Handle list = platform::list_create();
    for (int s : sounds) platform::list_add(list, s);
    platform::grid_set(t, vc::name, r, name);
    platform::grid_set(t, vc::sound_list, r, list);
    platform::grid_set(t, vc::paused, r, paused ? 1 : 0);
    platform::grid_set(t, vc::vol, r, vol);
    platform::grid_set(t, vc::pitch_min, r, pmin);
    platform::grid_set(t, vc::pitch_max, r, pmax);
    platform::grid_set(t, vc::prev_sound_list, r, -1);
    platform::grid_set(t, vc::vol_fade, r, 1);
    return r;
  }
  platform::Handle vox_table() const { return state_->ds_vox; }

  int add_character(const platform::Value& id, double speaker_flag = 0) {
    int r = orvik::table_add_row(orvik::TableKind::character, state_->ds_character);
    platform::grid_set(state_->ds_character, cc::name, r, id);
    platform::grid_set(state_->ds_character, cc::speaker_flag, r, speaker_flag);
    return r;
  }
  double character(int row, int col) const {
    return platform::grid_get(state_->ds_character, col, row).number();
  }

 private:
  // Declared first and so destroyed last. After a skip TearDown does not reach its reset, and the
  // fixture's destructor frees the harness.
  std::unique_ptr<platform::Harness> harness_;
  platform::Instance* inst_ = nullptr;
  std::unique_ptr<orvik::SelfScope> self_;
  orvik::ScriptState* state_ = nullptr;
  std::vector<double> saved_;
  int style_ = -1;
};

class TextWorld : public ScriptWorld {
 protected:
  // The fake must stand before the scope that refers to it. Both exist from before SetUp until
  // after TearDown, so the setup and cleanup run on the fake as well.
  FakeTextServices fake;
  orvik::text::TextServicesScope scope{fake};
};

}  // namespace text_test

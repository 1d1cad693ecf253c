#pragma once
// Replay equals reading, as a property of a whole story: for every event of a script
// object, the stage that reading reaches when the event has started, the stage that a fresh
// object rebuilds from a save of that event, and the stage that a jump to it in the same
// object leaves (back, by a replay from event 0, or forward), must look the same.
//
//   replay_property::check(h, {.room = room, .object = "obj_demo_classic", .events = 67});
//
// Reading is a player who lets every event settle (texts typed, transitions and one-shot
// animations over) and then continues; at a choice it takes the option named for that
// event, or else the first one. The state compared is what a player sees: every entity
// row's visible columns (positions, sizes, sprites, colours, transition poses, texts and
// speakers, looping motions), the audio rows that play, the options, the veil and the
// pause and wait flags. Values that only tell how long something has been running (typing
// clocks, animation phases, sound positions) are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/choices/input.hpp"
#include "engine/choices/option.hpp"
#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/jumps.hpp"
#include "engine/core/save_file.hpp"
#include "engine/core/script_state.hpp"
#include "platform/audio/audio.hpp"
#include "platform/containers.hpp"
#include "platform/harness.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace replay_property {

struct Story {
  int room = -1;                                // the room that holds the object
  const char* object = "";                      // the script object's type
  int events = 0;                               // how many events to check, from event 0
  std::map<int, platform::Value> choices = {};  // option to take at a choice event
  std::set<int> uncompared = {};                // events read and saved but not compared
};

using State = std::vector<std::pair<std::string, platform::Value>>;

namespace detail {

namespace col = orvik::col;

inline platform::Instance* find(const Story& story) {
  return platform::instance_find(platform::object_find(story.object), 0);
}

inline orvik::ScriptState* state_of(const Story& story) {
  platform::Instance* inst = find(story);
  return inst ? orvik::script_state(*inst) : nullptr;
}

inline int rows(platform::Handle t) {
  return platform::grid_exists(t) ? platform::grid_height(t) : 0;
}

// The columns every visual table draws by.
inline const std::vector<int>& visual_columns() {
  static const std::vector<int> cols = [] {
    std::vector<int> c = {col::name,
                          col::sprite,
                          col::left,
                          col::top,
                          col::width,
                          col::height,
                          col::xorig,
                          col::yorig,
                          col::x,
                          col::y,
                          col::z,
                          col::xscale,
                          col::yscale,
                          col::rot,
                          col::col1,
                          col::col2,
                          col::col3,
                          col::col4,
                          col::alpha,
                          col::offset_xscale,
                          col::offset_yscale,
                          col::trans_script,
                          col::shader,
                          col::anim_script,
                          col::anim_loop,
                          col::def_script,
                          col::def_loop};
    for (int k = col::trans_left_cur; k <= col::trans_alpha_cur; ++k) c.push_back(k);
    return c;
  }();
  return cols;
}

inline void add_rows(State& out, const char* table, platform::Handle t, const std::vector<int>& extra) {
  out.emplace_back(std::string(table) + " rows", platform::Value(rows(t)));
  for (int r = 0; r < rows(t); ++r) {
    const std::string at = std::string(table) + "[" + platform::grid_get(t, col::name, r).to_string() + "].";
    std::vector<int> cols = visual_columns();
    for (int c : extra) {
      if (std::find(cols.begin(), cols.end(), c) == cols.end()) cols.push_back(c);
    }
    // A running animation eases the corner colours toward its base colours frame by frame:
    // how far it has come only tells how long it has run.
    const bool animated = platform::grid_get(t, col::anim_script, r).number() != -1;
    for (int c : cols) {
      if (animated && c >= col::col1 && c <= col::col4) continue;
      out.emplace_back(at + std::to_string(c), platform::grid_get(t, c, r));
    }
  }
}

// Sounds that a player hears: every looping sound and music row, and the one-shot sounds
// and voices of the current event (those of earlier events end by design when a replay
// passes them).
inline void add_audio(State& out, const orvik::ScriptState& s) {
  namespace ca = col::audio;
  namespace au = platform::audio;
  const platform::Handle t = s.ds_audio;
  std::map<std::string, int> seen;  // rows of one name (two clips of a speaker) keep apart
  for (int r = 0; r < rows(t); ++r) {
    const int kind = static_cast<int>(platform::grid_get(t, ca::audio_kind, r).number());
    if (kind % 2 == 0 && platform::grid_get(t, ca::start_event, r).number() != s.event_current) continue;
    const int inst = static_cast<int>(platform::grid_get(t, ca::sound_inst, r).number());
    const std::string name = platform::grid_get(t, col::name, r).to_string();
    const int n = seen[name]++;
    const std::string at = "audio[" + name + (n > 0 ? "#" + std::to_string(n) : "") + "].";
    out.emplace_back(at + "kind", platform::Value(kind));
    out.emplace_back(at + "plays", platform::Value(au::is_playing(inst) && !au::is_paused(inst) ? 1 : 0));
    out.emplace_back(at + "vol", platform::grid_get(t, ca::vol, r));
  }
  for (int r = 0; r < rows(s.ds_vox); ++r) {
    const std::string at = "vox[" + platform::grid_get(s.ds_vox, col::name, r).to_string() + "].";
    out.emplace_back(at + "paused", platform::grid_get(s.ds_vox, col::vox::paused, r));
    out.emplace_back(at + "vol", platform::grid_get(s.ds_vox, col::vox::vol, r));
  }
}

}  // namespace detail

// What a player sees of the story object now.
inline State visible_state(platform::Instance& inst) {
  namespace col = orvik::col;
  const orvik::ScriptState& s = *orvik::script_state(inst);
  State out;
  out.emplace_back("event", platform::Value(s.event_current));
  out.emplace_back("veil", inst.has_var(orvik::hook_screen_darkener) ? inst.var(orvik::hook_screen_darkener)
                                                                     : platform::Value(0));
  out.emplace_back("pause", platform::Value(orvik::ov_pause));
  out.emplace_back("interface", platform::Value(orvik::ov_ui_visible));
  out.emplace_back("text wait", platform::Value(s.text_pause));
  out.emplace_back("event waits", platform::Value(s.event_pause < 0 ? -1 : s.event_pause > 0 ? 1 : 0));
  out.emplace_back("no-skip", platform::Value(s.event_noskip));
  out.emplace_back("option count", platform::Value(s.option_count));
  detail::add_rows(out, "scene", s.ds_scene, {col::scene::foreground});
  detail::add_rows(out, "character", s.ds_character,
                   {col::character::face_idle, col::character::face_talk, col::character::face_x,
                    col::character::face_y, col::character::speaker_flag});
  detail::add_rows(out, "emote", s.ds_emote, {});
  detail::add_rows(out, "textbox", s.ds_textbox, {});
  detail::add_rows(out, "text", s.ds_text,
                   {col::text::speaker, col::text::text_raw, col::text::char_count, col::text::font,
                    col::text::halign, col::text::lineheight});
  detail::add_rows(out, "label", s.ds_label, {col::label::text_raw, col::label::char_count});
  detail::add_rows(out, "prompt", s.ds_prompt, {col::prompt::wait_sprite, col::prompt::active_sprite});
  detail::add_rows(out, "button", s.ds_button, {col::ui::hover_sprite, col::ui::select_sprite});
  detail::add_rows(out, "option", s.ds_option, {col::ui::hover_sprite, col::ui::select_sprite});
  out.emplace_back("effect rows", platform::Value(detail::rows(s.ds_effect)));
  for (int r = 0; r < detail::rows(s.ds_effect); ++r) {
    const std::string at = "effect[" + platform::grid_get(s.ds_effect, col::name, r).to_string() + "].";
    for (int c : {col::effect::ef_state, col::effect::ef_script, col::effect::ef_loop})
      out.emplace_back(at + std::to_string(c), platform::grid_get(s.ds_effect, c, r));
  }
  detail::add_audio(out, s);
  return out;
}

// Expects two states to match, numbers to within rounding; names what differs.
inline void expect_same(const State& read, const State& loaded, int event) {
  std::map<std::string, platform::Value> in_loaded(loaded.begin(), loaded.end());
  std::string differs;
  for (const auto& [key, a] : read) {
    auto it = in_loaded.find(key);
    if (it == in_loaded.end()) {
      differs += "\n  " + key + ": read " + a.to_string() + ", not in the loaded stage";
      continue;
    }
    const platform::Value b = it->second;
    in_loaded.erase(it);
    if (a.is_number() && b.is_number()) {
      const double x = a.number(), y = b.number();
      if (x == y || (std::isnan(x) && std::isnan(y)) || std::abs(x - y) <= 1e-6 * std::max(1.0, std::abs(x)))
        continue;
    } else if (a == b) {
      continue;
    }
    differs += "\n  " + key + ": read " + a.to_string() + ", loaded " + b.to_string();
  }
  for (const auto& [key, b] : in_loaded) differs += "\n  " + key + ": loaded " + b.to_string() + ", not read";
  EXPECT_TRUE(differs.empty()) << "event " << event << ":" << differs;
}

namespace detail {

// Nothing of the stage is still on its way: texts typed (or waiting at a mark), no
// transition or one-shot motion running, no option still coming in.
inline bool settled(const orvik::ScriptState& s) {
  if (s.event_pause > 0 || s.action_pause > 0) return false;
  for (platform::Handle t : {s.ds_scene, s.ds_character, s.ds_emote, s.ds_textbox, s.ds_text, s.ds_label,
                             s.ds_prompt, s.ds_button, s.ds_option}) {
    for (int r = 0; r < rows(t); ++r) {
      auto num = [&](int c) { return platform::grid_get(t, c, r).number(); };
      if (num(col::trans_script) != -1) return false;
      if (num(col::anim_script) != -1 && num(col::anim_loop) != 1) return false;
    }
  }
  for (int r = 0; r < rows(s.ds_text); ++r) {
    auto num = [&](int c) { return platform::grid_get(s.ds_text, c, r).number(); };
    if (num(col::text::char_index) < num(col::text::char_count) && s.text_pause == 0) return false;
  }
  for (int r = 0; r < rows(s.ds_effect); ++r) {
    if (platform::grid_get(s.ds_effect, col::effect::ef_state, r).number() != -1 &&
        platform::grid_get(s.ds_effect, col::effect::ef_loop, r).number() != 1)
      return false;
  }
  return true;
}

inline std::string save_name(int event) {
  return "replay_" + std::to_string(event);
}

}  // namespace detail

// Reads the story from its first event, saving at every event, then loads each save in a
// fresh object, and jumps back and forth in one object, comparing each time. The harness
// must have a save folder and the story's assets; normal play must log no errors.
inline void check(platform::Harness& h, const Story& story) {
  using detail::state_of;
  platform::log_reset();
  ASSERT_TRUE(h.start(story.room));
  std::map<int, State> read;
  for (int e = 0; e < story.events; ++e) {
    // Continue until the event has had its first Step.
    for (int i = 0; i < 3000; ++i) {
      orvik::ScriptState* s = state_of(story);
      ASSERT_NE(s, nullptr);
      // An event whose actions end at once advances at the end of its first Step.
      if (s->event_previous >= e && s->event_skip_id == -1) break;
      if (s->event_current < e) {
        const auto choice = story.choices.find(s->event_current);
        if (s->option_count > 0 && s->option_exit == 0) {
          orvik::SelfScope scope(detail::find(story));
          if (choice != story.choices.end()) {
            orvik::orvik_do_option_select(choice->second);
          } else {
            orvik::orvik_do_option_select(platform::grid_get(s->ds_option, orvik::col::name, 0));
          }
        } else if (detail::settled(*s)) {
          orvik::SelfScope scope(detail::find(story));
          orvik::orvik_do_continue(-1);
        }
      }
      h.run(1);
    }
    orvik::ScriptState* s = state_of(story);
    ASSERT_GE(s->event_previous, e) << "reading never reached the event";
    if (s->event_previous > e) continue;  // the story's own jump passed it unread
    // An event that ended in its first Step leaves the reader at the next one, which a
    // save then names; its own check covers that stage.
    if (s->event_current != e) continue;
    if (!story.uncompared.count(e)) read.emplace(e, visible_state(*detail::find(story)));
    orvik::SelfScope scope(detail::find(story));
    ASSERT_EQ(orvik::orvik_file_save(detail::save_name(e)), 1);
  }
  ASSERT_FALSE(read.empty());
  for (const auto& [e, reading] : read) {
    SCOPED_TRACE("a save of event " + std::to_string(e));
    ASSERT_EQ(orvik::orvik_file_load(detail::save_name(e)), 1);
    // The new room's first frame hands the jump to the fresh object, which executes it at
    // the start of the Step after its first one.
    bool arrived = false;
    for (int i = 0; i < 10 && !arrived; ++i) {
      h.run(1);
      orvik::ScriptState* s = state_of(story);
      arrived = s && orvik::ov_room_object == -1 && s->event_skip_id == -1 && s->event_skip == -1 &&
                orvik::ov_event_skip_reset == 1;
    }
    ASSERT_TRUE(arrived) << "the load made no jump";
    expect_same(reading, visible_state(*detail::find(story)), e);
  }
  // Jumps in one object: back to every event from the last one (a rebuild by replaying from
  // event 0), then forward from each event to the next.
  auto jump = [&](int e, const char* how) {
    SCOPED_TRACE(std::string(how) + " to event " + std::to_string(e));
    // As a reader would, the jump is made once the stage has settled: what a jump passes
    // ends at once, what was already running before it runs on.
    for (int i = 0; i < 600 && !detail::settled(*state_of(story)); ++i) h.run(1);
    {
      orvik::SelfScope scope(detail::find(story));
      orvik::orvik_goto(platform::Value(e));
    }
    h.run(1);
    ASSERT_EQ(state_of(story)->event_current, e);
    expect_same(read.at(e), visible_state(*detail::find(story)), e);
  };
  for (auto it = read.rbegin(); it != read.rend(); ++it) jump(it->first, "a jump back");
  for (auto it = std::next(read.begin()); it != read.end(); ++it) jump(it->first, "a jump forward");
  EXPECT_EQ(platform::log_error_count(), 0) << platform::log_last_error();
}

}  // namespace replay_property

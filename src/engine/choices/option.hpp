#pragma once
// Choice blocks: a story stops at an event, shows options, waits for the pick, lets the
// options leave and keeps the pick. The block is the condition of an `if` whose body makes
// the option calls, unconditionally and in the same order on every Step:
//
//   if (orvik_option("q1", 0, 0, 0.5, 0.3, snd_hover, snd_select)) {
//     orvik_option_create("a", "Stay", spr, spr_hover, spr_select, 960, 400, 0, fnt, c_white, trans_fade,
//     0.4); orvik_option_create("b", "Leave", spr, spr_hover, spr_select, 960, 520, 0, fnt, c_white,
//     trans_fade, 0.4);
//   }
//   if (orvik_get_option() == Value("b")) orvik_jump(...);
//
// The pick is kept in `option_result` until read, and per block name in the global map
// `ds_option_result`, which the save file stores.
#include <optional>
#include <string>

#include "engine/motion/keyframes.hpp"
#include "platform/value.hpp"

namespace orvik {

// The block action. True on the Steps on which its option calls must run.
bool orvik_option(const platform::Value& block, double x, double y, double entry_delay, double exit_delay,
                  double hover_sound, double select_sound,
                  const std::optional<platform::Value>& lang = std::nullopt);
// The gate of every option call: 0 nothing, 1 create the row now, -1 update it.
int sys_option_init();

struct ScriptState;
// Discards a shown block at once (a jump moves away from it): its rows go, nothing is
// chosen or kept, and the option count no longer holds the event. A block that has ended
// is left as it is, with its choice.
void sys_option_discard(ScriptState& s);

// The choice, -1 while a block runs or a jump is executed. A text argument (or the first of
// two) names a block whose stored choice is returned; the last argument, when a number, is
// the clear flag: 0 keeps `option_result`, anything else (or none) forgets it.
platform::Value orvik_get_option();
platform::Value orvik_get_option(const platform::Value& block_or_clear);
platform::Value orvik_get_option(const platform::Value& block, double clear);
// Forgets `option_result`, or a block's stored choice; nothing while a block runs.
void orvik_option_clear();
void orvik_option_clear(const platform::Value& block);
bool orvik_is_option_hovered(const platform::Value& id);
bool orvik_is_option_selected(const platform::Value& id);
// Keyboard focus moved by a signed number of rows, wrapping; and the keyboard choice.
void orvik_do_option_nav(double dir);
void orvik_do_option_select();
void orvik_do_option_select(const platform::Value& id);

// The option calls. The plain forms centre the caption on the idle sprite and keep hover
// and select at the idle place and scale; the transformed forms move and scale them.
void orvik_option_create(const platform::Value& id, const std::string& text, int sprite, int hover_sprite,
                         int select_sprite, double x, double y, double z, int font, double colour,
                         KeyScript transition, double duration, double ease = 0);
void orvik_option_create_ext(const platform::Value& id, const std::string& text, int sprite, int hover_sprite,
                             int select_sprite, double xorig, double yorig, double x, double y, double z,
                             double text_x, double text_y, double scaling, int font, double colour,
                             KeyScript entry, KeyScript exit, double duration, double ease);
void orvik_option_create_transformed(const platform::Value& id, const std::string& text, int sprite,
                                     int hover_sprite, int select_sprite, double x, double y, double z,
                                     int font, double colour, double hover_dx, double hover_dy,
                                     double hover_scale, double hover_col, double select_dx, double select_dy,
                                     double select_scale, double select_col, double highlight_duration,
                                     KeyScript transition, double duration, double ease = 0);
void orvik_option_create_ext_transformed(const platform::Value& id, const std::string& text, int sprite,
                                         int hover_sprite, int select_sprite, double xorig, double yorig,
                                         double x, double y, double z, double text_x, double text_y,
                                         double scaling, int font, double colour, double hover_dx,
                                         double hover_dy, double hover_xscale, double hover_yscale,
                                         double hover_col, double select_dx, double select_dy,
                                         double select_xscale, double select_yscale, double select_col,
                                         double highlight_duration, KeyScript entry, KeyScript exit,
                                         double duration, double ease);

}  // namespace orvik

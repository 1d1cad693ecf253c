#pragma once
// The backlog display: a scrolling column of the recorded story steps laid over the screen,
// the newest at the bottom, with a selection moved by keys, the wheel, backlog buttons or
// touch drags, and a replay of an entry's voice clips.
//
// A backlog object is an instance that has run orvik_log_init in its Create event and
// calls orvik_log_draw in a GUI draw event every frame. The backlog tables are global, so
// one backlog object serves the game at a time. The display and the two queries use global
// state only; navigation, touch, replay and the backlog buttons act on the calling
// backlog object's variables.
//
// An item is the unit the selection moves by: a text record of an entry, or an entry that
// has no text records. Items are numbered from 0, the newest, in drawing order (entries
// newest first, the records of an entry last recorded first).
#include <string>

#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

// ---- the view ----

// The whole backlog frame: set-up, the entries and the backlog buttons, finish. Sprite
// arguments that are no sprite leave that element out. spacing: px between entries; width:
// px of the text column; font: one font for every record, or -2 for each record's own font
// and font tags; colour: one colour for every record, or -2 for each record's own colours
// and colour, shadow and outline tags.
void orvik_log_draw(double background, double divider, double replay_icon, double replay_active_icon,
                    double spacing, double width, double font, double colour);

// Opens (1), closes (0) or toggles (-2, any other value) the view. An open is accepted only
// while the story is not paused and the view has wholly faded out, a close only once it has
// wholly faded in. The sound plays when the view actually opens or closes.
void orvik_do_log_display();
void orvik_do_log_display(double state);
void orvik_do_log_display(double state, double sound);
// Moves the selection by n items: negative older, positive newer.
void orvik_do_log_nav(double n);
// Touch drag scrolling; called in each Step of the backlog object.
void orvik_do_log_nav_touch();
// Replays the voice clips of the entry `log_event`.
void orvik_do_log_play();
double orvik_is_log_displayed();
// 1 while a replay runs; 0 also when there is no backlog.
double orvik_is_log_playing();

// The frame set-up and finish around the renderers.
void sys_layer_log_set_target();
void sys_layer_log_reset_target();

// ---- records and their drawing ----

void sys_layer_draw_log(double background, double divider, double replay_icon, double replay_active_icon,
                        double spacing, double width, double font, double colour);
void sys_layer_draw_log_legacy(double background, double divider, double replay_icon,
                               double replay_active_icon, double spacing, double width, double font,
                               double colour);
// Lays out a record that has no image: wraps it at `width`, stores its height, wrapped
// text, line widths and start shift, and makes its image. -1 when the image existed, and
// at render level 2 (laid out, no image).
int sys_log_init(platform::Handle records, int row, double width, double font);
// Draws the laid-out record into its image; at render level 2 makes its plain text.
void sys_log_perform(platform::Handle records, int row, double font, double colour);
// Alignment offset in px of the line that holds character i of the wrapped text.
double sys_log_get_xoffset(platform::Handle records, int row, int i);

// ---- backlog buttons ----
// Created at once when called, after orvik_log_init. Positions are GUI pixels of the GUI
// size at creation and follow the GUI size; they have no transitions. The ease sets the
// highlight tween's ease only.

void orvik_log_button_create(const platform::Value& id, const std::string& text, int sprite, int hover_sprite,
                             int select_sprite, double x, double y, double z, int font, double colour,
                             double ease = 0);
void orvik_log_button_create_ext(const platform::Value& id, const std::string& text, int sprite,
                                 int hover_sprite, int select_sprite, double xorig, double yorig, double x,
                                 double y, double z, double text_x, double text_y, double scaling, int font,
                                 double colour, double hover_sound, double select_sound, double ease);
void orvik_log_button_create_transformed(const platform::Value& id, const std::string& text, int sprite,
                                         int hover_sprite, int select_sprite, double x, double y, double z,
                                         int font, double colour, double hover_dx, double hover_dy,
                                         double hover_scale, double hover_col, double select_dx,
                                         double select_dy, double select_scale, double select_col,
                                         double highlight_duration, double ease = 0);
void orvik_log_button_create_ext_transformed(
    const platform::Value& id, const std::string& text, int sprite, int hover_sprite, int select_sprite,
    double xorig, double yorig, double x, double y, double z, double text_x, double text_y, double scaling,
    int font, double colour, double hover_dx, double hover_dy, double hover_xscale, double hover_yscale,
    double hover_col, double select_dx, double select_dy, double select_xscale, double select_yscale,
    double select_col, double highlight_duration, double hover_sound, double select_sound, double ease);
// Removes the backlog button (every one for -3) at once.
void orvik_log_button_destroy(const platform::Value& id);
// The last selected backlog button, or -1; forgotten unless the argument is 0.
platform::Value orvik_get_log_button();
platform::Value orvik_get_log_button(double clear);
void orvik_log_button_clear();
int orvik_is_log_button_hovered(const platform::Value& id);
int orvik_is_log_button_selected(const platform::Value& id);
// Keyboard focus and selection; only while the backlog is shown.
void orvik_do_log_button_nav(double n);
void orvik_do_log_button_select();
void orvik_do_log_button_select(const platform::Value& id);

void sys_layer_draw_log_button();
void sys_layer_draw_log_button_legacy();

}  // namespace orvik

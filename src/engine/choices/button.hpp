#pragma once
// Buttons: persistent on-screen controls of a script object. A create action makes the
// row and completes when its entry transition has ended (buttons never hold an event);
// the row stays across events until a destroy removes it. The renderer turns the pointer
// into `button_hover`, `button_active` and `button_result`; the story polls the result
// with orvik_get_button in its Step. Unlike the other entities, button actions run on
// while the engine is paused.
#include <string>

#include "engine/motion/keyframes.hpp"
#include "platform/value.hpp"

namespace orvik {

void orvik_button_create(const platform::Value& id, const std::string& text, int sprite, int hover_sprite,
                         int select_sprite, double x, double y, double z, int font, double colour,
                         KeyScript transition, double duration, double ease = 0);
void orvik_button_create_ext(const platform::Value& id, const std::string& text, int sprite, int hover_sprite,
                             int select_sprite, double xorig, double yorig, double x, double y, double z,
                             double text_x, double text_y, double scaling, int font, double colour,
                             double hover_sound, double select_sound, KeyScript transition, double duration,
                             double ease);
void orvik_button_create_transformed(const platform::Value& id, const std::string& text, int sprite,
                                     int hover_sprite, int select_sprite, double x, double y, double z,
                                     int font, double colour, double hover_dx, double hover_dy,
                                     double hover_scale, double hover_col, double select_dx, double select_dy,
                                     double select_scale, double select_col, double highlight_duration,
                                     KeyScript transition, double duration, double ease = 0);
void orvik_button_create_ext_transformed(const platform::Value& id, const std::string& text, int sprite,
                                         int hover_sprite, int select_sprite, double xorig, double yorig,
                                         double x, double y, double z, double text_x, double text_y,
                                         double scaling, int font, double colour, double hover_dx,
                                         double hover_dy, double hover_xscale, double hover_yscale,
                                         double hover_col, double select_dx, double select_dy,
                                         double select_xscale, double select_yscale, double select_col,
                                         double highlight_duration, double hover_sound, double select_sound,
                                         KeyScript transition, double duration, double ease);
// Plays the exit on the button (or every button for `all`) and removes the rows.
void orvik_button_destroy(const platform::Value& id, KeyScript transition, double duration, double ease = 0);

// The last selected button, or -1; -1 while a jump is executed. Forgets it unless the
// argument is 0.
platform::Value orvik_get_button();
platform::Value orvik_get_button(double clear);
void orvik_button_clear();
int orvik_is_button_hovered(const platform::Value& id);
int orvik_is_button_selected(const platform::Value& id);
// Keyboard focus moved by n rows with wrap-around, and the keyboard selection.
void orvik_do_button_nav(double n);
void orvik_do_button_select();
void orvik_do_button_select(const platform::Value& id);

}  // namespace orvik

#pragma once
// Small stateless helpers used across the engine: colour integers and colour texts,
// sprite playback speeds and frames, parity tests, a filled 2D array, finding an instance
// by a variable it holds, and pointer-in-rectangle tests.
//
// Colour integer: red + 256 * green + 65536 * blue (16777215 is white).
// Colour text: "#" and two hexadecimal digits each for red, green and blue.
#include <string>
#include <vector>

#include "platform/value.hpp"

namespace platform {
class Instance;
}

namespace orvik {

// A colour text (with or without "#", six digits or the three-digit short form) as a colour
// integer. A number, and every digit that is not hexadecimal or is missing, reads as F, so a
// number or "" gives white.
double make_color_hex_to_rgb(const platform::Value& text);
// "#RRGGBB" in upper-case digits from the low 24 bits; a text gives "#FFFFFF".
std::string make_color_rgb_to_hex(const platform::Value& colour);
// The colour with its red and blue bytes exchanged (bits above the 24th dropped).
double colour_dhunfix(double colour);
// Upper-case hexadecimal, two digits per byte; 0 and negative numbers give "00".
std::string dec_to_hex(double number);

// 1 or 0 for a number (the remainder keeps the sign: -3 is odd, 2.5 odd); no value for
// anything else.
platform::Value is_even(const platform::Value& v);
platform::Value is_odd(const platform::Value& v);

// An array indexed [x][y], every element the fill value. A width or height below 1 gives a
// one-by-one array holding 0.
std::vector<std::vector<platform::Value>> array_create_2d(int width, int height,
                                                          const platform::Value& fill = 0);

// Sprite playback speed in frames per second, and in frames per game frame.
double sprite_get_speed_fps(int sprite);
double sprite_get_speed_real(int sprite);
// The frame to show now by wall-clock time since the game started (keeps running while
// the engine is paused). A sprite without frames gives 0.
int sprite_get_index(int sprite);

// The instance that holds a variable of that name: the caller itself when n is 0 and it
// holds one; otherwise the n-th such instance (from 0) in instance order, or the last one
// when fewer exist; nullptr when none does. A script object counts as holding "ds_text".
platform::Instance* instance_find_var(const std::string& name, int n);

// 1 when the pointer lies inside the rectangle, edges included. A negative width or height
// (a mirrored sprite's box) is the same rectangle with its corners ordered.
int mouse_check_region(double x, double y, double width, double height);
// The same test with the first pointer in GUI-layer coordinates.
int mouse_check_region_gui(double x, double y, double width, double height);

}  // namespace orvik

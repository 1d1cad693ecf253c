#pragma once
// Fonts: FreeType faces listed in <asset root>/fonts.tsv, rasterised on demand into glyph
// atlases at the asset's size. Text is UTF-8; "\n" separates lines. Measuring uses
// FreeType's metrics (hinted advance widths, rounded to whole pixels) and gives the same
// numbers on every device, `none` included. Kerning is not applied.
//
// Font -1 is the built-in default (DejaVu Sans at 16 px). Measuring functions without a
// font argument use the draw font (draw_set_font).
#include <string>
#include <string_view>

namespace platform::gfx {

bool fonts_load_list(const std::string& path);
void fonts_clear();
// Loads a font file at `size` pixels per em; the handle (from 1000 up) or -1 (logged).
int font_add(const std::string& path, int size, std::string_view name = {});

bool font_exists(int font);
int font_find(std::string_view name);  // -1
const std::string& font_get_name(int font);
int font_get_size(int font);  // the size in points (pixels per em at scale 1)

// Height of one line (also the step between lines), whole pixels.
double font_line_height(int font);
// Advance width of one code point.
double font_glyph_width(int font, char32_t code_point);
// True when the face has its own glyph for the code point (not the missing-glyph box).
bool font_has_glyph(int font, char32_t code_point);

// Widest line; lines x line height.
double string_width(std::string_view text);
double string_height(std::string_view text);
double string_width_font(int font, std::string_view text);
double string_height_font(int font, std::string_view text);
// With wrapping at spaces to `width` pixels (-1: no wrapping) and `sep` pixels between
// line tops (-1: the font's line height). A word wider than `width` keeps its own line.
double string_width_ext(std::string_view text, double sep, double width);
double string_height_ext(std::string_view text, double sep, double width);

// Text at (x, y) aligned by the draw state's halign (each line) and valign (the block), in
// the draw colour and alpha.
void draw_text(double x, double y, std::string_view text);
void draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale,
                           double rot);
// The four colours span the text block's corners.
void draw_text_colour(double x, double y, std::string_view text, int c1, int c2, int c3, int c4,
                      double alpha);
void draw_text_ext(double x, double y, std::string_view text, double sep, double width);
void draw_text_ext_transformed(double x, double y, std::string_view text, double sep, double width,
                               double xscale, double yscale, double rot);
void draw_text_ext_colour(double x, double y, std::string_view text, double sep, double width, int c1, int c2,
                          int c3, int c4, double alpha);
// Everything at once; the others call this.
void draw_text_general(double x, double y, std::string_view text, double sep, double width, double xscale,
                       double yscale, double rot, int c1, int c2, int c3, int c4, double alpha);

// Decodes the next code point of UTF-8 text at `pos` and advances it; malformed bytes give
// U+FFFD and advance by one.
char32_t utf8_next(std::string_view text, std::size_t& pos);

}  // namespace platform::gfx

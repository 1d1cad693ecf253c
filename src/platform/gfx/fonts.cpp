// Fonts: FreeType metrics for measuring (on every device) and glyph atlases for drawing.
#include "platform/gfx/fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/asset_list.hpp"
#include "platform/files.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/internal.hpp"
#include "platform/log.hpp"

namespace platform::gfx {
namespace detail {
namespace {

// Measures and draws UTF-8 text. A handle goes through get, which opens the face on demand or
// falls back to the default font; glyph then caches each code point's advance, and layout or the
// string width functions add those up. The draw calls end in draw_text_general, which lays the
// text out, has render place each missing bitmap in an atlas, and pushes one quad per visible
// glyph. The font table, name index, default font and last-font cache are shared state, and
// fonts_clear resets them together. Measuring needs no GL.
constexpr int first_added_index = 1000;
constexpr int max_font_size = 1024;  // pixels
constexpr int atlas_size = 1024;
constexpr int default_font_size = 16;
constexpr double deg = 3.14159265358979323846 / 180.0;

// Filled in two stages: glyph sets the advance when the code point is first measured, and render
// sets the rest when it is first drawn. x, y, w and h are the bitmap's place in its atlas, in
// pixels.
struct Glyph {
  int advance = 0;
  bool rendered = false;
  int atlas = -1;  // -1: nothing to draw (a space)
  int x = 0, y = 0, w = 0, h = 0;
  int left = 0, top = 0;  // bitmap offset from the pen, top above the baseline
};

// A page filled in rows called shelves: bitmaps go left to right, and shelf_h is the tallest one
// in the current row. Starting at 1 and leaving one pixel after each bitmap keeps neighbours from
// bleeding into each other.
struct Atlas {
  GLuint texture = 0;
  int shelf_x = 1, shelf_y = 1, shelf_h = 0;
};

// One face at one pixel size with its caches. The struct has no destructor that releases the face
// or the textures, so close_font has to run before it is destroyed.
struct Font {
  std::string name, path;
  int size = 0;
  // A listed font's face is opened when the font is first measured or drawn.
  FT_Face face = nullptr;
  bool failed = false;  // the face would not open; the default font stands in
  int line_height = 0, ascender = 0;
  std::unordered_map<char32_t, Glyph> glyphs;
  // Glyph::atlas is an index into this list, so pages are only appended while glyphs refer to
  // them.
  std::vector<Atlas> atlases;
  // Code points below 128 are kept in a plain array, so common text is measured without a hash
  // lookup.
  Glyph ascii[128];
  bool ascii_known[128] = {};
};

FT_Library library = nullptr;
std::unordered_map<int, std::unique_ptr<Font>> fonts;
// Maps a name to its handle. It changes together with the fonts table, so a name found here has an
// entry there.
std::unordered_map<std::string, int> by_name;
std::unique_ptr<Font> default_font;
bool default_tried = false;
// The next handle font_add gives out; it stays above every index already in the table.
int next_added = first_added_index;

// Starts FreeType at first use. After a failure the pointer is null again, so a later call makes a
// new attempt.
bool ft_ready() {
  if (library) return true;
  if (FT_Init_FreeType(&library) != 0) {
    log_error_once("fonts: FreeType does not start");
    library = nullptr;
    return false;
  }
  return true;
}

// Opens the face of a font made by make_font; false (logged) when the file is unusable.
bool open_face(Font& f) {
  if (f.face) return true;
  if (f.failed || !ft_ready()) return false;
  FT_Face face = nullptr;
  // Index 0 takes the first face of a file that may hold several.
  if (FT_New_Face(library, f.path.c_str(), 0, &face) != 0) {
    log_error("font " + f.name + ": cannot open " + f.path);
    f.failed = true;
    return false;
  }
  // A width of 0 tells FreeType to use the height for both. The size is at least 1 here because
  // make_font has replaced smaller values.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(f.size)) != 0) {
    log_error("font " + f.name + ": no size " + std::to_string(f.size) + " in " + f.path);
    FT_Done_Face(face);
    f.failed = true;
    return false;
  }
  f.face = face;
  // FreeType's scaled metrics are in 1/64 pixel, so adding 32 and shifting by 6 rounds to the
  // nearest pixel: 1190 (18.6 pixels) becomes 1222 >> 6 = 19.
  f.line_height = static_cast<int>((face->size->metrics.height + 32) >> 6);
  f.ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
  // Some faces may report no usable height; the pixel size then stands in, so lines do not
  // collapse onto each other.
  if (f.line_height < 1) f.line_height = f.size;
  return true;
}

// Records what is needed to open the face later and does not touch the file. A size below 1,
// negative ones included, becomes 16.
std::unique_ptr<Font> make_font(const std::string& path, int size, const std::string& name) {
  auto f = std::make_unique<Font>();
  f->name = name;
  f->path = path;
  f->size = size < 1 ? default_font_size : size;
  return f;
}

// Makes a font and opens it at once, for callers that must know now whether the file works; the
// result is null if it does not.
std::unique_ptr<Font> open_font(const std::string& path, int size, const std::string& name) {
  auto f = make_font(path, size, name);
  return open_face(*f) ? std::move(f) : nullptr;
}

// Releases the textures and the face but leaves the cached glyphs, whose atlas indices then point
// at nothing. The font is therefore to be destroyed afterwards, as fonts_clear does.
void close_font(Font& f) {
  if (gl())
    for (Atlas& a : f.atlases)
      if (a.texture) {
        detail::gl_direct();
        glDeleteTextures(1, &a.texture);
      }
  f.atlases.clear();
  if (f.face) FT_Done_Face(f.face);
  f.face = nullptr;
}

// The font asked for last: typesetting asks for one font glyph by glyph. Fonts are only ever
// added or all cleared, so a found font stays where it is until fonts_clear.
int last_font = -1;
// Points at the Font itself, which the table holds through unique_ptr, so a rehash on insertion
// does not move it.
Font* last_found = nullptr;

// Finds the font for a handle and makes sure its face is open. A negative or unknown handle, or a
// font whose face will not open, gives the default font; the result is null only when there is no
// default either, so callers test it.
Font* get(int font) {
  if (font >= 0 && font == last_font) return last_found;
  if (font >= 0) {
    auto it = fonts.find(font);
    if (it != fonts.end() && open_face(*it->second)) {
      last_font = font;
      last_found = it->second.get();
      return last_found;
    }
  }
  if (!default_font && !default_tried) {
    // Set before the search, so a missing default font costs the file checks once and not on every
    // call; fonts_clear allows another search.
    default_tried = true;
    std::string candidates[] = {asset_path("fonts/DejaVuSans.ttf"),
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const std::string& path : candidates) {
      if (!std::filesystem::exists(path)) continue;
      default_font = open_font(path, default_font_size, "__default");
      if (default_font) break;
    }
    if (!default_font) log_error_once("fonts: no default font (DejaVuSans.ttf) found");
  }
  return default_font.get();
}

// Returns the cached entry for a code point, loading its advance the first time. The reference
// survives later insertions, since an unordered_map does not move its elements.
Glyph& glyph(Font& f, char32_t cp) {
  Glyph* g;
  if (cp < 128) {
    g = &f.ascii[cp];
    if (f.ascii_known[cp]) return *g;
    // Marked before loading, so a code point that fails to load is not tried again and keeps an
    // advance of 0.
    f.ascii_known[cp] = true;
  } else {
    auto [it, fresh] = f.glyphs.try_emplace(cp);
    g = &it->second;
    if (!fresh) return *g;
  }
  // Line breaks have no width, so the face is not asked for a glyph that might be a visible box.
  if (cp == '\n' || cp == '\r') return *g;
  if (FT_Load_Char(f.face, cp, FT_LOAD_DEFAULT) == 0)
    g->advance = static_cast<int>((f.face->glyph->advance.x + 32) >> 6);
  return *g;
}

// Rasterises a glyph into an atlas the first time it is drawn.
void render(Font& f, char32_t cp, Glyph& g) {
  if (g.rendered) return;
  // Set before the work, so a glyph that cannot be rasterised is tried once. It keeps atlas -1 and
  // is skipped when drawing, while its advance still moves the pen.
  g.rendered = true;
  // The face has a single glyph slot that holds whatever was loaded last, so the glyph is loaded
  // again even though it has been measured.
  if (FT_Load_Char(f.face, cp, FT_LOAD_DEFAULT) != 0) return;
  if (FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bm = f.face->glyph->bitmap;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  // An empty bitmap, such as a space, needs no room. One over 1022 pixels on a side could not fit
  // a page with its one-pixel margins.
  if (w == 0 || h == 0 || w + 2 > atlas_size || h + 2 > atlas_size) return;
  g.left = f.face->glyph->bitmap_left;
  g.top = f.face->glyph->bitmap_top;
  if (f.atlases.empty()) f.atlases.emplace_back();
  Atlas* a = &f.atlases.back();
  // When the bitmap does not fit in the rest of the row, a new row starts below the tallest one.
  // With shelf_x 1010 and w 14 the sum is 1025, past 1024; a row at y 1 that is 20 high puts the
  // next at y 22.
  if (a->shelf_x + w + 1 > atlas_size) {
    a->shelf_x = 1;
    a->shelf_y += a->shelf_h + 1;
    a->shelf_h = 0;
  }
  // Tested after the row change, because that may have moved shelf_y down. A fresh page has room
  // for any bitmap that passed the size check: 1 + 1022 + 1 is exactly 1024.
  if (a->shelf_y + h + 1 > atlas_size) {
    f.atlases.emplace_back();
    a = &f.atlases.back();
  }
  // The texture is made when the first bitmap reaches the page. It starts at zero coverage, so the
  // gaps between glyphs are transparent.
  if (!a->texture) {
    flush();
    detail::gl_direct();
    glGenTextures(1, &a->texture);
    glBindTexture(GL_TEXTURE_2D, a->texture);
    std::vector<std::uint8_t> zero(static_cast<std::size_t>(atlas_size) * atlas_size, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_size, atlas_size, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    // Coverage becomes alpha of white, so every shader sees ordinary RGBA.
    GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
  g.atlas = static_cast<int>(f.atlases.size()) - 1;
  g.x = a->shelf_x;
  g.y = a->shelf_y;
  g.w = w;
  g.h = h;
  a->shelf_x += w + 1;
  a->shelf_h = std::max(a->shelf_h, h);
  detail::gl_direct();
  glBindTexture(GL_TEXTURE_2D, a->texture);
  // Rows are one byte per pixel and of any length; GL's default alignment of 4 would shear a
  // bitmap whose rows are not a multiple of four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // FreeType may pad its rows, so GL is told the real distance between them. Pitch counts bytes,
  // which here equals pixels.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, bm.pitch > 0 ? bm.pitch : 0);
  if (bm.pitch > 0) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, w, h, GL_RED, GL_UNSIGNED_BYTE, bm.buffer);
  } else {
    // With a negative pitch the next row down lies earlier in memory, which GL cannot step
    // through, so the rows are first copied top to bottom without padding.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
      std::copy(bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch,
                bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch + w,
                rows.begin() + static_cast<std::ptrdiff_t>(y) * w);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, g.x, g.y, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
  }
  // Back to the default, so that later uploads do not inherit this bitmap's row length.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// One laid-out line as a byte range. The range leaves out the "\n" or the space that ended the
// line, and so does the width.
struct Line {
  std::size_t begin, end;  // bytes of the text
  int width;
};

// Splits at "\n" and, when width > 0, wraps at spaces. A space where a line wraps belongs
// to neither line.
std::vector<Line> layout(Font& f, std::string_view text, double width) {
  // The result has at least one line: empty text gives one empty line, and text ending in "\n"
  // gives an empty last line.
  std::vector<Line> lines;
  std::size_t pos = 0, line_begin = 0;
  int pen = 0;
  std::size_t space_at = std::string_view::npos;  // byte of the last space on this line
  int width_before_space = 0, width_after_space = 0;
  while (pos < text.size()) {
    std::size_t at = pos;
    char32_t cp = utf8_next(text, pos);
    if (cp == '\n') {
      lines.push_back({line_begin, at, pen});
      line_begin = pos;
      pen = 0;
      space_at = std::string_view::npos;
      continue;
    }
    int adv = glyph(f, cp).advance;
    // A space is remembered as a place to break but does not itself cause a wrap, so trailing
    // spaces can take a line past the width. Of several spaces in a row only the last is dropped;
    // the others count towards the line before it.
    if (cp == ' ') {
      space_at = at;
      width_before_space = pen;
      pen += adv;
      width_after_space = pen;
      continue;
    }
    pen += adv;
    // The word that crosses the limit moves down whole. With letters 10 wide, spaces 5 and a width
    // of 50, "aaa bb" reaches 55 at the second b: the first line ends with width 30, and pen
    // becomes 55 - 35 = 20 for "bb". Without a space on the line there is nowhere to break and the
    // word runs on.
    if (width > 0 && pen > width && space_at != std::string_view::npos) {
      lines.push_back({line_begin, space_at, width_before_space});
      line_begin = space_at + 1;
      pen -= width_after_space;
      space_at = std::string_view::npos;
    }
  }
  lines.push_back({line_begin, text.size(), pen});
  return lines;
}

// A negative sep selects the font's own line height. Zero is taken literally and stacks the lines
// on one spot.
double line_step(Font& f, double sep) {
  return sep < 0 ? f.line_height : sep;
}

}  // namespace

void fonts_gl_shutdown() {
  for (auto& [i, f] : fonts) {
    if (gl())
      for (Atlas& a : f->atlases)
        if (a.texture) {
          detail::gl_direct();
          glDeleteTextures(1, &a.texture);
        }
    f->atlases.clear();
    f->glyphs.clear();
    std::fill(std::begin(f->ascii_known), std::end(f->ascii_known), false);
  }
  if (default_font) {
    if (gl())
      for (Atlas& a : default_font->atlases)
        if (a.texture) {
          detail::gl_direct();
          glDeleteTextures(1, &a.texture);
        }
    default_font->atlases.clear();
    default_font->glyphs.clear();
    std::fill(std::begin(default_font->ascii_known), std::end(default_font->ascii_known), false);
  }
}

}  // namespace detail

using detail::Font;

char32_t utf8_next(std::string_view s, std::size_t& pos) {
  // At the end it returns 0 without moving pos. A zero byte in the text also decodes to 0, so
  // loops test pos against the size and not the result.
  if (pos >= s.size()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  // Gives the number of continuation bytes the lead byte calls for. 80 to BF are continuations
  // themselves, C0 and C1 could only start overlong forms, and F5 upwards would exceed U+10FFFF,
  // so these give -1.
  int extra = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : -1;
  if (extra < 0 || pos + static_cast<std::size_t>(extra) >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte: 5, 4 or 3 for one, two or three
  // continuations. For C3 A9 that is 3, and (3 << 6) | 0x29 gives U+00E9.
  char32_t cp = c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char n = byte(pos + static_cast<std::size_t>(i));
    if ((n & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so a valid character right after a broken sequence is still
      // decoded: in E2 41 42 the E2 becomes U+FFFD, then "A" and "B" follow.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  // Overlong forms and surrogates are malformed.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

bool fonts_load_list(const std::string& path) {
  // Earlier fonts go first, added ones included, so a list that cannot be read leaves the table
  // empty.
  fonts_clear();
  auto rows = read_asset_list(path);
  if (!rows) return false;
  std::string folder = std::filesystem::path(path).parent_path().string() + "/fonts/";
  for (const AssetRow& row : *rows) {
    auto index = row.integer("index", -1, -1, asset_index_limit - 1);
    auto size = row.integer("size", 16, -detail::max_font_size, detail::max_font_size);
    if (!index || !size) continue;
    const std::string& name = row.get("name");
    // The first row to use an index or a name keeps it; later duplicates are skipped. Skipped rows
    // do not change the result, which is true once the list has been read.
    if (*index < 0 || name.empty() || detail::fonts.count(*index) || detail::by_name.count(name)) {
      log_error(path + ":" + std::to_string(row.line) + ": font without a free index or name, skipped");
      continue;
    }
    // Only the file's presence is checked here: its face is opened at its first use.
    std::string file = folder + row.get("file"), why;
    if (!checked_file_size(file, max_image_file_bytes, why)) {
      log_error(path + ":" + std::to_string(row.line) + ": font " + name + ": cannot open " + file + ": " + why);
      continue;
    }
    auto f = detail::make_font(file, *size, name);
    detail::by_name[name] = *index;
    detail::fonts.emplace(*index, std::move(f));
    // Keeps font_add clear of listed fonts: a listed index of 1500 moves the next added handle to
    // 1501.
    if (*index >= detail::next_added) detail::next_added = *index + 1;
  }
  return true;
}

// Makes every handle, name reference and Font pointer given out before invalid. The faces and
// textures are closed before the table lets go of the fonts.
void fonts_clear() {
  for (auto& [i, f] : detail::fonts) detail::close_font(*f);
  detail::fonts.clear();
  // The cached pointer would otherwise dangle and be returned for a new font with the same handle.
  detail::last_font = -1;
  detail::last_found = nullptr;
  detail::by_name.clear();
  if (detail::default_font) detail::close_font(*detail::default_font);
  detail::default_font.reset();
  detail::default_tried = false;
  detail::next_added = detail::first_added_index;
  // The draw font may have been one of those removed, so drawing goes back to the default.
  draw_set_font(-1);
}

// Opens the face at once, unlike a listed font, so a bad file is reported here. A failure does not
// use up the handle.
int font_add(const std::string& path, int size, std::string_view name) {
  int index = detail::next_added;
  std::string n = name.empty() ? "__font" + std::to_string(index) : std::string(name);
  // A taken name gets the handle as a suffix, so a second "ui" added as 1001 is found as
  // "ui__1001".
  if (detail::by_name.count(n)) n += "__" + std::to_string(index);
  auto f = detail::open_font(path, size, n);
  if (!f) return -1;
  ++detail::next_added;
  detail::by_name[n] = index;
  detail::fonts.emplace(index, std::move(f));
  return index;
}

// Tells whether the handle is in the table, not whether its file opens. The default font, -1, is
// not in it.
bool font_exists(int font) {
  return detail::fonts.count(font) != 0;
}
int font_find(std::string_view name) {
  auto it = detail::by_name.find(std::string(name));
  return it == detail::by_name.end() ? -1 : it->second;
}
// An unknown handle gives an empty name and no fallback to the default font. The reference lasts
// until fonts_clear.
const std::string& font_get_name(int font) {
  static const std::string none;
  auto it = detail::fonts.find(font);
  return it == detail::fonts.end() ? none : it->second->name;
}
// Goes through get, so an unknown handle reports the default font's size, and 0 means that no font
// could be opened.
int font_get_size(int font) {
  Font* f = detail::get(font);
  return f ? f->size : 0;
}

double font_line_height(int font) {
  Font* f = detail::get(font);
  return f ? f->line_height : 0;
}

double font_glyph_width(int font, char32_t code_point) {
  Font* f = detail::get(font);
  return f ? detail::glyph(*f, code_point).advance : 0;
}

// Glyph index 0 is the face's missing-glyph entry. For a handle that fell back, the answer is
// about the default font.
bool font_has_glyph(int font, char32_t code_point) {
  Font* f = detail::get(font);
  return f && FT_Get_Char_Index(f->face, code_point) != 0;
}

// Adds up the same cached advances as layout does without wrapping, so both agree on the width of
// the same text.
double string_width_font(int font, std::string_view text) {
  Font* f = detail::get(font);
  if (!f) return 0;
  // Measured often (glyph by glyph while typesetting): no allocation here.
  int widest = 0, pen = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = utf8_next(text, pos);
    if (cp == '\n') {
      widest = std::max(widest, pen);
      pen = 0;
      continue;
    }
    pen += detail::glyph(*f, cp).advance;
  }
  return std::max(widest, pen);
}

// Counts line breaks plus one, so empty text is one line high and "a\n" two.
double string_height_font(int font, std::string_view text) {
  Font* f = detail::get(font);
  if (!f) return 0;
  return static_cast<double>(1 + std::count(text.begin(), text.end(), '\n')) * f->line_height;
}

double string_width(std::string_view text) {
  return string_width_font(draw_get_font(), text);
}
double string_height(std::string_view text) {
  return string_height_font(draw_get_font(), text);
}

// The separation changes only the height, so it is ignored here.
double string_width_ext(std::string_view text, double sep, double width) {
  (void)sep;
  Font* f = detail::get(draw_get_font());
  if (!f) return 0;
  int widest = 0;
  for (const auto& l : detail::layout(*f, text, width)) widest = std::max(widest, l.width);
  return widest;
}

// Uses the same layout and step as draw_text_general, so the height matches the block that is
// drawn.
double string_height_ext(std::string_view text, double sep, double width) {
  Font* f = detail::get(draw_get_font());
  if (!f) return 0;
  return static_cast<double>(detail::layout(*f, text, width).size()) * detail::line_step(*f, sep);
}

// Passes -1 for separation and width: the font's own line height and no wrapping.
void draw_text(double x, double y, std::string_view text) {
  int c = draw_get_colour();
  draw_text_general(x, y, text, -1, -1, 1, 1, 0, c, c, c, c, draw_get_alpha());
}

void draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale,
                           double rot) {
  int c = draw_get_colour();
  draw_text_general(x, y, text, -1, -1, xscale, yscale, rot, c, c, c, c, draw_get_alpha());
}

void draw_text_colour(double x, double y, std::string_view text, int c1, int c2, int c3, int c4,
                      double alpha) {
  draw_text_general(x, y, text, -1, -1, 1, 1, 0, c1, c2, c3, c4, alpha);
}

void draw_text_ext(double x, double y, std::string_view text, double sep, double width) {
  int c = draw_get_colour();
  draw_text_general(x, y, text, sep, width, 1, 1, 0, c, c, c, c, draw_get_alpha());
}

void draw_text_ext_transformed(double x, double y, std::string_view text, double sep, double width,
                               double xscale, double yscale, double rot) {
  int c = draw_get_colour();
  draw_text_general(x, y, text, sep, width, xscale, yscale, rot, c, c, c, c, draw_get_alpha());
}

void draw_text_ext_colour(double x, double y, std::string_view text, double sep, double width, int c1, int c2,
                          int c3, int c4, double alpha) {
  draw_text_general(x, y, text, sep, width, 1, 1, 0, c1, c2, c3, c4, alpha);
}

void draw_text_general(double x, double y, std::string_view text, double sep, double width, double xscale,
                       double yscale, double rot, int c1, int c2, int c3, int c4, double alpha) {
  // A NaN or an infinity in any of these terms makes the sum non-finite, so a single test covers
  // all five.
  if (!detail::gl() || text.empty() || !std::isfinite(x + y + xscale + yscale + rot)) return;
  Font* f = detail::get(draw_get_font());
  if (!f) return;
  std::vector<detail::Line> lines = detail::layout(*f, text, width);
  double step = detail::line_step(*f, sep);
  int widest = 0;
  for (const auto& l : lines) widest = std::max(widest, l.width);
  double block_h = static_cast<double>(lines.size()) * step;
  HAlign ha = draw_get_halign();
  VAlign va = draw_get_valign();
  // Offsets are relative to (x, y), before scale and rotation. Flooring keeps a centred block on
  // whole pixels: a height of 37 gives -18.
  double top = va == VAlign::Middle ? -std::floor(block_h / 2) : va == VAlign::Bottom ? -block_h : 0;
  // Left edge of the widest line, used only to spread the corner colours; each line gets its own
  // offset further down.
  double box_left = ha == HAlign::Center ? -std::floor(widest / 2.0) : ha == HAlign::Right ? -widest : 0;
  double cs = 1, sn = 0;
  if (rot != 0) {
    cs = std::cos(rot * detail::deg);
    sn = std::sin(rot * detail::deg);
  }
  bool plain = xscale == 1 && yscale == 1 && rot == 0;
  if (plain) {
    // Whole pixels keep unscaled glyphs sharp.
    x = std::round(x);
    y = std::round(y);
  }
  bool one_colour = c1 == c2 && c2 == c3 && c3 == c4;
  // Colour at a point of the whole block, not of a single glyph: c1 and c2 run along the top, c4
  // and c3 along the bottom. Glyphs may stick out of the measured box, hence the clamping.
  auto colour_at = [&](double lx, double ly) -> std::uint32_t {
    if (one_colour) return detail::pack_colour(c1, alpha);
    double fx = widest > 0 ? std::clamp((lx - box_left) / widest, 0.0, 1.0) : 0;
    double fy = block_h > 0 ? std::clamp((ly - top) / block_h, 0.0, 1.0) : 0;
    int t = merge_colour(c1, c2, fx), b = merge_colour(c4, c3, fx);
    return detail::pack_colour(merge_colour(t, b, fy), alpha);
  };
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const detail::Line& l = lines[li];
    double lx = ha == HAlign::Center ? -std::floor(l.width / 2.0) : ha == HAlign::Right ? -l.width : 0;
    double baseline = top + static_cast<double>(li) * step + f->ascender;
    std::size_t pos = l.begin;
    double pen = lx;
    while (pos < l.end) {
      char32_t cp = utf8_next(text, pos);
      detail::Glyph& g = detail::glyph(*f, cp);
      // Adds no entry to the glyph cache, so g stays valid; it may append a page, so the texture
      // is looked up afterwards by index.
      detail::render(*f, cp, g);
      if (g.atlas >= 0) {
        double gx0 = pen + g.left, gy0 = baseline - g.top;
        double gx1 = gx0 + g.w, gy1 = gy0 + g.h;
        double lxs[4] = {gx0, gx1, gx1, gx0}, lys[4] = {gy0, gy0, gy1, gy1};
        float px[4], py[4];
        std::uint32_t rgba[4];
        for (int i = 0; i < 4; ++i) {
          // Scales first, then turns about (x, y), counter-clockwise with y pointing down: at 90
          // degrees a corner 10 to the right lands 10 above.
          double u = lxs[i] * xscale, v = lys[i] * yscale;
          px[i] = static_cast<float>(x + u * cs + v * sn);
          py[i] = static_cast<float>(y - u * sn + v * cs);
          rgba[i] = colour_at(lxs[i], lys[i]);
        }
        constexpr float inv = 1.0f / static_cast<float>(detail::atlas_size);
        detail::push_quad(f->atlases[static_cast<std::size_t>(g.atlas)].texture, false, px, py,
                          static_cast<float>(g.x) * inv, static_cast<float>(g.y) * inv,
                          static_cast<float>(g.x + g.w) * inv, static_cast<float>(g.y + g.h) * inv, rgba);
      }
      // Moves on even when nothing was drawn, which is how spaces take up room.
      pen += g.advance;
    }
  }
}

}  // namespace platform::gfx

// Sprite metadata, lazy decoding and texture pages.
#include "platform/gfx/sprites.hpp"

#include <stb/stb_image.h>
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/asset_list.hpp"
#include "platform/files.hpp"
#include "platform/gfx/internal.hpp"
#include "platform/gfx/png_decode.hpp"
#include "platform/log.hpp"

namespace platform::gfx {
namespace detail {
namespace {

// Frames (with their border) wider or taller than this get a texture of their own, sized to
// them (whole, so they repeat): a shared page holds what is small enough to batch, and a
// body or a clip frame does not stretch it to a thousand rows of 4096 pixels.
constexpr int own_page_limit = 512;
// Frames over this are full-size images: the idle ones give their textures back.
constexpr int large_limit = 1024;
// A shared page grows in steps of this many rows (and by at least half its height), so it
// stays close to what it holds without being copied for every sprite added.
constexpr int page_rows_step = 16;
constexpr int first_added_index = 1000;
constexpr int max_sprite_size = 16384;
// What a list may make the game hold, by the product of its numbers: the pixels of one
// sprite (all its frames; 256 MiB of RGBA) and of the whole list. Each side within its range
// can still multiply out to terabytes. An image file of more pixels than a sprite may hold
// is refused before it is decoded.
constexpr std::int64_t max_sprite_pixels = std::int64_t{1} << 26;
constexpr std::int64_t max_list_pixels = std::int64_t{1} << 29;
// A checker (the picture of a sprite whose image cannot be had) is at most this many pixels
// a side, one cell for every frame, stretched to the listed size.
constexpr int checker_cell = 64;

struct Page {
  GLuint texture = 0;
  int width = texture_page_size, height = 0;  // allocated texture height (grows)
  int used_height = 0;
  stbrp_context context{};
  std::vector<stbrp_node> nodes;
  bool own = false;     // holds one large frame, sized to it
  bool vacant = false;  // an own page whose texture was given back; its slot is used again
};

struct Frame {
  int page = -1;
  // The image's rectangle in the page (without the border). A trimmed frame keeps only the
  // part with pixels: its rectangle starts left of and above the page, and reaches past it.
  int x = 0, y = 0, w = 0, h = 0;
  Content content;
};

// An image file decoded to RGBA, or why it could not be; with where each frame has pixels,
// when that was found alongside the decoding.
// A part of a frame, in its pixels.
struct Trim {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Decoded {
  std::unique_ptr<std::uint8_t, void (*)(void*)> data{nullptr, std::free};
  int w = 0, h = 0;
  std::string failure;
  std::vector<Content> content;  // one per frame, or empty
  // Set when the decoder kept only the part of a large single frame that has pixels: `data`
  // then holds that part alone, `w` and `h` still the image's size.
  bool trimmed = false;
  Trim trim;
};

Decoded decode_file(const std::string& file) {
  Decoded d;
  auto bytes = read_file_checked(file, max_image_file_bytes, d.failure);
  if (!bytes) return d;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes->data());
  auto failure = [] { return std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown error"); };
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(p, static_cast<int>(bytes->size()), &w, &h, &n)) {
    d.failure = failure();
    return d;
  }
  if (std::int64_t{w} * h > max_sprite_pixels) {
    d.failure = "the image is " + std::to_string(w) + " x " + std::to_string(h) + ", more than the " +
                std::to_string(max_sprite_pixels) + " pixels a sprite may hold";
    return d;
  }
  if (RgbaImage plain; png_decode_plain(p, bytes->size(), plain)) {
    d.data = std::move(plain.pixels);
    d.w = plain.w;
    d.h = plain.h;
    return d;
  }
  d.data = {stbi_load_from_memory(p, static_cast<int>(bytes->size()), &d.w, &d.h, &n, 4), stbi_image_free};
  if (!d.data) d.failure = failure();
  return d;
}

struct Sprite {
  std::string name;
  int width = 0, height = 0, frames = 1, xorig = 0, yorig = 0;
  BBox bbox{};
  double speed = 0;
  SpeedUnit unit = SpeedUnit::FramesPerSecond;
  std::string file;    // empty for added sprites
  std::string origin;  // the list and line it came from, for messages
  bool loaded = false;
  std::vector<Frame> frame;
  // Copies of shared-page frames on textures of their own, made for repeated draws.
  std::vector<GLuint> repeat_copy;
  std::vector<std::uint8_t> pending;  // pixels of an added sprite made before GL was there
  int cell_w = 0, cell_h = 0;         // pixel size of one frame in the pending image
  std::uint64_t last_used = 0;        // the frame in which it was last drawn or loaded
  std::future<Decoded> decoding;      // a background decode started by sprite_prefetch
  std::uint64_t prefetched = 0;       // the frame in which it was started
};

std::unordered_map<int, Sprite> sprites;
std::unordered_map<std::string, int> by_name;
std::vector<std::unique_ptr<Page>> pages;
int next_added = first_added_index;
std::uint64_t frame_clock = 1;

// A large sprite from a file that has not been drawn for this many frames gives its texture
// back (when another large one is loaded, and every so many frames), and is read again when
// next drawn: a story that moves through many full-size backgrounds keeps only those it shows.
constexpr std::uint64_t idle_frames = 300;
// Background decodes at once, and the frames their pixels wait to be drawn before they are
// let go: a room's first images, without holding a chapter's worth.
constexpr std::size_t max_prefetching = 8;
constexpr std::uint64_t prefetch_frames = 30;
std::vector<int> prefetching;  // sprites with a decode started ahead

Sprite* find(int s) {
  auto it = sprites.find(s);
  return it == sprites.end() ? nullptr : &it->second;
}

bool is_large(int w, int h) {
  return w + 2 > large_limit || h + 2 > large_limit;
}
bool goes_on_own_page(int w, int h) {
  return w + 2 > own_page_limit || h + 2 > own_page_limit;
}

// Textures that hold a trimmed frame: drawn with a transparent border outside their pixels.
std::vector<char> trimmed_ids;
void mark_trimmed(GLuint id, bool on) {
  if (id >= trimmed_ids.size()) {
    if (!on) return;
    trimmed_ids.resize(id + 1, 0);
  }
  trimmed_ids[id] = on;
}
void delete_page_texture(Page& p) {
  if (!p.texture) return;
  detail::gl_direct();
  mark_trimmed(p.texture, false);
  glDeleteTextures(1, &p.texture);
  p.texture = 0;
}

// The part of a large frame that holds pixels, with a pixel of margin so that filtered
// samples at its edge read what they always read; or the whole frame when trimming would
// not save at least a third of it.
Trim trim_of(const Content& c, int cw, int ch, int width, int height) {
  Trim whole{0, 0, cw, ch};
  if (!c.known || c.opaque || cw != width || ch != height || c.right <= c.left || c.bottom <= c.top) return whole;
  int x0 = std::max(0, c.left - 1), y0 = std::max(0, c.top - 1);
  int x1 = std::min(cw, c.right + 1), y1 = std::min(ch, c.bottom + 1);
  long long kept = static_cast<long long>(x1 - x0) * (y1 - y0), all = static_cast<long long>(cw) * ch;
  if (kept * 3 > all * 2) return whole;
  return {x0, y0, x1 - x0, y1 - y0};
}

// Copies the w x h pixels at (x, y) of one texture to (0, 0) of another.
void copy_pixels(GLuint from, int x, int y, int w, int h, GLuint to) {
  GLuint fbos[2];
  detail::gl_direct();
  glGenFramebuffers(2, fbos);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, to, 0);
  glBlitFramebuffer(x, y, x + w, y + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glDeleteFramebuffers(2, fbos);
  invalidate_bindings();
}

bool can_clear_textures() {
  return epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_clear_texture");
}

// Grows a shared page's texture to hold `needed` rows, keeping what it holds.
void page_grow(Page& p, int needed) {
  if (needed <= p.height) return;
  int h = std::max(needed, p.height + p.height / 2);
  h = std::min((h + page_rows_step - 1) / page_rows_step * page_rows_step, texture_page_size);
  GLuint t = 0;
  detail::gl_direct();
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // New rows start transparent. A texture clear writes them in place, without a buffer of
  // zeros to read; else the zeros come from calloc, which maps large blocks fresh from the
  // system without writing them. Clearing the page as a framebuffer instead would make the
  // uploads that follow wait for every draw queued before it.
  const int fresh = h - p.height;
  if (can_clear_textures()) {
    glClearTexSubImage(t, 0, 0, p.height, 0, p.width, fresh, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  } else {
    std::unique_ptr<void, void (*)(void*)> zero(
        std::calloc(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(fresh), 4), std::free);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, p.height, p.width, fresh, GL_RGBA, GL_UNSIGNED_BYTE, zero.get());
  }
  if (p.texture && p.height > 0) copy_pixels(p.texture, 0, 0, p.width, p.height, t);
  if (p.texture) {
    detail::gl_direct();
    glDeleteTextures(1, &p.texture);
  }
  p.texture = t;
  p.height = h;
}

Page& new_shared_page() {
  auto p = std::make_unique<Page>();
  p->nodes.resize(static_cast<std::size_t>(texture_page_size));
  stbrp_init_target(&p->context, texture_page_size, texture_page_size, p->nodes.data(),
                    static_cast<int>(p->nodes.size()));
  pages.push_back(std::move(p));
  return *pages.back();
}

// One frame cell from the strip, with a one-pixel border copied from its edges so that
// filtering never reaches a neighbour on the page.
void padded_cell(const std::uint8_t* strip, int strip_w, int cx, int cw, int ch,
                 std::vector<std::uint8_t>& out) {
  const std::size_t pw = static_cast<std::size_t>(cw) + 2, row = static_cast<std::size_t>(cw) * 4;
  out.resize(pw * (static_cast<std::size_t>(ch) + 2) * 4);
  for (int y = 0; y < ch + 2; ++y) {
    const std::uint8_t* s =
        strip + (static_cast<std::size_t>(std::clamp(y - 1, 0, ch - 1)) * static_cast<std::size_t>(strip_w) +
                 static_cast<std::size_t>(cx)) *
                    4;
    std::uint8_t* d = out.data() + static_cast<std::size_t>(y) * pw * 4;
    std::copy(s, s + 4, d);
    std::copy(s, s + row, d + 4);
    std::copy(s + row - 4, s + row, d + 4 + row);
  }
}

void upload(GLuint texture, int x, int y, int w, int h, const std::uint8_t* px, int row_length) {
  detail::gl_direct();
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Where a cell has pixels that are not fully transparent, and whether all of them are
// opaque, in the sprite's listed size (a cell of another size is stretched to it).
Content content_of(const std::uint8_t* strip, int strip_w, int cx, int cw, int ch, int width, int height) {
  int left = cw, right = -1, top = ch, bottom = -1;
  bool opaque = true;
  for (int y = 0; y < ch; ++y) {
    const std::uint8_t* row =
        strip + (static_cast<std::size_t>(y) * static_cast<std::size_t>(strip_w) + static_cast<std::size_t>(cx)) *
                    4 +
        3;
    int first = -1, last = -1;
    for (int x = 0; x < cw; ++x) {
      std::uint8_t a = row[static_cast<std::size_t>(x) * 4];
      if (a != 255) opaque = false;
      if (a == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  Content c;
  c.known = true;
  c.opaque = opaque;
  if (right < 0) return c;  // nothing to show
  // Outward to whole pixels of the listed size.
  c.left = left * width / cw;
  c.right = ((right + 1) * width + cw - 1) / cw;
  c.top = top * height / ch;
  c.bottom = ((bottom + 1) * height + ch - 1) / ch;
  return c;
}

// Decodes an image in the background and finds, still there, where each of its frames has
// pixels: the main thread that packs it is then left with the upload.
Decoded decode_and_scan(const std::string& file, int frames, int width, int height) {
  Decoded d = decode_file(file);
  if (!d.data || d.w != width * frames || d.h != height) return d;  // packed another way
  d.content.reserve(static_cast<std::size_t>(frames));
  for (int f = 0; f < frames; ++f)
    d.content.push_back(content_of(d.data.get(), d.w, f * width, width, height, width, height));
  // A large image with a small part of pixels (a full-screen panel) waits to be drawn as that
  // part alone, so the whole image is not held until then.
  if (frames != 1 || !goes_on_own_page(width, height)) return d;
  const Trim t = trim_of(d.content[0], width, height, width, height);
  if (t.w == width && t.h == height) return d;
  auto* part = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4));
  if (!part) return d;
  for (int y = 0; y < t.h; ++y)
    std::memcpy(part + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.w) * 4,
                d.data.get() + (static_cast<std::size_t>(t.y + y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(t.x)) * 4,
                static_cast<std::size_t>(t.w) * 4);
  d.data.reset(part);
  d.trimmed = true;
  d.trim = t;
  return d;
}

// Puts the frames of a strip (frames cells of cw x ch) on texture pages; `known` holds each
// frame's content when it was found before, or is empty; `made` the textures of frames on
// pages of their own made ahead in the listed size (used where that is the size, taken).
// `pre`: the strip is that part alone of a single large frame, trimmed by the decoder.
void pack(Sprite& s, const std::uint8_t* strip, int cw, int ch, const std::vector<Content>& known = {},
          std::vector<GLuint>* made = nullptr, const Trim* pre = nullptr) {
  flush();  // pending vertices may use a page that is about to be replaced
  int strip_w = cw * s.frames;
  s.frame.assign(static_cast<std::size_t>(s.frames), Frame{});
  auto content = [&](int f) {
    return known.size() == static_cast<std::size_t>(s.frames)
               ? known[static_cast<std::size_t>(f)]
               : content_of(strip, strip_w, f * cw, cw, ch, s.width, s.height);
  };
  if (goes_on_own_page(cw, ch)) {
    for (int f = 0; f < s.frames; ++f) {
      auto p = std::make_unique<Page>();
      p->own = true;
      std::size_t slot = pages.size();
      for (std::size_t k = 0; k < pages.size(); ++k)
        if (pages[k]->vacant) {
          slot = k;
          break;
        }
      const Content c = content(f);
      const Trim t = pre ? *pre : trim_of(c, cw, ch, s.width, s.height);
      const bool trimmed = t.w != cw || t.h != ch;
      p->width = t.w;
      p->height = p->used_height = t.h;
      auto f_index = static_cast<std::size_t>(f);
      if (!trimmed && made && f_index < made->size() && cw == s.width && ch == s.height) {
        p->texture = std::exchange((*made)[f_index], 0);
      } else {
        detail::gl_direct();
        glGenTextures(1, &p->texture);
        glBindTexture(GL_TEXTURE_2D, p->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      }
      mark_trimmed(p->texture, trimmed);
      const std::size_t at = pre ? 0
                                 : static_cast<std::size_t>(t.y) * static_cast<std::size_t>(strip_w) +
                                       static_cast<std::size_t>(f) * static_cast<std::size_t>(cw) +
                                       static_cast<std::size_t>(t.x);
      upload(p->texture, 0, 0, t.w, t.h, strip + at * 4, pre ? t.w : strip_w);
      s.frame[static_cast<std::size_t>(f)] = Frame{static_cast<int>(slot), -t.x, -t.y, cw, ch, c};
      if (slot < pages.size())
        pages[slot] = std::move(p);
      else
        pages.push_back(std::move(p));
    }
    return;
  }
  std::vector<stbrp_rect> rects(static_cast<std::size_t>(s.frames));
  for (int f = 0; f < s.frames; ++f)
    rects[static_cast<std::size_t>(f)] = stbrp_rect{f, cw + 2, ch + 2, 0, 0, 0};
  std::vector<std::uint8_t> cell;  // one buffer for every frame: they are all of one size
  // Try the existing shared pages, then new ones, until every frame has a place.
  std::size_t page_index = 0;
  while (true) {
    std::vector<stbrp_rect> todo;
    for (auto& r : rects)
      if (!r.was_packed) todo.push_back(r);
    if (todo.empty()) break;
    while (page_index < pages.size() && pages[page_index]->own) ++page_index;
    if (page_index >= pages.size()) new_shared_page();
    Page& p = *pages[page_index];
    stbrp_pack_rects(&p.context, todo.data(), static_cast<int>(todo.size()));
    for (auto& r : todo)
      if (r.was_packed) p.used_height = std::max(p.used_height, r.y + r.h);
    page_grow(p, p.used_height);
    for (auto& r : todo) {
      if (!r.was_packed) continue;
      rects[static_cast<std::size_t>(r.id)] = r;
      padded_cell(strip, strip_w, r.id * cw, cw, ch, cell);
      upload(p.texture, r.x, r.y, cw + 2, ch + 2, cell.data(), 0);
      s.frame[static_cast<std::size_t>(r.id)] =
          Frame{static_cast<int>(page_index), r.x + 1, r.y + 1, cw, ch, content(r.id)};
    }
    ++page_index;
  }
}

std::vector<std::uint8_t> checker_cell_pixels(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool on = ((x / 16) + (y / 16)) % 2 == 0;
      std::uint8_t* d =
          px.data() +
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
      d[0] = on ? 255 : 0;
      d[1] = 0;
      d[2] = on ? 255 : 0;
      d[3] = 255;
    }
  return px;
}

// "list:line: " of a sprite from a list, for its messages.
std::string where(const Sprite& s) {
  return s.origin.empty() ? std::string() : s.origin + ": ";
}

// Every frame shows the one small checker cell, stretched to the listed size.
void pack_checker(Sprite& s) {
  const int cw = std::min(s.width, checker_cell), ch = std::min(s.height, checker_cell);
  std::vector<std::uint8_t> px = checker_cell_pixels(cw, ch);
  const int frames = s.frames;
  s.frames = 1;
  pack(s, px.data(), cw, ch);
  s.frames = frames;
  s.frame.resize(static_cast<std::size_t>(frames), s.frame.front());
}

bool on_own_pages(const Sprite& s) {
  return !s.frame.empty() && std::all_of(s.frame.begin(), s.frame.end(), [](const Frame& f) {
    return f.page >= 0 && pages[static_cast<std::size_t>(f.page)]->own;
  });
}

// Large sprites from files not drawn in the last two frames may keep their textures up to
// this many bytes in all, the most lately drawn first (a picture the story comes back to
// soon, as after a cross-fade or a flashback); past it, or once idle for a while, they give
// them back.
constexpr std::size_t idle_large_budget = 16u << 20;

bool releasable(int index, const Sprite& s, int keep) {
  return index != keep && s.loaded && !s.file.empty() && s.last_used + 2 <= frame_clock &&
         is_large(s.width, s.height) && on_own_pages(s);
}
std::size_t texture_bytes(const Sprite& s) {
  std::size_t n = 0;
  for (const Frame& f : s.frame) {
    const Page& p = *pages[static_cast<std::size_t>(f.page)];
    if (p.texture) n += static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
  }
  return n;
}
void release_textures(Sprite& s) {
  flush();
  for (const Frame& f : s.frame) {
    Page& p = *pages[static_cast<std::size_t>(f.page)];
    delete_page_texture(p);
    p.vacant = true;
  }
  s.frame.clear();
  s.loaded = false;
}

void release_idle_large(int keep) {
  std::vector<std::pair<std::uint64_t, Sprite*>> idle;
  for (auto& [index, s] : sprites) {
    if (!releasable(index, s, keep)) continue;
    if (s.last_used + idle_frames <= frame_clock)
      release_textures(s);
    else
      idle.emplace_back(s.last_used, &s);
  }
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::size_t kept = 0;
  for (auto& [used, s] : idle) {
    kept += texture_bytes(*s);
    if (kept > idle_large_budget) release_textures(*s);
  }
}

bool decoded_ahead(const Sprite& s) {
  return s.decoding.valid() && s.decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void load(int index, Sprite& s);

// While the image wanted is still decoding, packs the others decoded ahead as they become
// ready: they are to be drawn soon, and their uploads fill the wait instead of following it.
void pack_ready_while_decoding(int wanted, const Sprite& s) {
  while (s.decoding.valid() && !decoded_ahead(s)) {
    bool waiting = false;
    auto ready = std::find_if(prefetching.begin(), prefetching.end(), [&](int i) {
      const Sprite* p = find(i);
      if (i == wanted || !p || p->loaded || !p->decoding.valid()) return false;
      if (decoded_ahead(*p)) return true;
      waiting = true;
      return false;
    });
    if (ready != prefetching.end())
      load(*ready, *find(*ready));
    else if (waiting)
      s.decoding.wait_for(std::chrono::microseconds(500));
    else
      return;  // nothing else to do: the wanted one is waited for
  }
}

// Storage for the frames of a sprite that goes on pages of its own, in its listed size, made
// while its image is still decoding: once decoded, its pixels only have to be uploaded.
std::vector<GLuint> own_textures_ahead(const Sprite& s) {
  std::vector<GLuint> made;
  if (!s.decoding.valid() || decoded_ahead(s) || !goes_on_own_page(s.width, s.height)) return made;
  flush();
  made.resize(static_cast<std::size_t>(s.frames));
  detail::gl_direct();
  glGenTextures(s.frames, made.data());
  for (GLuint t : made) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  return made;
}

void load(int index, Sprite& s) {
  s.last_used = frame_clock;
  if (s.loaded || !gl()) return;
  if (is_large(s.width, s.height)) release_idle_large(index);
  std::vector<GLuint> made = own_textures_ahead(s);
  pack_ready_while_decoding(index, s);
  s.loaded = true;
  // An image of another size than listed, or none, leaves them unused.
  struct Unused {
    std::vector<GLuint>& t;
    ~Unused() {
      for (GLuint id : t)
        if (id) {
          detail::gl_direct();
          glDeleteTextures(1, &id);
        }
    }
  } unused{made};
  if (!s.pending.empty()) {
    pack(s, s.pending.data(), s.cell_w, s.cell_h);
    s.pending.clear();
    s.pending.shrink_to_fit();
    return;
  }
  Decoded d;
  if (s.decoding.valid())
    d = s.decoding.get();
  else if (!s.file.empty())
    d = decode_file(s.file);
  int w = d.w, h = d.h;
  const std::uint8_t* data = d.data.get();
  int strip_w = s.width * s.frames;
  if (!data) {
    log_error_once(where(s) + "sprite " + std::to_string(index) + " (" + s.name + "): cannot read " + s.file +
                   (s.file.empty() ? "" : ": " + d.failure) + "; drawing a checker instead");
    pack_checker(s);
    return;
  }
  int cw = w / s.frames, ch = h;
  if (w != strip_w || h != s.height) {
    log_error_once(where(s) + "sprite " + s.name + ": image " + s.file + " is " + std::to_string(w) + " x " +
                   std::to_string(h) +
                   ", the list says " + std::to_string(s.frames) + " frames of " + std::to_string(s.width) +
                   " x " + std::to_string(s.height) + "; the image is stretched to the listed size");
  }
  if (cw < 1 || ch < 1) {
    pack_checker(s);
    return;
  }
  pack(s, data, cw, ch, d.content, &made, d.trimmed ? &d.trim : nullptr);
}

// Waits for a decode started ahead and drops its pixels.
void drop_prefetch(Sprite& s) {
  if (s.decoding.valid()) s.decoding.get();
}

BBox parse_bbox(const std::string& text, int w, int h) {
  BBox whole{0, 0, w - 1, h - 1};
  if (text.empty()) return whole;
  int v[4];
  int count = 0;
  std::size_t pos = 0;
  while (count < 4 && pos <= text.size()) {
    std::size_t comma = text.find(',', pos);
    std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    long n = std::strtol(part.c_str(), &end, 10);
    if (end == part.c_str()) return whole;
    v[count++] = static_cast<int>(n);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  if (count != 4) return whole;
  return BBox{v[0], v[1], v[2], v[3]};
}

void free_repeat_copies(Sprite& s) {
  for (GLuint t : s.repeat_copy)
    if (t && gl()) {
      detail::gl_direct();
      glDeleteTextures(1, &t);
    }
  s.repeat_copy.clear();
}

}  // namespace

void sprites_frame_begin() {
  ++frame_clock;
  // Once a second too, so a picture left behind does not wait for the next one to go.
  if (frame_clock % 60 == 0) release_idle_large(-1);
  // Forgets decodes that were used, and lets go of those not drawn for a long time.
  std::erase_if(prefetching, [](int index) {
    Sprite* s = find(index);
    if (!s || !s->decoding.valid()) return true;
    if (s->prefetched + prefetch_frames > frame_clock) return false;
    drop_prefetch(*s);
    return true;
  });
}

void sprites_gl_shutdown() {
  for (auto& [i, s] : sprites) drop_prefetch(s);
  prefetching.clear();
  for (auto& p : pages)
    if (gl()) delete_page_texture(*p);
  pages.clear();
  for (auto& [i, s] : sprites) {
    s.loaded = false;
    s.frame.clear();
    free_repeat_copies(s);
  }
}

// Texture of a frame with the sprite loaded; invalid for an unknown sprite.
Texture sprite_frame_texture(int sprite, double frame) {
  Texture t;
  Sprite* s = find(sprite);
  if (!s) return t;
  t.width = s->width;
  t.height = s->height;
  if (!gl()) return t;
  load(sprite, *s);
  int f = sprite_frame_index(sprite, frame);
  if (f >= static_cast<int>(s->frame.size())) return t;
  const Frame& fr = s->frame[static_cast<std::size_t>(f)];
  if (fr.page < 0) return t;
  const Page& p = *pages[static_cast<std::size_t>(fr.page)];
  t.id = p.texture;
  t.texture_width = p.width;
  t.texture_height = p.height;
  t.u0 = static_cast<float>(fr.x) / static_cast<float>(p.width);
  t.v0 = static_cast<float>(fr.y) / static_cast<float>(p.height);
  t.u1 = static_cast<float>(fr.x + fr.w) / static_cast<float>(p.width);
  t.v1 = static_cast<float>(fr.y + fr.h) / static_cast<float>(p.height);
  t.whole = p.own && fr.x == 0 && fr.y == 0 && fr.w == p.width && fr.h == p.height;
  t.content = fr.content;
  return t;
}

bool texture_is_trimmed(GLuint id) {
  return id < trimmed_ids.size() && trimmed_ids[id];
}

Texture sprite_frame_repeat_texture(int sprite, double frame) {
  Texture t = sprite_frame_texture(sprite, frame);
  Sprite* s = find(sprite);
  // A trimmed frame repeats by a quad per repetition, transparent outside its pixels.
  if (!s || t.whole || t.id == 0 || texture_is_trimmed(t.id)) return t;
  std::size_t f = static_cast<std::size_t>(sprite_frame_index(sprite, frame));
  if (s->repeat_copy.size() < s->frame.size()) s->repeat_copy.resize(s->frame.size(), 0);
  GLuint& copy = s->repeat_copy[f];
  if (!copy) {
    flush();
    const Frame& fr = s->frame[f];
    detail::gl_direct();
    glGenTextures(1, &copy);
    glBindTexture(GL_TEXTURE_2D, copy);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fr.w, fr.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    copy_pixels(t.id, fr.x, fr.y, fr.w, fr.h, copy);
  }
  return whole_texture(copy, t.width, t.height);
}

}  // namespace detail

using detail::find;

bool sprites_load_list(const std::string& path) {
  sprites_clear();
  auto rows = read_asset_list(path);
  if (!rows) return false;
  std::string folder = std::filesystem::path(path).parent_path().string();
  std::vector<std::pair<const AssetRow*, detail::Sprite>> unnumbered;
  int max_index = -1;
  std::int64_t list_pixels = 0;
  for (const AssetRow& row : *rows) {
    detail::Sprite s;
    s.name = row.get("name");
    auto width = row.integer("width", 0, 0, detail::max_sprite_size);
    auto height = row.integer("height", 0, 0, detail::max_sprite_size);
    auto frames = row.integer("frames", 1, 0, detail::max_sprite_size);
    auto xorig = row.integer("xorig", 0, -detail::max_sprite_size, detail::max_sprite_size);
    auto yorig = row.integer("yorig", 0, -detail::max_sprite_size, detail::max_sprite_size);
    auto index = row.integer("index", -1, -1, asset_index_limit - 1);
    if (!width || !height || !frames || !xorig || !yorig || !index) continue;
    s.width = *width;
    s.height = *height;
    s.frames = std::max(1, *frames);
    s.xorig = *xorig;
    s.yorig = *yorig;
    s.speed = row.number("speed", 0);
    if (!std::isfinite(s.speed)) {
      log_error(path + ":" + std::to_string(row.line) + ": speed '" + row.get("speed") +
                "' is not finite; line skipped");
      continue;
    }
    s.unit = row.get("speed_unit") == "frame" ? SpeedUnit::FramesPerGameFrame : SpeedUnit::FramesPerSecond;
    if (s.name.empty() || s.width < 1 || s.height < 1) {
      log_error(path + ":" + std::to_string(row.line) + ": sprite without a name or a size, skipped");
      continue;
    }
    if (detail::by_name.count(s.name)) {
      log_error(path + ":" + std::to_string(row.line) + ": sprite name " + s.name + " used twice, skipped");
      continue;
    }
    const std::int64_t pixels = std::int64_t{s.width} * s.height * s.frames;
    if (pixels > detail::max_sprite_pixels) {
      log_error(path + ":" + std::to_string(row.line) + ": " + std::to_string(s.frames) + " frames of " +
                std::to_string(s.width) + " x " + std::to_string(s.height) + " are " + std::to_string(pixels) +
                " pixels, more than the " + std::to_string(detail::max_sprite_pixels) +
                " a sprite may have; line skipped");
      continue;
    }
    if (list_pixels + pixels > detail::max_list_pixels) {
      log_error(path + ":" + std::to_string(row.line) + ": sprite " + s.name + " would take the list past the " +
                std::to_string(detail::max_list_pixels) + " pixels its sprites may have together; line skipped");
      continue;
    }
    s.bbox = detail::parse_bbox(row.get("bbox"), s.width, s.height);
    s.file = folder + "/sprites/" + s.name + ".png";
    s.origin = path + ":" + std::to_string(row.line);
    if (*index < 0) {
      list_pixels += pixels;
      unnumbered.emplace_back(&row, std::move(s));
      continue;
    }
    int i = *index;
    if (detail::sprites.count(i)) {
      log_error(path + ":" + std::to_string(row.line) + ": sprite index " + std::to_string(i) +
                " used twice, skipped");
      continue;
    }
    max_index = std::max(max_index, i);
    list_pixels += pixels;
    detail::by_name[s.name] = i;
    detail::sprites.emplace(i, std::move(s));
  }
  int next = std::max(detail::first_added_index, max_index + 1);
  for (auto& [row, s] : unnumbered) {
    detail::by_name[s.name] = next;
    detail::sprites.emplace(next++, std::move(s));
  }
  detail::next_added = next;
  return true;
}

void sprites_clear() {
  detail::sprites_gl_shutdown();
  detail::sprites.clear();
  detail::by_name.clear();
  detail::next_added = detail::first_added_index;
}

bool sprite_exists(int sprite) {
  return find(sprite) != nullptr;
}
int sprite_get_number(int sprite) {
  auto* s = find(sprite);
  return s ? s->frames : 0;
}
int sprite_get_width(int sprite) {
  auto* s = find(sprite);
  return s ? s->width : 0;
}
int sprite_get_height(int sprite) {
  auto* s = find(sprite);
  return s ? s->height : 0;
}
int sprite_get_xoffset(int sprite) {
  auto* s = find(sprite);
  return s ? s->xorig : 0;
}
int sprite_get_yoffset(int sprite) {
  auto* s = find(sprite);
  return s ? s->yorig : 0;
}
BBox sprite_get_bbox(int sprite) {
  auto* s = find(sprite);
  return s ? s->bbox : BBox{};
}
double sprite_get_speed(int sprite) {
  auto* s = find(sprite);
  return s ? s->speed : 0;
}
SpeedUnit sprite_get_speed_type(int sprite) {
  auto* s = find(sprite);
  return s ? s->unit : SpeedUnit::FramesPerSecond;
}
const std::string& sprite_get_name(int sprite) {
  static const std::string none;
  auto* s = find(sprite);
  return s ? s->name : none;
}
int sprite_find(std::string_view name) {
  auto it = detail::by_name.find(std::string(name));
  return it == detail::by_name.end() ? -1 : it->second;
}

int sprite_frame_index(int sprite, double frame) {
  auto* s = find(sprite);
  if (!s || !std::isfinite(frame)) return 0;
  double f = std::floor(frame);
  double n = s->frames;
  double m = std::fmod(f, n);
  if (m < 0) m += n;
  return static_cast<int>(m);
}

Texture sprite_get_texture(int sprite, double frame) {
  return detail::sprite_frame_texture(sprite, frame);
}

int sprite_get_texture_page_width(int sprite, double frame) {
  auto* s = find(sprite);
  if (!s) return 0;
  if (!detail::gl()) {
    return detail::goes_on_own_page(s->width, s->height) ? s->width : texture_page_size;
  }
  return sprite_get_texture(sprite, frame).texture_width;
}

void sprite_prefetch(int sprite) {
  auto* s = find(sprite);
  if (!s || !detail::gl() || s->loaded || s->file.empty() || s->decoding.valid() ||
      detail::prefetching.size() >= detail::max_prefetching)
    return;
  // Reserved to its bound once, so that later prefetches allocate nothing for the list.
  detail::prefetching.reserve(detail::max_prefetching);
  try {
    s->decoding = std::async(std::launch::async, detail::decode_and_scan, s->file, s->frames, s->width, s->height);
  } catch (const std::system_error&) {
    return;  // no thread to spare: the first draw decodes it
  }
  s->prefetched = detail::frame_clock;
  detail::prefetching.push_back(sprite);
}

bool sprite_is_loaded(int sprite) {
  auto* s = find(sprite);
  return s && s->loaded;
}

int sprite_add_from_pixels(const std::uint8_t* rgba, int width, int height, int frames, int xorig, int yorig,
                           std::string_view name) {
  if (!rgba || width < 1 || height < 1 || frames < 1 || width > detail::max_sprite_size ||
      height > detail::max_sprite_size || static_cast<long long>(width) * frames > 65536) {
    log_error("sprite_add_from_pixels: bad size");
    return -1;
  }
  int index = detail::next_added++;
  detail::Sprite s;
  s.name = name.empty() ? "__sprite" + std::to_string(index) : std::string(name);
  if (detail::by_name.count(s.name)) s.name += "__" + std::to_string(index);
  s.width = width;
  s.height = height;
  s.frames = frames;
  s.xorig = xorig;
  s.yorig = yorig;
  s.bbox = BBox{0, 0, width - 1, height - 1};
  s.cell_w = width;
  s.cell_h = height;
  s.pending.assign(rgba, rgba + static_cast<std::size_t>(width) * static_cast<std::size_t>(frames) *
                                    static_cast<std::size_t>(height) * 4);
  detail::by_name[s.name] = index;
  auto& stored = detail::sprites.emplace(index, std::move(s)).first->second;
  if (detail::gl()) detail::load(index, stored);
  return index;
}

void sprite_delete(int sprite) {
  auto* s = find(sprite);
  if (!s) return;
  // Page space is not reclaimed; own pages are freed.
  detail::flush();
  for (const auto& f : s->frame) {
    if (f.page < 0) continue;
    auto& p = detail::pages[static_cast<std::size_t>(f.page)];
    if (p->own) detail::delete_page_texture(*p);
  }
  detail::free_repeat_copies(*s);
  detail::by_name.erase(s->name);
  detail::sprites.erase(sprite);
}

std::size_t sprite_idle_large_bytes() {
  std::size_t n = 0;
  for (auto& [index, s] : detail::sprites)
    if (detail::releasable(index, s, -1)) n += detail::texture_bytes(s);
  return n;
}
std::size_t sprite_idle_large_budget() {
  return detail::idle_large_budget;
}

int sprite_texture_page_count() {
  return static_cast<int>(std::count_if(detail::pages.begin(), detail::pages.end(),
                                        [](const auto& p) { return p->texture != 0; }));
}

}  // namespace platform::gfx

// The sprite batcher: vertices collect while the GL state they need stays the same, and
// go out in one draw call when it changes. Also the global draw state.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gfx/device.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/internal.hpp"
#include "platform/gfx/shaders.hpp"
#include "platform/log.hpp"

namespace platform::gfx {
namespace detail {
namespace {

// program_build binds the three in_ names to attribute slots 0 to 2 and batch_init looks up the
// matrix by name, so a rename here must be made there too.
const char* default_vertex = R"(#version 330 core
in vec2 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord;
uniform mat4 orvik_WorldViewProjection;
out vec2 v_vTexcoord;
out vec4 v_vColour;
void main() {
  gl_Position = orvik_WorldViewProjection * vec4(in_Position, 0.0, 1.0);
  v_vTexcoord = in_TextureCoord;
  v_vColour = in_Colour;
}
)";

const char* default_fragment = R"(#version 330 core
in vec2 v_vTexcoord;
in vec4 v_vColour;
uniform sampler2D orvik_BaseTexture;
out vec4 out_Colour;
void main() {
  out_Colour = texture(orvik_BaseTexture, v_vTexcoord) * v_vColour;
}
)";

// What the draw_ setters change. batch_reserve copies the parts a draw depends on into its key, so
// a setter needs no flush and vertices already collected keep the state they were drawn with.
struct DrawState {
  int colour = c_white;
  double alpha = 1;
  int font = -1;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  BlendState blend{};
  // The last factors set by hand, kept while a preset is in use so that BlendMode::Custom can
  // bring them back.
  BlendState custom{BlendMode::Custom};
  bool blend_enable = true;
  bool filter = false;
  bool repeat = false;
};

// Vertices share a draw call only while this compares equal, so new GL state that draw_vertices
// sets must become a field here. The target is left out because set_target flushes instead.
struct BatchKey {
  GLuint texture = 0;
  GLenum mode = GL_TRIANGLES;
  GLuint program = 0;
  GLint matrix = -1;  // where the program takes the world-view-projection
  BlendState blend{};
  bool blend_enable = true;
  bool filter = false;
  bool repeat = false;  // effective: repeat on and a texture that is the whole image
  bool border = false;  // a trimmed image: transparent outside the texture
  bool operator==(const BatchKey&) const = default;
};

// bound_fbo and bound_vp mirror what was last bound, to skip repeated GL calls; their start values
// match no real binding and so force the first one.
struct Batcher {
  GLuint vao = 0, vbo = 0;
  GLuint program = 0;
  GLint program_matrix = -1;
  GLuint white = 0;
  GLuint samplers[6] = {};  // [filter * 2 + repeat], then [4 + filter] with a transparent border
  std::vector<BatchVertex> vertices;
  BatchKey key{};
  std::size_t vbo_capacity = 0;
  bool ready = false;
  Target target{};
  GLuint bound_fbo = ~0u;
  int bound_vp[4] = {-1, -1, -1, -1};
  GLuint custom_program = 0;
  GLint custom_matrix = -1;
} b;

DrawState state;
DrawStats stats_now, stats_last;

// The plain blending (source over) with the built-in shader.
bool plain_blending() {
  const BlendState& bl = state.blend;
  // Either source factor for alpha will do for the callers: at alpha 1 both give 1, and at alpha 0
  // both add 0 and leave the target's alpha.
  return state.blend_enable && b.custom_program == 0 && bl.src == BlendFactor::SrcAlpha &&
         bl.dst == BlendFactor::InvSrcAlpha &&
         (bl.src_alpha == BlendFactor::One || bl.src_alpha == BlendFactor::SrcAlpha) &&
         bl.dst_alpha == BlendFactor::InvSrcAlpha;
}

GLenum gl_factor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::SrcColour:
      return GL_SRC_COLOR;
    case BlendFactor::InvSrcColour:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColour:
      return GL_DST_COLOR;
    case BlendFactor::InvDestColour:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
  }
  return GL_ONE;
}

BlendState preset(BlendMode mode) {
  using F = BlendFactor;
  switch (mode) {
    case BlendMode::Normal:
      return {mode, F::SrcAlpha, F::InvSrcAlpha, F::One, F::InvSrcAlpha};
    case BlendMode::Add:
      return {mode, F::SrcAlpha, F::One, F::SrcAlpha, F::One};
    // The destination keeps its alpha: only its colour is taken away.
    case BlendMode::Subtract:
      // The colour becomes dst * (1 - src): a source channel of 0.25 leaves 0.75 of the target's,
      // and black changes nothing. Source alpha plays no part.
      return {mode, F::Zero, F::InvSrcColour, F::Zero, F::One};
    case BlendMode::Custom:
      return state.custom;
  }
  return {};
}

GLuint compile(GLenum kind, const char* source, std::string* log) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, text.data());
    if (log) *log += (kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + text;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool gl() {
  return b.ready;
}

// Both stages are compiled before either is checked, so log gets the errors of both. Returns 0 on
// failure with nothing left behind; on success the caller owns the program.
GLuint program_build(const char* vertex, const char* fragment, std::string* log) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, log);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, log);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Slots take effect only at link time, so they are bound before glLinkProgram. The fixed numbers
  // let one vertex array serve each program built here.
  glBindAttribLocation(p, 0, "in_Position");
  glBindAttribLocation(p, 1, "in_Colour");
  glBindAttribLocation(p, 2, "in_TextureCoord");
  glBindFragDataLocation(p, 0, "out_Colour");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string text(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p, len, nullptr, text.data());
    if (log) *log += "link: " + text;
    glDeleteProgram(p);
    return 0;
  }
  glUseProgram(p);
  GLint base = glGetUniformLocation(p, "orvik_BaseTexture");
  if (base >= 0) glUniform1i(base, 0);
  glUseProgram(0);
  return p;
}

bool batch_init() {
  std::string log;
  b = Batcher{};
  b.program = program_build(default_vertex, default_fragment, &log);
  if (!b.program) {
    log_error("drawing device: the default shader does not compile: " + log);
    return false;
  }
  b.program_matrix = glGetUniformLocation(b.program, "orvik_WorldViewProjection");
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                        reinterpret_cast<void*>(offsetof(BatchVertex, x)));
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                        reinterpret_cast<void*>(offsetof(BatchVertex, rgba)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                        reinterpret_cast<void*>(offsetof(BatchVertex, u)));
  glGenTextures(1, &b.white);
  glBindTexture(GL_TEXTURE_2D, b.white);
  const std::uint32_t white = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  glGenSamplers(6, b.samplers);
  const GLfloat transparent[4] = {0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    // For i = 3, bit 1 gives linear and bit 0 gives repeat. From 4 on, bit 0 is the filter
    // instead: i = 5 is linear with the border.
    GLint filter = (i < 4 ? (i & 2) : (i & 1)) ? GL_LINEAR : GL_NEAREST;
    GLint wrap = i >= 4 ? GL_CLAMP_TO_BORDER : (i & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(b.samplers[i], GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(b.samplers[i], GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(b.samplers[i], GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(b.samplers[i], GL_TEXTURE_WRAP_T, wrap);
    if (i >= 4) glSamplerParameterfv(b.samplers[i], GL_TEXTURE_BORDER_COLOR, transparent);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  b.vertices.reserve(65536);
  b.ready = true;
  return true;
}

// Needs the GL context to be still there. The fresh Batcher clears ready, so a second call returns
// at once.
void batch_shutdown() {
  if (!b.ready) return;
  b.vertices.clear();
  glDeleteSamplers(6, b.samplers);
  glDeleteTextures(1, &b.white);
  glDeleteBuffers(1, &b.vbo);
  glDeleteVertexArrays(1, &b.vao);
  glDeleteProgram(b.program);
  b = Batcher{};
}

GLuint white_texture() {
  return b.white;
}

// Needs no flush: vertices already collected carry their own program in the key, and the next
// batch_reserve sees the difference. A program of 0 goes back to the built-in one.
void set_custom_program(GLuint program, GLint matrix_location) {
  b.custom_program = program;
  b.custom_matrix = matrix_location;
}

GLuint current_program() {
  return b.custom_program ? b.custom_program : b.program;
}

Target target_for(GLuint fbo, int width, int height, int surface) {
  Target t;
  t.fbo = fbo;
  t.fb_width = width;
  t.fb_height = height;
  t.vp_w = width;
  t.vp_h = height;
  t.view_w = width;
  t.view_h = height;
  t.surface = surface;
  // x: 0..w -> -1..1; y: 0..h -> -1..1, so that pixel row 0 lands in texture row 0.
  Matrix4 m{};
  // In a target 640 wide, x = 160 gives 160 * 2 / 640 - 1 = -0.5, a quarter of the way across. An
  // empty size gives a scale of 0 instead of a division by zero.
  m[0] = width > 0 ? 2.0f / static_cast<float>(width) : 0.0f;
  m[5] = height > 0 ? 2.0f / static_cast<float>(height) : 0.0f;
  m[10] = 1;
  m[12] = -1;
  m[13] = -1;
  m[15] = 1;
  t.matrix = m;
  return t;
}

// The target is not part of BatchKey, so what has been collected must go out while the old target
// is still set.
void set_target(const Target& t) {
  flush();
  b.target = t;
}

// untouched lets draw_clear_alpha skip a clear to transparent black, so a write to the surface by
// another route has to be told here, or that clear would be skipped wrongly.
void target_surface_changed(int surface) {
  if (b.target.surface == surface) b.target.untouched = false;
}

const Target& current_target() {
  return b.target;
}

// Returns room for count vertices, which the caller fills before the next reserve or flush, as
// either may move or empty the storage. The draw state is read here, so it has to be set
// beforehand.
BatchVertex* batch_reserve(GLuint texture, bool whole_texture, GLenum mode, int count, bool opaque) {
  b.target.untouched = false;
  BatchKey key;
  key.texture = texture ? texture : b.white;
  key.mode = mode;
  key.program = current_program();
  key.matrix = b.custom_program ? b.custom_matrix : b.program_matrix;
  key.blend = state.blend;
  // Opaque pixels under the plain blending replace the target's: blending them only costs.
  key.blend_enable = state.blend_enable && !(opaque && plain_blending());
  key.filter = state.filter;
  // Repeat wraps the whole texture, so an image that fills only part of it would show its
  // neighbours.
  key.repeat = state.repeat && whole_texture;
  key.border = texture_is_trimmed(key.texture);
  if (!(key == b.key)) {
    if (!b.vertices.empty()) {
      ++stats_now.flushes_by_state;
      flush();
    }
    b.key = key;
  } else if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN || mode == GL_LINE_STRIP) {
    // Connected primitives cannot share a draw call with the previous ones.
    flush();
    b.key = key;
  }
  std::size_t at = b.vertices.size();
  b.vertices.resize(at + static_cast<std::size_t>(count));
  return b.vertices.data() + at;
}

namespace {

// One call of a frame's record: a batch (a range of the record's vertices) or a clear.
struct RecordedCall {
  Target target;
  BatchKey key;
  // Indexes rather than pointers, since rec.vertices can reallocate as the frame grows.
  std::uint32_t first = 0, count = 0;
  bool clear = false;
  float rgba[4] = {0, 0, 0, 0};
};

// A frame's draws are kept here instead of being sent at once, so that record_run can compare them
// with the last frame and redraw only what differs. record_begin, record_window_part and
// record_run go in that order; a draw that cannot be kept ends the recording through record_stop.
struct FrameRecord {
  bool on = false;
  // Stays true after record_stop, which lets record_window_part start recording again.
  bool in_frame = false;
  bool whole = false;  // nothing of the frame so far went out as it was drawn
  int app_surface = -1;
  std::vector<RecordedCall> calls;
  std::vector<BatchVertex> vertices;
  std::size_t window_from = 0;  // the first call of the window's part
  bool window_pending = false;  // the window's part of the last frame waits to be drawn
  bool have_last = false;  // a frame was sent whole from its record, and is kept to compare
  bool touched = true;  // GL work besides the record since the last frame was sent
  bool replaying = false;
} rec;

// The last frame sent whole from its record, to find what the next one changed.
std::vector<RecordedCall> prev_calls;
std::vector<BatchVertex> prev_vertices;
std::size_t prev_window_from = 0;

// A rectangle of a target's pixels (GL's window coordinates), right and bottom exclusive.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  // Grows to the box around both. An empty box takes r as it is, as otherwise its default corner
  // at 0,0 would be pulled in.
  void add(const PixelRect& r) {
    if (r.empty()) return;
    if (empty()) {
      *this = r;
      return;
    }
    x0 = std::min(x0, r.x0);
    y0 = std::min(y0, r.y0);
    x1 = std::max(x1, r.x1);
    y1 = std::max(y1, r.y1);
  }
};

// Where vertices land in their target's pixels, two pixels wider all round (filtering,
// rounding).
PixelRect pixels_of(const Target& t, const BatchVertex* v, std::size_t n) {
  PixelRect r;
  if (n == 0) return r;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  const Matrix4& m = t.matrix;
  for (std::size_t i = 0; i < n; ++i) {
    // The shader's transform, followed by GL's viewport step. In a target 320 wide, x = 10 gives
    // cx = -0.9375 and px = 10, so the rectangle starts at 8 after the margin.
    const float cx = m[0] * v[i].x + m[4] * v[i].y + m[12], cy = m[1] * v[i].x + m[5] * v[i].y + m[13];
    const float px = static_cast<float>(t.vp_x) + (cx + 1) * 0.5f * static_cast<float>(t.vp_w);
    const float py = static_cast<float>(t.vp_y) + (cy + 1) * 0.5f * static_cast<float>(t.vp_h);
    x0 = std::min(x0, px);
    y0 = std::min(y0, py);
    x1 = std::max(x1, px);
    y1 = std::max(y1, py);
  }
  // A non-finite or enormous extent counts as covering everything. A rectangle too large only
  // costs drawing time; one too small would leave stale pixels.
  if (!std::isfinite(x0 + y0 + x1 + y1) || x1 - x0 > 1e6f || y1 - y0 > 1e6f)
    return {-1000000, -1000000, 1000000, 1000000};
  return {static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
          static_cast<int>(std::ceil(x1)) + 2, static_cast<int>(std::ceil(y1)) + 2};
}

GLuint app_surface_texture() {
  const Fbo* f = rec.app_surface >= 0 ? surface_fbo(rec.app_surface) : nullptr;
  return f ? f->texture : 0;
}

bool same_target(const Target& a, const Target& b) {
  return a.fbo == b.fbo && a.window_frame == b.window_frame && a.vp_x == b.vp_x && a.vp_y == b.vp_y &&
         a.vp_w == b.vp_w && a.vp_h == b.vp_h && a.matrix == b.matrix;
}

// What this frame's record changed from the last one sent whole, as one rectangle of the
// application surface and one of the window's frame; false when it cannot be told (another
// number or order of calls, a changed clear), and the whole frame is drawn.
bool damage_of(PixelRect& app, PixelRect& window, GLuint app_texture) {
  const std::size_t n = rec.calls.size();
  if (n != prev_calls.size() || rec.window_from != prev_window_from) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const RecordedCall& c = rec.calls[i];
    const RecordedCall& p = prev_calls[i];
    if (c.clear != p.clear || !same_target(c.target, p.target)) return false;
    if (c.clear) {
      if (!std::equal(std::begin(c.rgba), std::end(c.rgba), std::begin(p.rgba))) return false;
      continue;
    }
    const BatchVertex* cv = rec.vertices.data() + c.first;
    const BatchVertex* pv = prev_vertices.data() + p.first;
    // Calls and vertices are compared, texture contents are not: new pixels in the same texture
    // look unchanged here and have to be reported through frame_damaged or gl_direct.
    if (c.key == p.key && c.count == p.count && std::memcmp(cv, pv, c.count * sizeof(BatchVertex)) == 0) continue;
    PixelRect& r = i < rec.window_from ? app : window;
    if (c.key == p.key && c.count == p.count && c.key.mode == GL_TRIANGLES && c.count % 3 == 0) {
      // A batch of the same draws: only the triangles that moved or changed.
      for (std::uint32_t k = 0; k < c.count; k += 3) {
        if (std::memcmp(cv + k, pv + k, 3 * sizeof(BatchVertex)) == 0) continue;
        // Both places count: the new one to draw the triangle, the old one to repaint what it
        // uncovered.
        r.add(pixels_of(c.target, cv + k, 3));
        r.add(pixels_of(p.target, pv + k, 3));
      }
      continue;
    }
    r.add(pixels_of(c.target, cv, c.count));
    r.add(pixels_of(p.target, pv, p.count));
  }
  if (app.empty()) return true;
  // The window's part draws the application surface: what changed there changes where it
  // is drawn. Its place follows from the quad's texture coordinates.
  if (rec.window_from == 0 || rec.calls[0].target.fb_width <= 0 || rec.calls[0].target.fb_height <= 0)
    return false;
  const Target& surface = rec.calls[0].target;  // the frame starts by clearing the surface
  for (std::size_t i = rec.window_from; i < n; ++i) {
    const RecordedCall& c = rec.calls[i];
    if (c.clear || c.key.texture != app_texture || c.count == 0) continue;
    const BatchVertex* v = rec.vertices.data() + c.first;
    float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f, x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::uint32_t k = 0; k < c.count; ++k) {
      u0 = std::min(u0, v[k].u);
      u1 = std::max(u1, v[k].u);
      v0 = std::min(v0, v[k].v);
      v1 = std::max(v1, v[k].v);
      x0 = std::min(x0, v[k].x);
      x1 = std::max(x1, v[k].x);
      y0 = std::min(y0, v[k].y);
      y1 = std::max(y1, v[k].y);
    }
    // Coordinates that are all equal would divide by zero in the mapping below, so the whole frame
    // is drawn.
    if (!(u1 > u0) || !(v1 > v0)) return false;
    // Turns a surface pixel into the quad's own coordinates by way of u and v. For a surface 320
    // wide drawn with u 0..1 at x 0..640, pixel 80 gives u = 0.25 and x = 160.
    auto at = [&](int px, int py) {
      const float u = static_cast<float>(px) / static_cast<float>(surface.fb_width);
      const float w = static_cast<float>(py) / static_cast<float>(surface.fb_height);
      return BatchVertex{x0 + (u - u0) / (u1 - u0) * (x1 - x0), y0 + (w - v0) / (v1 - v0) * (y1 - y0), 0, 0, 0};
    };
    const BatchVertex corners[2] = {at(app.x0, app.y0), at(app.x1, app.y1)};
    window.add(pixels_of(c.target, corners, 2));
  }
  return true;
}

// What the frame changed, found once when the frame is sent: `partial` when the frame can be
// drawn again in its two rectangles alone (both empty: it is the frame shown).
struct Damage {
  bool known = false, partial = false;
  PixelRect app, window;
};
Damage damage;

// The answer is kept until record_begin or record_stop resets it, so the first query has to come
// after the frame's last call. The rectangles count only when partial is true: damage_of may fill
// them in part before it gives up.
const Damage& frame_damage() {
  if (!damage.known) {
    damage.known = true;
    damage.partial = rec.whole && rec.have_last && !rec.touched &&
                     damage_of(damage.app, damage.window, app_surface_texture());
  }
  return damage;
}

// glClear obeys the scissor test too, so recorded clears stay within the rectangle. An empty one
// becomes 0 by 0 and lets nothing through; GL rejects negative sizes, hence the max.
void scissor(const PixelRect* r) {
  if (!r) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(r->x0, r->y0, std::max(0, r->x1 - r->x0), std::max(0, r->y1 - r->y0));
}


// Only the application surface and the window's frame are kept. The test for surface >= 0 keeps an
// id of -1 on both sides from counting as a match.
bool recordable(const Target& t) {
  return rec.on && !t.discard && (t.window_frame || (t.surface >= 0 && t.surface == rec.app_surface));
}

// The window's framebuffer is looked up at draw time, as a recorded target carries only a flag for
// it. Code that binds a framebuffer or viewport by another route must call invalidate_bindings, or
// the cached values here are wrong.
void bind_target_framebuffer(const Target& t) {
  GLuint fbo = t.window_frame ? window_frame_fbo() : t.fbo;
  if (b.bound_fbo != fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    b.bound_fbo = fbo;
  }
  if (b.bound_vp[0] != t.vp_x || b.bound_vp[1] != t.vp_y || b.bound_vp[2] != t.vp_w ||
      b.bound_vp[3] != t.vp_h) {
    glViewport(t.vp_x, t.vp_y, t.vp_w, t.vp_h);
    b.bound_vp[0] = t.vp_x;
    b.bound_vp[1] = t.vp_y;
    b.bound_vp[2] = t.vp_w;
    b.bound_vp[3] = t.vp_h;
  }
}

void draw_vertices(const Target& t, const BatchKey& k, const BatchVertex* v, std::size_t n) {
  bind_target_framebuffer(t);
  glUseProgram(k.program);
  if (k.matrix >= 0) glUniformMatrix4fv(k.matrix, 1, GL_FALSE, t.matrix.data());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, k.texture);
  glBindSampler(0, k.border ? b.samplers[4 + (k.filter ? 1 : 0)] : b.samplers[(k.filter ? 2 : 0) + (k.repeat ? 1 : 0)]);
  if (k.blend_enable) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(gl_factor(k.blend.src), gl_factor(k.blend.dst), gl_factor(k.blend.src_alpha),
                        gl_factor(k.blend.dst_alpha));
  } else {
    glDisable(GL_BLEND);
  }
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  // The store at least doubles when it grows: from 1000 bytes, a batch of 1200 makes it 2000 and
  // one of 3000 makes it 3000.
  std::size_t bytes = n * sizeof(BatchVertex);
  // A new store each time (orphaned), so the driver need not wait for the previous draw.
  if (bytes > b.vbo_capacity) b.vbo_capacity = std::max(bytes, b.vbo_capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vbo_capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v);
  glDrawArrays(k.mode, 0, static_cast<GLsizei>(n));
}

void clear_now(const Target& t, const float (&rgba)[4]) {
  bind_target_framebuffer(t);
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Sends calls [from, to); with rectangles given, each part draws only inside its own (the
// rest of the target holds what the last frame left there, which is what this one draws).
void run_calls(std::size_t from, std::size_t to, const PixelRect* app = nullptr,
               const PixelRect* window = nullptr) {
  // While this is set gl_direct returns at once; otherwise it could stop or rerun the very record
  // being played.
  rec.replaying = true;
  int part = -1;
  for (std::size_t i = from; i < to && i < rec.calls.size(); ++i) {
    const RecordedCall& c = rec.calls[i];
    const int now = i < rec.window_from ? 0 : 1;
    if (now != part) {
      part = now;
      scissor(part == 0 ? app : window);
    }
    if (c.clear)
      clear_now(c.target, c.rgba);
    else
      draw_vertices(c.target, c.key, rec.vertices.data() + c.first, c.count);
  }
  // Later draws outside the record must not stay clipped to the last rectangle.
  if (part != -1 && (app || window)) scissor(nullptr);
  rec.replaying = false;
}

void record_clear_all() {
  rec.calls.clear();
  rec.vertices.clear();
  rec.window_from = 0;
  rec.window_pending = false;
}

// Sends what was kept and draws the rest of the frame as it comes.
void record_stop() {
  // Clearing whole and setting touched rule out a partial redraw, as pixels now change outside the
  // record. The kept calls are sent here, before the caller's own work, which preserves the draw
  // order.
  if (!rec.on) return;
  rec.on = false;
  rec.whole = false;
  rec.touched = true;
  damage = Damage{};
  run_calls(0, rec.calls.size());
  record_clear_all();
}

}  // namespace

void flush() {
  if (!b.ready || b.vertices.empty()) return;
  // With a discarding target, or no framebuffer to draw to, the vertices are dropped and not
  // counted in the statistics.
  if (b.target.discard || (b.target.fbo == 0 && !b.target.window_frame)) {
    b.vertices.clear();
    return;
  }
  ++stats_now.batches;
  stats_now.vertices += static_cast<int>(b.vertices.size());
  // A call stores no uniform but the matrix, so a batch with another program could not be replayed
  // faithfully later and is drawn at once.
  if (recordable(b.target) && b.key.program == b.program) {
    RecordedCall c;
    c.target = b.target;
    c.key = b.key;
    c.first = static_cast<std::uint32_t>(rec.vertices.size());
    c.count = static_cast<std::uint32_t>(b.vertices.size());
    rec.vertices.insert(rec.vertices.end(), b.vertices.begin(), b.vertices.end());
    rec.calls.push_back(c);
    b.vertices.clear();
    return;
  }
  // The calls kept so far came earlier in the frame and have to reach GL first.
  record_stop();
  rec.touched = true;
  draw_vertices(b.target, b.key, b.vertices.data(), b.vertices.size());
  b.vertices.clear();
}

void clear_target(const float (&rgba)[4]) {
  flush();
  if (recordable(b.target)) {
    RecordedCall c;
    c.target = b.target;
    c.clear = true;
    std::copy(std::begin(rgba), std::end(rgba), c.rgba);
    rec.calls.push_back(c);
    return;
  }
  record_stop();
  rec.touched = true;
  clear_now(b.target, rgba);
}

// A window part still pending from the frame before is dropped undrawn. Until the batcher is ready
// nothing is recorded.
void record_begin(int app_surface) {
  rec.window_pending = false;
  record_clear_all();
  rec.on = rec.whole = rec.in_frame = b.ready;
  rec.app_surface = app_surface;
  damage = Damage{};
}
void record_window_part() {
  if (!rec.in_frame) return;
  // The window's part is kept even when the surface's part went out as it was drawn.
  rec.on = true;
  // Only flushed calls are counted, so vertices still collecting would fall in the window's part.
  // If the surface's part was already sent, this is 0 and whole stays false, so the frame is not
  // compared.
  rec.window_from = rec.calls.size();
}
// True when the frame matches the last one sent, call for call. Asking fixes the frame's damage,
// so all its draws must have been flushed by then.
bool record_unchanged() {
  if (!rec.on) return false;
  const Damage& d = frame_damage();
  return d.partial && d.app.empty() && d.window.empty();
}
// With run_app_part false the calls are not drawn but still become the base for the next
// comparison, so the surface must already show them. With keep_window_part the window's calls wait
// for record_run_window, which draws them in full.
void record_run(bool run_app_part, bool keep_window_part) {
  rec.in_frame = false;
  if (!rec.on) {
    // The frame went out as it was drawn: the next one is compared with nothing.
    rec.have_last = false;
    rec.touched = false;
    return;
  }
  const Damage d = frame_damage();
  rec.on = false;
  rec.touched = false;
  rec.have_last = rec.whole;
  if (rec.whole) {
    prev_calls = rec.calls;
    prev_vertices = rec.vertices;
    prev_window_from = rec.window_from;
  }
  const std::size_t app_end = keep_window_part ? rec.window_from : rec.calls.size();
  if (run_app_part) {
    run_calls(0, app_end, d.partial ? &d.app : nullptr, d.partial ? &d.window : nullptr);
    // A partial redraw reports its area, such as 20 * 10 = 200 for x 10..30 and y 5..15, and a
    // full one reports -1. The all-covering rectangle is 2000000 on a side, whose product would
    // overflow an int.
    const std::int64_t area =
        d.app.empty() ? 0 : static_cast<std::int64_t>(d.app.x1 - d.app.x0) * (d.app.y1 - d.app.y0);
    stats_now.surface_pixels_drawn = d.partial ? area : -1;
  }
  if (keep_window_part) {
    rec.window_pending = true;
    return;
  }
  record_clear_all();
}
// have_last and the prev_ copies stay, so the next frame is compared with the last one sent. That
// holds only if the frame dropped here was the same as that one.
void record_drop() {
  rec.on = false;
  rec.in_frame = false;
  rec.touched = false;
  record_clear_all();
}
void record_run_window() {
  if (!rec.window_pending) return;
  rec.window_pending = false;
  run_calls(rec.window_from, rec.calls.size());
  record_clear_all();
  invalidate_bindings();
}
void record_drop_window() {
  if (rec.window_pending) record_clear_all();
}
void record_reset() {
  record_clear_all();
  rec = FrameRecord{};
  prev_calls.clear();
  prev_vertices.clear();
  prev_window_from = 0;
}
// Goes before GL work done outside the batcher. Recorded calls are sent first so that the work
// lands on top of them, and the cached bindings are forgotten because the caller may change them.
// Vertices still collecting are not sent; bind_current_framebuffer flushes for that reason.
void gl_direct() {
  if (rec.replaying) return;
  rec.touched = true;
  if (rec.on) record_stop();
  if (rec.window_pending) record_run_window();
  invalidate_bindings();
}
// For a change that the recorded calls do not show: the next comparison is refused and the frame
// is drawn whole.
void frame_damaged() {
  rec.touched = true;
}

// The order matters: flush may add to the record, gl_direct then sends the record and forgets the
// bindings, so the final bind really reaches GL.
void bind_current_framebuffer() {
  flush();
  gl_direct();
  bind_target_framebuffer(b.target);
}

void invalidate_bindings() {
  b.bound_fbo = ~0u;
  b.bound_vp[0] = -1;
}

namespace {

// A quad whose four corners are fully transparent, drawn with the plain blending and the
// built-in shader, leaves every pixel as it was: it is left out (an outgoing image at the
// end of its cross-fade, for one).
bool leaves_pixels_alone(const std::uint32_t (&rgba)[4]) {
  for (std::uint32_t c : rgba)
    if ((c >> 24) != 0) return false;
  return plain_blending();
}

}  // namespace

// At alpha 0 both cases multiply the source by 0 and the target by 1. A custom shader is excluded
// because it may output another alpha.
bool transparent_draws_nothing() {
  if (!state.blend_enable || b.custom_program != 0) return false;
  const BlendState& bl = state.blend;
  bool additive = bl.src == BlendFactor::SrcAlpha && bl.dst == BlendFactor::One &&
                  (bl.src_alpha == BlendFactor::SrcAlpha || bl.src_alpha == BlendFactor::Zero) &&
                  bl.dst_alpha == BlendFactor::One;
  return plain_blending() || additive;
}

// px, py and rgba share one corner order: top left, top right, bottom right, bottom left. The quad
// counts as opaque only if its texels and all four corner alphas are, since that lets
// batch_reserve turn blending off.
void push_quad(GLuint texture, bool whole, const float (&px)[4], const float (&py)[4], float u0, float v0,
               float u1, float v1, const std::uint32_t (&rgba)[4], bool opaque_texels) {
  if (leaves_pixels_alone(rgba)) return;
  bool opaque = opaque_texels;
  for (std::uint32_t c : rgba)
    if ((c >> 24) != 255) opaque = false;
  const BatchVertex tl{px[0], py[0], u0, v0, rgba[0]};
  const BatchVertex tr{px[1], py[1], u1, v0, rgba[1]};
  const BatchVertex br{px[2], py[2], u1, v1, rgba[2]};
  const BatchVertex bl{px[3], py[3], u0, v1, rgba[3]};
  if (rgba[0] == rgba[1] && rgba[1] == rgba[2] && rgba[2] == rgba[3]) {
    BatchVertex* v = batch_reserve(texture, whole, GL_TRIANGLES, 6, opaque);
    v[0] = tl;
    v[1] = tr;
    v[2] = bl;
    v[3] = bl;
    v[4] = tr;
    v[5] = br;
    return;
  }
  // Four corner colours: a centre vertex with their mean keeps the blend symmetric
  // instead of favouring one diagonal.
  std::uint32_t mean = 0;
  // Each 8-bit channel is averaged alone and rounded: 255, 255, 0, 0 sum to 510, and (510 + 2) / 4
  // = 128. The largest sum, 1020, gives 255, so no channel spills into the next.
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t sum = 0;
    for (std::uint32_t c : rgba) sum += (c >> shift) & 0xFFu;
    mean |= ((sum + 2) / 4) << shift;
  }
  const BatchVertex mid{(px[0] + px[1] + px[2] + px[3]) * 0.25f, (py[0] + py[1] + py[2] + py[3]) * 0.25f,
                        (u0 + u1) * 0.5f, (v0 + v1) * 0.5f, mean};
  BatchVertex* v = batch_reserve(texture, whole, GL_TRIANGLES, 12, opaque);
  const BatchVertex ring[5] = {tl, tr, br, bl, tl};
  for (int i = 0; i < 4; ++i) {
    v[i * 3] = ring[i];
    v[i * 3 + 1] = ring[i + 1];
    v[i * 3 + 2] = mid;
  }
}

void draw_state_init() {
  state = DrawState{};
}

// Goes before stats_begin_frame, which zeroes the counters; the other way round the last frame
// would read as empty.
void stats_end_frame() {
  stats_last = stats_now;
}
void stats_begin_frame() {
  stats_now = DrawStats{};
}
DrawStats& stats_current() {
  return stats_now;
}

}  // namespace detail

using detail::state;

// Mixes each channel on its own and rounds: red 100 to 200 at t = 0.25 gives 125.
int merge_colour(int a, int b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return make_colour_rgb(mix(colour_get_red(a), colour_get_red(b)),
                         mix(colour_get_green(a), colour_get_green(b)),
                         mix(colour_get_blue(a), colour_get_blue(b)));
}

void draw_set_colour(int colour) {
  state.colour = colour & 0xFFFFFF;
}
int draw_get_colour() {
  return state.colour;
}
void draw_set_alpha(double alpha) {
  // clamp would let NaN through into later colour arithmetic, so it counts as opaque instead.
  state.alpha = std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0);
}
double draw_get_alpha() {
  return state.alpha;
}
void draw_set_font(int font) {
  // An unknown font falls back to -1, the value at the start, instead of keeping the previous
  // font.
  state.font = font_exists(font) ? font : -1;
}
int draw_get_font() {
  return state.font;
}
void draw_set_halign(HAlign h) {
  state.halign = h;
}
HAlign draw_get_halign() {
  return state.halign;
}
void draw_set_valign(VAlign v) {
  state.valign = v;
}
VAlign draw_get_valign() {
  return state.valign;
}

void draw_set_blend_mode(BlendMode mode) {
  state.blend = detail::preset(mode);
}
void draw_set_blend_mode_ext(BlendFactor src, BlendFactor dst) {
  draw_set_blend_mode_ext_sep(src, dst, src, dst);
}
void draw_set_blend_mode_ext_sep(BlendFactor src, BlendFactor dst, BlendFactor src_alpha,
                                 BlendFactor dst_alpha) {
  state.custom = {BlendMode::Custom, src, dst, src_alpha, dst_alpha};
  state.blend = state.custom;
}
BlendState draw_get_blend_mode() {
  return state.blend;
}
// The factors in s are used only for Custom. A preset is rebuilt from its mode alone, and the
// stored custom factors then stay as they were.
void draw_set_blend_state(const BlendState& s) {
  if (s.mode == BlendMode::Custom) {
    draw_set_blend_mode_ext_sep(s.src, s.dst, s.src_alpha, s.dst_alpha);
  } else {
    draw_set_blend_mode(s.mode);
  }
}
void draw_set_blend_enable(bool on) {
  state.blend_enable = on;
}
bool draw_get_blend_enable() {
  return state.blend_enable;
}
void draw_set_texture_filter(bool linear) {
  state.filter = linear;
}
bool draw_get_texture_filter() {
  return state.filter;
}
void draw_set_texture_repeat(bool on) {
  state.repeat = on;
}
bool draw_get_texture_repeat() {
  return state.repeat;
}

// The shader is held by the batcher and not by DrawState, so it needs its own reset. Stored custom
// blend factors are lost here too.
void draw_reset_state() {
  detail::state = detail::DrawState{};
  shader_reset();
}

void draw_clear(int colour) {
  draw_clear_alpha(colour, 1.0);
}

void draw_clear_alpha(int colour, double alpha) {
  const detail::Target& t = detail::current_target();
  if (!detail::gl() || (t.fbo == 0 && !t.window_frame) || t.discard) return;
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (t.untouched && (colour & 0xFFFFFF) == 0 && alpha == 0) return;  // a new surface is that already
  // A clear is a write, so the target stops being untouched. t refers to the batcher's own target,
  // so the ids match.
  detail::target_surface_changed(t.surface);
  const float rgba[4] = {static_cast<float>(colour_get_red(colour)) / 255.0f,
                         static_cast<float>(colour_get_green(colour)) / 255.0f,
                         static_cast<float>(colour_get_blue(colour)) / 255.0f, static_cast<float>(alpha)};
  detail::clear_target(rgba);
}

// While a frame is being recorded this can move the vertices into the record only, and they reach
// GL later.
void draw_flush() {
  detail::flush();
}

DrawStats draw_stats_last_frame() {
  return detail::stats_last;
}

}  // namespace platform::gfx

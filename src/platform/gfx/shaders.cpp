// Shader programs from the shader list, uniforms and sampler stages.
#include "platform/gfx/shaders.hpp"

#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/asset_list.hpp"
#include "platform/files.hpp"
#include "platform/gfx/internal.hpp"
#include "platform/log.hpp"

namespace platform::gfx {
namespace detail {
namespace {

// Keeps shader programs in a table keyed by handle, with a second map from name to handle, and
// tracks which one is current. Loading a list stores sources; find() compiles an entry the first
// time a caller needs its program, while shader_add compiles at once. shader_set makes a compiled
// shader current and hands its program to the drawing code. A uniform write takes a handle from
// shader_get_uniform and takes effect while that same shader is current, so the shader has to be
// set first.
constexpr int first_added_index = 1000;
// A uniform handle carries its shader so that setting it on another shader is refused.
constexpr int location_bits = 12;

struct Shader {
  std::string name;
  // Sources of a listed shader not compiled yet: it is compiled when first used, so a start
  // pays only for the programs its first room sets.
  std::string vertex, fragment;
  bool pending = false;
  // 0 until compiled, and still 0 after a failed compile; callers treat both as "use the default
  // shader".
  GLuint program = 0;
  GLint matrix = -1;
  // Filled by compile_into. The transparent comparator lets a string_view be looked up without
  // building a string.
  std::map<std::string, int, std::less<>> sampler_stage;
};

std::unordered_map<int, Shader> shaders;
std::unordered_map<std::string, int> by_name;
int next_added = first_added_index;
// Either -1 or a shader that compiled: shader_set checks before storing it.
int current = -1;
int max_stages = 8;

void compile_into(Shader& s, const std::string& vertex, const std::string& fragment, std::string* out_log);

Shader* lookup(int s) {
  auto it = shaders.find(s);
  return it == shaders.end() ? nullptr : &it->second;
}

// The shader, compiled if it was waiting for its first use.
Shader* find(int s) {
  Shader* found = lookup(s);
  if (found && found->pending && gl()) {
    // Cleared before compiling, so a shader that fails is logged once and not compiled again at
    // each use.
    found->pending = false;
    compile_into(*found, found->vertex, found->fragment, nullptr);
    // Swapping with an empty string releases the source's memory; clear() could keep the capacity.
    std::string().swap(found->vertex);
    std::string().swap(found->fragment);
  }
  return found;
}

void compile_into(Shader& s, const std::string& vertex, const std::string& fragment, std::string* out_log) {
  if (!gl()) return;
  std::string log;
  s.program = program_build(vertex.c_str(), fragment.c_str(), &log);
  if (out_log) *out_log = log;
  if (!s.program) {
    log_error("shader " + s.name + " does not compile: " + log);
    return;
  }
  detail::gl_direct();
  s.matrix = glGetUniformLocation(s.program, "orvik_WorldViewProjection");
  // Samplers other than the base texture take stages 1, 2, ... in declaration order.
  GLint count = 0;
  glGetProgramiv(s.program, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i writes to the program in use, so it has to be bound before the samplers get their
  // stages.
  glUseProgram(s.program);
  int stage = 1;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(s.program, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
    if (type != GL_SAMPLER_2D) continue;
    std::string n(name, static_cast<std::size_t>(len));
    if (n == "orvik_BaseTexture") {
      s.sampler_stage[n] = 0;
      continue;
    }
    // A sampler past the last stage is left out of the map, so its index reads as -1, which
    // texture_set_stage ignores.
    if (stage >= max_stages) continue;
    glUniform1i(glGetUniformLocation(s.program, n.c_str()), stage);
    // The base texture does not use up a number: samplers reported as a, orvik_BaseTexture, b get
    // stages 1, 0 and 2.
    s.sampler_stage[n] = stage++;
  }
  glUseProgram(0);
}

std::string read_file(const std::string& path, bool& ok, std::string& why) {
  auto text = read_file_checked(path, max_list_file_bytes, why);
  ok = text.has_value();
  return text ? std::move(*text) : std::string();
}

void apply_current() {
  Shader* s = find(current);
  if (s && s->program)
    set_custom_program(s->program, s->matrix);
  else
    set_custom_program(0, -1);
}

// Makes the current shader's program bound for a uniform write, or 0.
GLuint program_for(int handle, GLint& location) {
  location = -1;
  if (handle < 0 || !gl()) return 0;
  // Undoes the packing of shader_get_uniform: 16389 >> 12 is 4, so shader 3, and the low 12 bits
  // give location 5. A handle below 4096 decodes to shader -1, which equals `current` under the
  // default shader; the lookup below then finds nothing and the write is dropped.
  int shader = (handle >> location_bits) - 1;
  if (shader != current) return 0;
  Shader* s = find(current);
  if (!s || !s->program) return 0;
  // Vertices already queued must be drawn with the old uniform value, so they go out before it
  // changes.
  flush();
  detail::gl_direct();
  glUseProgram(s->program);
  location = handle & ((1 << location_bits) - 1);
  return s->program;
}

}  // namespace

void shaders_shutdown() {
  for (auto& [i, s] : shaders)
    if (s.program && gl()) {
      detail::gl_direct();
      glDeleteProgram(s.program);
    }
  shaders.clear();
  by_name.clear();
  next_added = first_added_index;
  current = -1;
  set_custom_program(0, -1);
}

}  // namespace detail

using detail::find;

bool shaders_load_list(const std::string& path) {
  // The old shaders go first, so a list that cannot be read leaves none behind and the default
  // shader selected.
  detail::shaders_shutdown();
  auto rows = read_asset_list(path);
  if (!rows) return false;
  if (detail::gl()) {
    GLint units = 0;
    detail::gl_direct();
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    detail::max_stages = std::max(1, std::min(units, 16));
  }
  std::string folder = std::filesystem::path(path).parent_path().string() + "/shaders/";
  for (const AssetRow& row : *rows) {
    auto listed = row.integer("index", -1, -1, asset_index_limit - 1);
    if (!listed) continue;
    int index = *listed;
    const std::string& name = row.get("name");
    // On a repeated index or name the first row wins.
    if (index < 0 || name.empty() || detail::shaders.count(index) || detail::by_name.count(name)) {
      log_error(path + ":" + std::to_string(row.line) + ": shader without a free index or name, skipped");
      continue;
    }
    detail::Shader s;
    s.name = name;
    bool vok = false, fok = false;
    std::string vwhy, fwhy;
    std::string vs = detail::read_file(folder + row.get("vertex"), vok, vwhy);
    std::string fs = detail::read_file(folder + row.get("fragment"), fok, fwhy);
    if (!vok || !fok) {
      log_error(path + ":" + std::to_string(row.line) + ": shader " + name + ": cannot read " + folder +
                (vok ? row.get("fragment") + ": " + fwhy : row.get("vertex") + ": " + vwhy));
    } else {
      s.vertex = std::move(vs);
      s.fragment = std::move(fs);
      s.pending = true;
    }
    // A shader whose files could not be read is registered too, with no program and not pending:
    // it can be found by name and exists, but setting it selects the default.
    detail::by_name[name] = index;
    detail::shaders.emplace(index, std::move(s));
    // Keeps added shaders clear of listed ones: a listed index of 1200 moves the next added handle
    // to 1201.
    if (index >= detail::next_added) detail::next_added = index + 1;
  }
  return true;
}

int shader_add(std::string_view name, const std::string& vertex_source, const std::string& fragment_source,
               std::string* log) {
  int index = detail::next_added++;
  detail::Shader s;
  s.name = name.empty() ? "__shader" + std::to_string(index) : std::string(name);
  detail::compile_into(s, vertex_source, fragment_source, log);
  // A name already in use now leads to the new shader; the earlier one stays reachable by its
  // handle.
  detail::by_name[s.name] = index;
  detail::shaders.emplace(index, std::move(s));
  return index;
}

bool shader_is_supported() {
  return detail::gl();
}
bool shader_exists(int shader) {
  // Uses lookup rather than find, so asking whether a shader exists does not compile it.
  return detail::lookup(shader) != nullptr;
}
bool shader_is_compiled(int shader) {
  auto* s = find(shader);
  return s && s->program != 0;
}
int shader_find(std::string_view name) {
  auto it = detail::by_name.find(std::string(name));
  return it == detail::by_name.end() ? -1 : it->second;
}
const std::string& shader_get_name(int shader) {
  static const std::string none;
  auto* s = detail::lookup(shader);
  return s ? s->name : none;
}

void shader_set(int shader) {
  // The check compiles a pending shader, so the cost of the first use falls here unless an earlier
  // query already paid it.
  detail::current = shader_is_compiled(shader) ? shader : -1;
  detail::apply_current();
}
void shader_reset() {
  detail::current = -1;
  detail::apply_current();
}
int shader_current() {
  return detail::current;
}

int shader_get_uniform(int shader, std::string_view name) {
  auto* s = find(shader);
  if (!s || !s->program) return -1;
  detail::gl_direct();
  GLint loc = glGetUniformLocation(s->program, std::string(name).c_str());
  // A location of 4096 or more would spill into the shader's bits, so it is refused.
  if (loc < 0 || loc >= (1 << detail::location_bits)) return -1;
  // Shader 3 with location 5 gives 4 * 4096 + 5 = 16389. Adding one keeps the handles of shader 0
  // apart from bare locations.
  return ((shader + 1) << detail::location_bits) | loc;
}

int shader_get_sampler_index(int shader, std::string_view name) {
  // Goes through find because the stages are known only after compiling; a failed shader has an
  // empty map and gives -1.
  auto* s = find(shader);
  if (!s) return -1;
  auto it = s->sampler_stage.find(name);
  return it == s->sampler_stage.end() ? -1 : it->second;
}

void shader_set_uniform_f(int handle, float a) {
  GLint loc;
  if (detail::program_for(handle, loc)) glUniform1f(loc, a);
}
void shader_set_uniform_f(int handle, float a, float b) {
  GLint loc;
  if (detail::program_for(handle, loc)) glUniform2f(loc, a, b);
}
void shader_set_uniform_f(int handle, float a, float b, float c) {
  GLint loc;
  if (detail::program_for(handle, loc)) glUniform3f(loc, a, b, c);
}
void shader_set_uniform_f(int handle, float a, float b, float c, float d) {
  GLint loc;
  if (detail::program_for(handle, loc)) glUniform4f(loc, a, b, c, d);
}
void shader_set_uniform_matrix(int handle) {
  shader_set_uniform_matrix_value(handle, matrix_get_world_view_projection());
}
void shader_set_uniform_matrix_value(int handle, const Matrix4& m) {
  GLint loc;
  if (detail::program_for(handle, loc)) glUniformMatrix4fv(loc, 1, GL_FALSE, m.data());
}

void texture_set_stage(int stage, const Texture& texture) {
  // Stage 0 is the base texture, bound by each draw.
  if (!detail::gl() || stage < 1 || stage >= detail::max_stages) return;
  // Queued draws may sample what this stage holds now, so they are drawn before it is rebound.
  detail::flush();
  detail::gl_direct();
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
  glBindTexture(GL_TEXTURE_2D, texture.id ? texture.id : detail::white_texture());
  // A bound sampler object would override the texture parameters set below.
  glBindSampler(static_cast<GLuint>(stage), 0);
  GLint filter = draw_get_texture_filter() ? GL_LINEAR : GL_NEAREST;
  bool trimmed = detail::texture_is_trimmed(texture.id);
  // Repeating needs a texture that holds just this image; on a shared page, coordinates past the
  // frame would run into its neighbours, so those clamp.
  GLint wrap = trimmed                                     ? GL_CLAMP_TO_BORDER
               : draw_get_texture_repeat() && texture.whole ? GL_REPEAT
                                                            : GL_CLAMP_TO_EDGE;
  // A trimmed frame's coordinates reach outside its texture. If 200 columns starting at 100 were
  // kept of a frame 1000 wide, u runs from -0.5 to 4.5, and the transparent border stands in for
  // the columns cut away.
  if (trimmed) {
    const GLfloat transparent[4] = {0, 0, 0, 0};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, transparent);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Later binds that do not choose a unit are meant for the base texture, so unit 0 is made active
  // again.
  glActiveTexture(GL_TEXTURE0);
}

Matrix4 matrix_get_world_view_projection() {
  // Read from the current target at each call, so a copy kept by the caller does not follow a
  // later change of target or view.
  return detail::current_target().matrix;
}

}  // namespace platform::gfx

#include "platform/files.hpp"

#include <SDL2/SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/log.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string override_dir;
std::string resolved_dir;
bool resolved = false;

std::string strip_trailing_separators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

std::string find_save_dir() {
  if (!override_dir.empty()) {
    std::error_code ec;
    fs::create_directories(override_dir, ec);
    if (!fs::is_directory(override_dir, ec)) {
      log_error("save folder \"" + override_dir + "\" cannot be made");
      return std::string();
    }
    return override_dir;
  }
  char* pref = SDL_GetPrefPath("Orvik", "Velduram");
  if (!pref) {
    log_error(std::string("no save folder: ") + SDL_GetError());
    return std::string();
  }
  std::string dir = strip_trailing_separators(pref);
  SDL_free(pref);
  return dir;
}

std::string quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

bool sync_and_close(std::FILE* f) {
  bool ok = std::fflush(f) == 0;
#if defined(_WIN32)
  ok = ok && _commit(_fileno(f)) == 0;
#else
  ok = ok && fsync(fileno(f)) == 0;
#endif
  return std::fclose(f) == 0 && ok;
}

// Makes the rename itself durable; a failure here loses nothing already written.
void sync_folder([[maybe_unused]] const std::string& folder) {
#if !defined(_WIN32)
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#endif
}

}  // namespace

const std::string& save_dir() {
  // Found once (a failure too, so that it is reported once); set_save_dir looks again.
  if (!resolved) {
    resolved_dir = find_save_dir();
    resolved = true;
  }
  return resolved_dir;
}

void set_save_dir(const std::string& path) {
  override_dir = path.empty() ? std::string() : strip_trailing_separators(path);
  resolved = false;
  resolved_dir.clear();
}

std::optional<std::string> resolve_save_path(std::string_view name) {
  auto refuse = [&](const char* why) {
    log_error("file name " + quoted(name) + " refused: " + why);
    return std::nullopt;
  };
  if (name.empty()) return refuse("it is empty");
  if (name.find('\0') != std::string_view::npos) return refuse("it holds a NUL byte");
  if (name.find('\\') != std::string_view::npos) return refuse("it holds a backslash");
  if (name.front() == '/') return refuse("it is an absolute path");
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return refuse("it names a drive");
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return refuse("it leaves the save folder");
    start = end + 1;
  }
  const std::string& dir = save_dir();
  if (dir.empty()) {
    log_error("file " + quoted(name) + ": there is no save folder");
    return std::nullopt;
  }
  return dir + "/" + std::string(name);
}

bool file_exists(std::string_view name) {
  auto path = resolve_save_path(name);
  return path && path_is_file(*path);
}

bool file_delete(std::string_view name) {
  auto path = resolve_save_path(name);
  if (!path || !path_is_file(*path)) return false;
  std::error_code ec;
  if (!fs::remove(*path, ec)) {
    log_error("cannot delete " + *path + ": " + ec.message());
    return false;
  }
  return true;
}

std::optional<std::string> read_text_file(std::string_view name) {
  auto path = resolve_save_path(name);
  if (!path) return std::nullopt;
  return read_file_at(*path);
}

bool write_text_file_atomic(std::string_view name, std::string_view text) {
  auto path = resolve_save_path(name);
  if (!path) return false;
  fs::path parent = fs::path(*path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec)) fs::create_directories(parent, ec);
  return write_file_atomic_at(*path, text);
}

bool path_is_file(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::string> read_file_at(const std::string& path) {
  if (!path_is_file(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

std::string temp_path_for(const std::string& path) {
  return path + ".tmp";
}

bool write_file_atomic_at(const std::string& path, std::string_view data) {
  const std::string temp = temp_path_for(path);
  auto fail = [&](const std::string& why, bool remove_temp) {
    if (remove_temp) std::remove(temp.c_str());
    log_error("cannot write " + path + ": " + why);
    return false;
  };
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return fail(std::strerror(errno), false);
  bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  if (!sync_and_close(f) || !written) return fail(std::strerror(errno), true);
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) return fail(ec.message(), true);
  sync_folder(fs::path(path).parent_path().string());
  return true;
}

}  // namespace platform

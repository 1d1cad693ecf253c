/*
 * Turns plain file names into paths inside one save folder, and reads and replaces whole files so
 * that a failed step leaves the earlier content in place. The functions that take a name go
 * through resolve_save_path before they touch the disk; the ones that take a full path do the real
 * work and check no names. The folder is looked up on first need by save_dir and remembered in
 * shared variables until set_save_dir clears them. Failures come back as nullopt or false, and a
 * reader that does not log hands its reason back in `why`.
 */
#include "platform/files.hpp"

#include <SDL2/SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include "platform/log.hpp"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Empty means no override, so find_save_dir asks SDL for the folder.
std::string override_dir;
std::string resolved_dir;
// Kept apart from resolved_dir because an empty resolved_dir is also the remembered result of a
// failed search.
bool resolved = false;

// The size test keeps a lone root: "saves//" becomes "saves", but "/" stays "/".
std::string strip_trailing_separators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

std::string find_save_dir() {
  if (!override_dir.empty()) {
    std::error_code ec;
    fs::create_directories(override_dir, ec);
    // This test decides, not the error from create_directories, so a folder that was already there
    // passes.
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
  // Copied into a string of our own first, since SDL's buffer has to be given back with SDL_free.
  std::string dir = strip_trailing_separators(pref);
  SDL_free(pref);
  return dir;
}

std::string quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

constexpr std::string_view temp_suffix = ".orvik-tmp";

bool is_temp_name(std::string_view name) {
  // The suffix alone does not count: "save.orvik-tmp" is a temporary, ".orvik-tmp" is not.
  return name.size() > temp_suffix.size() && name.ends_with(temp_suffix);
}

// Temporaries left by a save that was interrupted (a kill, a power cut) before its rename:
// the old file is intact beside them, so they are only clutter.
void remove_leftover_temporaries(const std::string& dir) {
  std::error_code ec;
  // A folder that cannot be opened gives an end iterator, so the loop body does not run.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::error_code e2;
    if (!is_temp_name(entry.path().filename().string()) || entry.is_directory(e2)) continue;
    fs::remove(entry.path(), e2);
  }
}

// A path of the folder whose real location is the folder itself: a link may name another
// file of the folder, never one outside it (nor a folder, nor a loop).
bool stays_inside(const std::string& dir, const std::string& path) {
  std::error_code ec;
  fs::file_status st = fs::symlink_status(path, ec);
  // A path that is no link, or does not exist yet, passes at once: the caller built it from the
  // folder and a single name without separators.
  if (!fs::is_symlink(st)) return true;
  fs::path real_dir = fs::canonical(dir, ec);
  if (ec) return false;
  // Followed by hand: a dangling link's target must be known too.
  fs::path at = path;
  for (int hops = 0; fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
    fs::path target = fs::read_symlink(at, ec);
    // Up to 40 links are followed; one more is taken for a loop and refused.
    if (ec || hops == 40) return false;
    // A relative target counts from the folder of the link that holds it, not from the working
    // directory.
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  // Resolves the part that exists and keeps the rest, so a link "save" to a "slot1" not yet
  // written still gives a parent that can be compared with the folder.
  fs::path real = fs::weakly_canonical(at, ec);
  return !ec && real.parent_path() == real_dir;
}

bool sync_and_close(std::FILE* f) {
  // fflush hands stdio's buffer to the system, and only then can the sync below push it to the
  // disk.
  bool ok = std::fflush(f) == 0;
#if defined(_WIN32)
  ok = ok && _commit(_fileno(f)) == 0;
#else
  ok = ok && fsync(fileno(f)) == 0;
#endif
  // fclose stands first so that the file is closed even when an earlier step failed.
  return std::fclose(f) == 0 && ok;
}

// Makes the rename itself durable; a failure here loses nothing already written.
void sync_folder([[maybe_unused]] const std::string& folder) {
#if !defined(_WIN32)
  // A bare file name has an empty parent path, which stands for the working directory.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#endif
}

// The temporary is made new: never opened through a link planted at its name, never shared
// with a file already there. What is there already (a leftover or a planted link, not a
// folder) is removed first; the link's own target is left alone.
std::FILE* create_exclusive(const std::string& temp) {
  // The first try may find the name taken and clear it; the second is the last, so a name that
  // keeps coming back ends in failure.
  for (int attempt = 0; attempt < 2; ++attempt) {
#if defined(_WIN32)
    std::FILE* f = std::fopen(temp.c_str(), "wbx");
    if (f) return f;
#else
    // O_EXCL makes the open fail with EEXIST when anything holds the name, a dangling link
    // included.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      std::FILE* f = ::fdopen(fd, "wb");
      // A failed fdopen leaves the descriptor with us, so it has to be closed here.
      if (!f) ::close(fd);
      return f;
    }
#endif
    if (errno != EEXIST) return nullptr;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(temp, ec)) || !fs::remove(temp, ec)) {
      // Set again because the filesystem calls above may have changed errno, which
      // write_file_atomic_at turns into its message.
      errno = EEXIST;
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

const std::string& save_dir() {
  // Found once (a failure too, so that it is reported once); set_save_dir looks again.
  if (!resolved) {
    resolved_dir = find_save_dir();
    resolved = true;
    if (!resolved_dir.empty()) remove_leftover_temporaries(resolved_dir);
  }
  return resolved_dir;
}

// Only records the path; the next save_dir call makes and checks the folder. References that
// save_dir returned earlier see the string emptied here.
void set_save_dir(const std::string& path) {
  override_dir = path.empty() ? std::string() : strip_trailing_separators(path);
  resolved = false;
  resolved_dir.clear();
}

// The tests on the name alone come before save_dir, so a bad name is refused without the folder
// being looked up or made.
std::optional<std::string> resolve_save_path(std::string_view name) {
  auto refuse = [&](const char* why) {
    log_error("file name " + quoted(name) + " refused: " + why);
    return std::nullopt;
  };
  if (name.empty()) return refuse("it is empty");
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20; the cast
    // lets UTF-8 names through.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return refuse("it holds a control character");
  }
  if (name.find_first_of("/\\") != std::string_view::npos) return refuse("it holds a path separator");
  if (name == "." || name == "..") return refuse("it names a folder");
  // "C:save" has no separator, yet on Windows it leads to another place than the save folder.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return refuse("it names a drive");
  if (is_temp_name(name)) return refuse("it is the name of a temporary file");
  const std::string& dir = save_dir();
  if (dir.empty()) {
    log_error("file " + quoted(name) + ": there is no save folder");
    return std::nullopt;
  }
  std::string path = dir + "/" + std::string(name);
  if (!stays_inside(dir, path)) return refuse("it is a link that leads out of the save folder");
  return path;
}

bool file_exists(std::string_view name) {
  auto path = resolve_save_path(name);
  return path && path_is_file(*path);
}

bool file_delete(std::string_view name) {
  auto path = resolve_save_path(name);
  if (!path || !path_is_file(*path)) return false;
  std::error_code ec;
  // For a link this removes the link and leaves the file it names.
  if (!fs::remove(*path, ec)) {
    log_error("cannot delete " + *path + ": " + ec.message());
    return false;
  }
  return true;
}

std::optional<std::string> file_set_aside(std::string_view name) {
  auto path = resolve_save_path(name);
  if (!path || !path_is_file(*path)) return std::nullopt;
  for (int n = 1; n <= 100; ++n) {
    std::string aside = std::string(name) + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    std::string to = save_dir() + "/" + aside;
    std::error_code ec;
    // Looks at the entry itself, so a dangling link also counts as taken; a rename could otherwise
    // replace it.
    if (fs::exists(fs::symlink_status(to, ec))) continue;
    fs::rename(*path, to, ec);
    if (ec) {
      log_error("cannot keep " + *path + " aside as " + to + ": " + ec.message());
      return std::nullopt;
    }
    sync_folder(save_dir());
    return aside;
  }
  log_error("cannot keep " + *path + " aside: every name for it is taken");
  return std::nullopt;
}

std::optional<std::string> read_text_file(std::string_view name) {
  auto path = resolve_save_path(name);
  if (!path) return std::nullopt;
  return read_file_at(*path);
}

bool write_text_file_atomic(std::string_view name, std::string_view text) {
  auto path = resolve_save_path(name);
  if (!path) return false;
  return write_file_atomic_at(*path, text);
}

bool path_is_file(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::string> read_file_checked(const std::string& path, std::uint64_t max_bytes, std::string& why) {
  auto too_large = [&](std::uint64_t size) {
    why = "it is " + std::to_string(size) + " bytes long, more than the " + std::to_string(max_bytes) +
          " such a file may have";
    return std::nullopt;
  };
#if defined(_WIN32)
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    why = fs::exists(path, ec) ? "it is not a regular file" : "there is no such file";
    return std::nullopt;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::uint64_t size = fs::file_size(path, ec);
#else
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the fstat test then turns
  // the pipe away.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = errno == ENOENT ? "there is no such file" : std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  // From here the stream owns the descriptor, and fclose closes both.
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    why = std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
#endif
  if (size > max_bytes) {
    std::fclose(f);
    return too_large(size);
  }
  // Read to its end, whatever the size said: a file that grows meanwhile is still bounded.
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = size > 0 ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
  // Trims the buffer to what arrived, in case the file shrank after its size was taken.
  bytes.resize(got);
  char more[4096];
  // Reading exactly `size` bytes does not set the end-of-file flag yet, so an unchanged file takes
  // one more read, which returns 0.
  while (!std::ferror(f) && !std::feof(f)) {
    std::size_t n = std::fread(more, 1, sizeof more, f);
    // Tested before the append: with a limit of 10 and 10 bytes held, a single further byte makes
    // 11 and the read is refused.
    if (bytes.size() + n > max_bytes) {
      std::fclose(f);
      return too_large(bytes.size() + n);
    }
    bytes.append(more, n);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    why = "it cannot be read";
    return std::nullopt;
  }
  return bytes;
}

// Opens nothing, so the answer holds for the moment of the call; a file changed afterwards can
// have another size.
std::optional<std::uint64_t> checked_file_size(const std::string& path, std::uint64_t max_bytes, std::string& why) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) {
    why = "there is no such file";
    return std::nullopt;
  }
  if (!fs::is_regular_file(st)) {
    why = fs::is_directory(st) ? "it is a folder, not a file" : "it is not a regular file";
    return std::nullopt;
  }
  std::uint64_t size = fs::file_size(path, ec);
  if (ec) {
    why = ec.message();
    return std::nullopt;
  }
  if (size > max_bytes) {
    why = "it is " + std::to_string(size) + " bytes long, more than the " + std::to_string(max_bytes) +
          " such a file may have";
    return std::nullopt;
  }
  return size;
}

std::optional<std::string> read_file_at(const std::string& path) {
  std::string why;
  auto bytes = read_file_checked(path, max_save_file_bytes, why);
  if (!bytes) log_error("file " + path + " not read: " + why);
  return bytes;
}

// The same folder as the target keeps both on one filesystem, which a plain rename needs.
std::string temp_path_for(const std::string& path) {
  return path + std::string(temp_suffix);
}

bool write_file_atomic_at(const std::string& path, std::string_view data) {
#if !defined(_WIN32)
  // Past a file-size limit the system would end the game with a signal in the middle of a
  // save; ignored, the write fails with EFBIG and goes the way of every failed write.
  static const bool size_signal_ignored = [] {
    // This holds for the whole process from the first write on, and the static initialiser runs it
    // once.
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)size_signal_ignored;
#endif
  const std::string temp = temp_path_for(path);
  // `why` arrives as a string already built, so std::remove cannot alter the errno text.
  // remove_temp is false while this call has made no temporary, which leaves whatever blocks the
  // name alone.
  auto fail = [&](const std::string& why, bool remove_temp) {
    if (remove_temp) std::remove(temp.c_str());
    log_error("cannot write " + path + ": " + why);
    return false;
  };
  std::FILE* f = create_exclusive(temp);
  if (!f) return fail(std::strerror(errno), false);
  bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // sync_and_close comes first so that the stream is closed after a short write too.
  if (!sync_and_close(f) || !written) return fail(std::strerror(errno), true);
  std::error_code ec;
  // Done only once the data is synced; renamed earlier, a power cut could leave the target's name
  // on incomplete content.
  fs::rename(temp, path, ec);
  if (ec) return fail(ec.message(), true);
  sync_folder(fs::path(path).parent_path().string());
  return true;
}

}  // namespace platform

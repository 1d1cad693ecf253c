#pragma once
// The save folder and the files the game keeps in it (saves, settings, achievements).
// Game code names files by a plain name inside the save folder ("save", "options.ini");
// resolve_save_path refuses any name that could reach outside it, a link included. Writes
// go to a temporary file beside the target, made new (never through a link), that is then
// renamed over it, so a failed write leaves the old file as it was; temporaries that an
// interrupted write left are removed when the folder is first used.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The save folder: the one given by set_save_dir (--save-dir DIR), else SDL's preference
// folder of org "Orvik", app "Velduram". Created when missing; "" (with a logged message)
// when there is none to be had.
const std::string& save_dir();
// "" returns to the default folder.
void set_save_dir(const std::string& path);

// Full path of a file in the save folder, or std::nullopt with a logged message for an
// empty name, a path separator ('/' or '\\'), a control character (NUL, newline, ...), a
// drive letter ("C:"), "." or "..", a temporary's name, or a link whose real location is
// outside the folder.
std::optional<std::string> resolve_save_path(std::string_view name);

// A regular file of that name exists in the save folder.
bool file_exists(std::string_view name);
// Deletes a regular file of the save folder; true when it was deleted.
bool file_delete(std::string_view name);
// The whole file, or std::nullopt when it cannot be read.
std::optional<std::string> read_text_file(std::string_view name);
// Renames a file of the save folder to a name of its own beside it ("save" to "save.damaged",
// or "save.damaged-2" and on when that is taken), so that nothing written later replaces it.
// The new name, or std::nullopt (logged) when there is no such file or it cannot be moved.
std::optional<std::string> file_set_aside(std::string_view name);
// Temporary file and rename. False (and the old file untouched) when anything fails.
bool write_text_file_atomic(std::string_view name, std::string_view text);

// Sizes no real file of its kind reaches: a read of a larger one is refused before anything
// is allocated for it, so a damaged or planted file cannot make the game take all memory.
inline constexpr std::uint64_t max_save_file_bytes = 4u << 20;   // saves, settings, achievements
inline constexpr std::uint64_t max_list_file_bytes = 4u << 20;   // asset lists, shader sources
inline constexpr std::uint64_t max_image_file_bytes = 256u << 20;
inline constexpr std::uint64_t max_sound_file_bytes = 1024u << 20;

// The whole of a regular file of at most max_bytes, read through one open (what is checked is
// what is read). std::nullopt with the reason in `why` for a missing file, a folder or
// anything else that is not a regular file, a larger file, or a failed read.
std::optional<std::string> read_file_checked(const std::string& path, std::uint64_t max_bytes, std::string& why);
// The size of a regular file of at most max_bytes, for a reader that reads only parts of it;
// std::nullopt with the reason as above.
std::optional<std::uint64_t> checked_file_size(const std::string& path, std::uint64_t max_bytes, std::string& why);

// The same on full paths, for files outside the save folder.
bool path_is_file(const std::string& path);
// A file of the save folder's kind: at most max_save_file_bytes; a refusal is logged.
std::optional<std::string> read_file_at(const std::string& path);
bool write_file_atomic_at(const std::string& path, std::string_view data);
// The temporary file that write_file_atomic_at writes before the rename.
std::string temp_path_for(const std::string& path);

}  // namespace platform

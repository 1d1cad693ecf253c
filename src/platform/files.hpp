#pragma once
// The save folder and the files the game keeps in it (saves, settings, achievements).
// Game code names files by a plain name inside the save folder ("save", "options.ini");
// resolve_save_path refuses any name that could reach outside it, a link included. Writes
// go to a temporary file beside the target, made new (never through a link), that is then
// renamed over it, so a failed write leaves the old file as it was; temporaries that an
// interrupted write left are removed when the folder is first used.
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
// Temporary file and rename. False (and the old file untouched) when anything fails.
bool write_text_file_atomic(std::string_view name, std::string_view text);

// The same on full paths, for files outside the save folder.
bool path_is_file(const std::string& path);
std::optional<std::string> read_file_at(const std::string& path);
bool write_file_atomic_at(const std::string& path, std::string_view data);
// The temporary file that write_file_atomic_at writes before the rename.
std::string temp_path_for(const std::string& path);

}  // namespace platform

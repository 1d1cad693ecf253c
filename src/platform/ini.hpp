#pragma once
// INI files of the save folder: sections "[name]" holding "key=value" lines.
//
// One IniFile is one open file, read whole at open and written whole at close (or when
// the object goes away) if anything changed:
//
//   auto ini = platform::IniFile::open("options.ini");
//   std::string lang = ini.read_string("SET", "language", "Language: English");
//   ini.write_string("SET", "lastchapter", "2");
//   bool saved = ini.close();
//
// The file keeps its sections, keys, comments, blank lines and line endings in their order,
// every line it did not change exactly as it was; a new section or key goes at the end. Names are case-sensitive. A value is stored on one line
// as it stands; one with blanks at either end or a leading '"' is written in double quotes,
// which reading removes. Text after a value is part of it (no inline comments). A line
// that is neither a section, a key, a comment (';' or '#') nor blank is ignored and kept.
// Keys before the first section belong to the section ""; a repeated header continues the
// section it repeats.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // A file of the save folder; a missing file opens empty and is created by the first
  // write. A refused name gives a file that is not open: reads give the defaults, writes
  // do nothing and close returns false. A file that is there but cannot be read, or is
  // larger than any the game writes (platform::max_save_file_bytes), opens empty with a
  // logged message, and file_refused() says so; a write then replaces it.
  static IniFile open(std::string_view name);
  // A file of the save folder written new: what it holds now is neither read nor kept, and
  // close writes only what was written to this object (always, even nothing).
  static IniFile replace(std::string_view name);
  // Contents from text, tied to no file (close writes nothing).
  static IniFile parse(std::string_view text);

  IniFile(IniFile&& other) noexcept;
  IniFile& operator=(IniFile&& other) noexcept;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;
  // Closes: a failed write is logged.
  ~IniFile();

  bool is_open() const { return open_; }
  bool file_refused() const { return file_refused_; }
  const std::string& name() const { return name_; }

  std::string read_string(std::string_view section, std::string_view key, std::string_view fallback) const;
  // A value that is not wholly a number gives the fallback, as a missing key does: a
  // damaged or hand-edited value then reads as the documented default instead of as a
  // number made from its leading digits.
  double read_real(std::string_view section, std::string_view key, double fallback) const;

  // Writing the value a key already holds changes nothing and succeeds. Else false (with a
  // logged message) for a value holding a line break, a key that is empty,
  // holds '=' or a line break, starts with '[', ';' or '#' or has blanks at either end, a
  // section name with a line break or blanks at either end, or a closed file.
  bool write_string(std::string_view section, std::string_view key, std::string_view value);
  // Written in the shortest form that reads back as the same double ("1.5", "0.1", "-0").
  bool write_real(std::string_view section, std::string_view key, double value);

  bool section_exists(std::string_view section) const;
  bool key_exists(std::string_view section, std::string_view key) const;
  void key_delete(std::string_view section, std::string_view key);
  void section_delete(std::string_view section);

  // Writes the file when it changed (temporary file, then rename) and closes it. False,
  // with the old file intact, when the write failed, when any write to this file was
  // refused (the changes are then all or nothing), or when the file was not open.
  bool close();

  // The file's text as close would write it.
  std::string text() const;
  bool changed() const { return changed_; }

 private:
  // The file is kept as its text, and each line (a run of lines that are neither keys nor
  // headers is one entry) as where it lies in it: reading costs a small multiple of the
  // file's size whatever its lines are like. Changed and new lines keep their text in edits_.
  enum class Kind : std::uint8_t { other, key, header };
  struct Line {
    std::uint32_t begin = 0, size = 0;  // in source_, without the final '\n' ('\r' kept)
    std::int32_t edit = -1;             // edits_ index: a changed value, or a new key or header
    Kind kind = Kind::other;
  };
  struct Edit {
    std::string key;    // a new key's name, a new header's section name
    std::string value;  // the value of a changed or new key
  };
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  IniFile() = default;
  void parse_text(std::string text);
  std::string_view raw(const Line& line) const;
  std::string_view key_of(const Line& line) const;
  std::string_view value_of(const Line& line) const;  // a file line's: unquoted
  std::string_view section_of(const Line& line) const;
  // The first line of a key in the section, the first header of the section, or npos.
  std::size_t find_key(std::string_view section, std::string_view key) const;
  std::size_t find_header(std::string_view section) const;
  bool writable(const char* op, std::string_view section, std::string_view key) const;
  void erase_lines(std::vector<bool>&& gone);

  std::string source_;
  std::vector<Line> lines_;
  std::vector<Edit> edits_;
  std::string name_;
  bool open_ = false;
  bool closed_ = false;
  bool tied_to_file_ = false;
  bool changed_ = false;
  bool refused_ = false;       // a write was refused: close then writes nothing
  bool bom_ = false;           // the text began with a byte-order mark
  bool crlf_ = false;          // its first line ended in "\r\n": new lines do too
  bool file_refused_ = false;  // the file was there but not read (too large, unreadable)
};

}  // namespace platform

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
// Keys before the first section belong to the section "".
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // A file of the save folder; a missing file opens empty and is created by the first
  // write. A refused name gives a file that is not open: reads give the defaults, writes
  // do nothing and close returns false.
  static IniFile open(std::string_view name);
  // Contents from text, tied to no file (close writes nothing).
  static IniFile parse(std::string_view text);

  IniFile(IniFile&& other) noexcept;
  IniFile& operator=(IniFile&& other) noexcept;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;
  // Closes: a failed write is logged.
  ~IniFile();

  bool is_open() const { return open_; }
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
  struct Line {
    bool is_key = false;
    std::string key;    // is_key
    std::string value;  // is_key: unquoted
    // The line as read, without its '\n' (a '\r' before it kept); written back as it stands
    // unless the value was changed. Empty for a line that is new.
    std::string raw;
    bool edited = false;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
    bool from_file = false;  // written back as it was laid out; a new one after a blank line
    std::string header_raw;  // from_file: the header line as read
  };

  IniFile() = default;
  void parse_text(std::string_view text);
  const Section* find_section(std::string_view name) const;
  Section* find_section(std::string_view name);
  const Line* find_key(std::string_view section, std::string_view key) const;
  bool writable(const char* op, std::string_view section, std::string_view key) const;

  std::vector<Section> sections_;  // sections_[0] is the section "" (no header)
  std::string name_;
  bool open_ = false;
  bool closed_ = false;
  bool tied_to_file_ = false;
  bool changed_ = false;
  bool refused_ = false;   // a write was refused: close then writes nothing
  bool bom_ = false;       // the text began with a byte-order mark
  bool crlf_ = false;      // its first line ended in "\r\n": new lines do too
};

}  // namespace platform

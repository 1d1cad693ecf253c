/*
 * Keeps an INI text as one string and a list of entries that are offsets into it, so that
 * untouched lines can be copied back as they were. parse_text cuts the text into entries, and
 * classify decides what a line is, both then and again at each lookup, as names are not stored.
 * Lookups walk the entries in order with a flag that says whether the last header was the wanted
 * section. Writes leave source_ alone: they put the new text into edits_, and deletes drop
 * entries. text() joins both sources, and close hands the result to the file.
 */
#include "platform/ini.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>

#include "platform/files.hpp"
#include "platform/log.hpp"
#include "platform/value.hpp"

namespace platform {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool has_line_break(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Reading trims blanks and then strips one pair of quotes, so a value that would lose something
// that way needs a pair of its own. A quote at the end only is harmless, since unquoted strips
// nothing unless both ends have one.
bool needs_quotes(std::string_view value) {
  return !value.empty() && (is_blank(value.front()) || is_blank(value.back()) || value.front() == '"');
}

constexpr std::string_view bom = "\xEF\xBB\xBF";

// The key line with a new value: what stood before the value (blanks, the key as written,
// '=' and blanks) and a final '\r' are kept.
std::string replace_value(std::string_view raw, std::string_view written) {
  std::string_view body = raw;
  bool cr = !body.empty() && body.back() == '\r';
  if (cr) body.remove_suffix(1);
  // Needs a key line, which holds an '='. With "5" as the new value, "  speed = 4\r" has its '='
  // at 8, so at starts at 9 and moves over the blank to 10; the result is "  speed = 5\r". Blanks
  // after the old value are dropped.
  std::size_t at = body.find('=') + 1;
  while (at < body.size() && is_blank(body[at])) ++at;
  std::string line(body.substr(0, at));
  line += written;
  if (cr) line += '\r';
  return line;
}

}  // namespace

IniFile IniFile::open(std::string_view name) {
  IniFile ini;
  ini.name_ = std::string(name);
  auto path = resolve_save_path(name);
  // A name that does not resolve leaves open_ false, which is what later makes writes fail and
  // close return false.
  if (!path) return ini;
  ini.open_ = true;
  ini.tied_to_file_ = true;
  std::string why;
  if (auto text = read_file_checked(*path, max_save_file_bytes, why)) {
    ini.parse_text(std::move(*text));
  } else if (std::error_code ec; std::filesystem::exists(std::filesystem::symlink_status(*path, ec))) {
    // A missing file is no error and does not get here. symlink_status does not follow links, so a
    // link to a missing target counts as a file that is there.
    ini.file_refused_ = true;
    log_error("ini file " + *path + " not read (" + why + "); opened empty");
  }
  return ini;
}

IniFile IniFile::replace(std::string_view name) {
  IniFile ini;
  ini.name_ = std::string(name);
  if (!resolve_save_path(name)) return ini;
  ini.open_ = true;
  ini.tied_to_file_ = true;
  // Set before anything is written, so that close writes the file even if no write follows.
  ini.changed_ = true;
  return ini;
}

IniFile IniFile::parse(std::string_view text) {
  IniFile ini;
  ini.open_ = true;
  ini.parse_text(std::string(text));
  return ini;
}

// The members have their defaults before the body runs, so the assignment finds open_ false and
// has nothing to close.
IniFile::IniFile(IniFile&& other) noexcept { *this = std::move(other); }

IniFile& IniFile::operator=(IniFile&& other) noexcept {
  if (this != &other) {
    // Pending changes of the file held until now are written before its members are overwritten;
    // the result of that close is dropped.
    if (open_ && changed_) close();
    // Entries hold offsets and indexes, not pointers, so they stay right wherever the moved
    // string's bytes end up.
    source_ = std::move(other.source_);
    lines_ = std::move(other.lines_);
    edits_ = std::move(other.edits_);
    name_ = std::move(other.name_);
    open_ = other.open_;
    closed_ = other.closed_;
    tied_to_file_ = other.tied_to_file_;
    changed_ = other.changed_;
    refused_ = other.refused_;
    bom_ = other.bom_;
    crlf_ = other.crlf_;
    file_refused_ = other.file_refused_;
    // The moved-from object must not look open and changed, or its destructor would write the file
    // too.
    other.open_ = false;
    other.tied_to_file_ = false;
    other.changed_ = false;
  }
  return *this;
}

IniFile::~IniFile() {
  if (open_ && changed_) close();
}

namespace {

// The views point into the text given to classify and are good only as long as that text is.
struct Parsed {
  bool header = false, key = false;
  std::string_view name;   // header: the section; key: the key
  std::string_view value;  // key: trimmed, still quoted
};

// What one line is, from its text (a final '\r' included).
Parsed classify(std::string_view raw) {
  Parsed p;
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  std::string_view line = trim(raw);
  if (!line.empty() && line.front() == '[' && line.back() == ']') {
    p.header = true;
    p.name = trim(line.substr(1, line.size() - 2));
    return p;
  }
  // The first '=' splits the line: "a=b=c" is the key "a" with the value "b=c".
  std::size_t eq = line.find('=');
  // A '[' without its closing ']' is no key even with an '=' in it, so "[a=1" is kept as an
  // ignored line. So is "=1", which has no name.
  bool other = line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[';
  if (!other && eq != std::string_view::npos && eq > 0 && !trim(line.substr(0, eq)).empty()) {
    p.key = true;
    p.name = trim(line.substr(0, eq));
    p.value = trim(line.substr(eq + 1));
  }
  return p;
}

// Strips one pair only, so a value that itself begins and ends with quotes survives being written
// and read. A lone '"' is shorter than a pair and stays.
std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

void IniFile::parse_text(std::string text) {
  // Offsets are 32-bit: no file the game reads comes near (max_save_file_bytes).
  if (text.size() >= UINT32_MAX) {
    log_error("ini text of " + std::to_string(text.size()) + " bytes not read");
    return;
  }
  source_ = std::move(text);
  std::string_view all = source_;
  std::size_t at = 0;
  bom_ = all.starts_with(bom);
  // The mark would otherwise be part of the first line, and a header there would not start with
  // '['. Offsets still count from the start of source_.
  if (bom_) at = bom.size();
  bool first = true;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    // A last line without '\n' ends with the text; text() will give it one.
    if (end == std::string_view::npos) end = all.size();
    std::string_view raw = all.substr(at, end - at);
    if (first) crlf_ = !raw.empty() && raw.back() == '\r';
    first = false;
    Parsed p = classify(raw);
    Kind kind = p.header ? Kind::header : p.key ? Kind::key : Kind::other;
    const auto begin = static_cast<std::uint32_t>(at), size = static_cast<std::uint32_t>(end - at);
    // In "a=1\n;x\n\n[s]" the comment begins at 4 with size 2; the blank line ends at 7, so the
    // entry grows to size 3 and takes in the '\n' between them. The header then gets an entry of
    // its own at 8.
    if (kind == Kind::other && !lines_.empty() && lines_.back().kind == Kind::other) {
      // One entry for the run: it is written back as it stands.
      lines_.back().size = static_cast<std::uint32_t>(end - lines_.back().begin);
    } else {
      lines_.push_back(Line{begin, size, -1, kind});
    }
    at = end + 1;
  }
  lines_.shrink_to_fit();
}

std::string_view IniFile::raw(const Line& line) const {
  return std::string_view(source_).substr(line.begin, line.size);
}

std::string_view IniFile::key_of(const Line& line) const {
  // Size 0 together with an edit marks an entry that was added, as no key or header in the source
  // is empty. A changed line has an edit too, but its Edit has no key: the name still comes from
  // the source.
  if (line.size == 0 && line.edit >= 0) return edits_[static_cast<std::size_t>(line.edit)].key;
  return classify(raw(line)).name;
}

std::string_view IniFile::value_of(const Line& line) const {
  // An edit holds the value as the caller gave it, so it is not unquoted; quotes are added only in
  // text(). The view lasts until edits_ next changes.
  if (line.edit >= 0) return edits_[static_cast<std::size_t>(line.edit)].value;
  return unquoted(classify(raw(line)).value);
}

std::string_view IniFile::section_of(const Line& header) const {
  return key_of(header);
}

std::size_t IniFile::find_header(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::header && section_of(lines_[i]) == section) return i;
  return npos;
}

// With a key given twice the first one counts, for reads and for writes alike.
std::size_t IniFile::find_key(std::string_view section, std::string_view key) const {
  // A repeated header continues the section it repeats.
  bool in = section.empty();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.kind == Kind::header) {
      in = section_of(l) == section;
    } else if (in && l.kind == Kind::key && key_of(l) == key) {
      return i;
    }
  }
  return npos;
}

std::string IniFile::read_string(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  std::size_t i = find_key(section, key);
  return std::string(i == npos ? fallback : value_of(lines_[i]));
}

double IniFile::read_real(std::string_view section, std::string_view key, double fallback) const {
  std::size_t i = find_key(section, key);
  double v = 0;
  return i != npos && text_to_number(std::string(value_of(lines_[i])), v) ? v : fallback;
}

// Turns away names that would not read back the same: classify trims blanks, ends a key at the
// first '=' and takes no line that starts with '[', ';' or '#' as a key.
bool IniFile::writable(const char* op, std::string_view section, std::string_view key) const {
  auto refuse = [&](const std::string& why) {
    log_error(std::string("ini ") + op + " [" + std::string(section) + "] " + std::string(key) + ": " + why);
    return false;
  };
  if (!open_) return refuse(closed_ ? "the file is closed" : "the file is not open");
  if (has_line_break(section) || trim(section) != section) return refuse("bad section name");
  if (key.empty() || has_line_break(key) || trim(key) != key || key.find('=') != std::string_view::npos ||
      key.front() == '[' || key.front() == ';' || key.front() == '#')
    return refuse("bad key");
  return true;
}

bool IniFile::write_string(std::string_view section, std::string_view key, std::string_view value) {
  // What the file already holds is kept, even a value that could not be written new.
  const std::size_t held = open_ ? find_key(section, key) : npos;
  if (held != npos && value_of(lines_[held]) == value) return true;
  if (!writable("write", section, key)) {
    // Only an open file is marked, and the mark stays: close then writes none of the changes, not
    // even the accepted ones.
    refused_ = refused_ || open_;
    return false;
  }
  if (has_line_break(value)) {
    log_error("ini write [" + std::string(section) + "] " + std::string(key) +
              ": a value cannot hold a line break");
    refused_ = true;
    return false;
  }
  changed_ = true;
  if (held != npos) {
    Line& line = lines_[held];
    // The first change of a source line gets an Edit; later changes, and those of an added key,
    // overwrite the value in the one they have. The line keeps its size, so text() can still take
    // the key as written from the source.
    if (line.edit < 0) {
      line.edit = static_cast<std::int32_t>(edits_.size());
      edits_.push_back(Edit{});
    }
    edits_[static_cast<std::size_t>(line.edit)].value = std::string(value);
    return true;
  }
  // Begin and size stay 0, which is how key_of and text() tell an added entry from one in the
  // source.
  auto new_line = [&](Kind kind, std::string_view name, std::string_view v) {
    edits_.push_back(Edit{std::string(name), std::string(v)});
    return Line{0, 0, static_cast<std::int32_t>(edits_.size() - 1), kind};
  };
  // After the section's last key, so that comments and blank lines that end it stay after;
  // in a section without keys, just after its header.
  std::size_t at = npos;
  bool in = section.empty();
  // The section "" has no header to follow, so without keys its first one goes to the very top.
  // This also keeps it from ever getting a header below.
  if (in) at = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.kind == Kind::header) {
      in = section_of(l) == section;
      // In "[A]", "x=1", ";c", "[B]" a new key of A gets at = 1 from the header, then 2 from x,
      // and lands before the comment. A repeated header does not move the place unless keys follow
      // it.
      if (in && at == npos) at = i + 1;
    } else if (in && l.kind == Kind::key) {
      at = i + 1;
    }
  }
  // No header of that name was found, so the header goes last and the key right after it.
  if (at == npos) {
    lines_.push_back(new_line(Kind::header, section, {}));
    at = lines_.size();
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), new_line(Kind::key, key, value));
  return true;
}

bool IniFile::write_real(std::string_view section, std::string_view key, double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) {
    refused_ = refused_ || open_;
    return false;
  }
  // to_chars writes no terminating zero, so the length must be passed along. The result does not
  // depend on the locale.
  return write_string(section, key, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

bool IniFile::section_exists(std::string_view section) const {
  // The headerless section "" exists once it holds a key.
  if (section.empty()) {
    for (const Line& l : lines_) {
      if (l.kind == Kind::header) return false;
      if (l.kind == Kind::key) return true;
    }
    return false;
  }
  // A header alone is enough, even with no keys under it.
  return find_header(section) != npos;
}

bool IniFile::key_exists(std::string_view section, std::string_view key) const {
  return find_key(section, key) != npos;
}

// Takes one flag per entry and closes the gaps in order. The edits of erased entries stay in
// edits_, because removing them would shift the indexes that other entries hold.
void IniFile::erase_lines(std::vector<bool>&& gone) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!gone[i]) lines_[kept++] = lines_[i];
  // Nothing was erased, so changed_ is left alone and a delete that finds nothing causes no write.
  if (kept == lines_.size()) return;
  lines_.resize(kept);
  changed_ = true;
}

void IniFile::key_delete(std::string_view section, std::string_view key) {
  if (!open_) return;
  std::vector<bool> gone(lines_.size(), false);
  bool in = section.empty();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (l.kind == Kind::header) in = section_of(l) == section;
    // Takes every duplicate of the key; if only the first went, the next one would become the
    // key's value.
    gone[i] = in && l.kind == Kind::key && key_of(l) == key;
  }
  erase_lines(std::move(gone));
}

void IniFile::section_delete(std::string_view section) {
  if (!open_) return;
  // Every header of the section goes with the lines under it; the section "" is what stands
  // before the first header.
  std::vector<bool> gone(lines_.size(), false);
  bool in = section.empty();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::header) in = section_of(lines_[i]) == section;
    // Ignored lines go as well, so a comment placed just above the next header is deleted with the
    // section before it.
    gone[i] = in;
  }
  erase_lines(std::move(gone));
}

std::string IniFile::text() const {
  std::string out;
  out.reserve(source_.size() + 64);
  const char* newline = crlf_ ? "\r\n" : "\n";
  // A source line still has its own '\r', so only '\n' is added here; newline is for added lines.
  auto put_raw = [&out](std::string_view s) {
    out += s;
    out += '\n';
  };
  auto written_value = [](std::string_view value) {
    std::string v(value);
    return needs_quotes(value) ? "\"" + v + "\"" : v;
  };
  for (const Line& line : lines_) {
    const bool fresh = line.edit >= 0 && line.size == 0;
    if (!fresh && line.edit < 0) {
      put_raw(raw(line));
    } else if (!fresh) {
      put_raw(replace_value(raw(line), written_value(value_of(line))));
    } else if (line.kind == Kind::key) {
      out += key_of(line);
      out += '=';
      out += written_value(value_of(line));
      out += newline;
    } else {
      // A new section follows a blank line.
      if (!out.empty() && !out.ends_with("\n\n") && !out.ends_with("\n\r\n")) out += newline;
      out += '[';
      out += key_of(line);
      out += ']';
      out += newline;
    }
  }
  // A mark that was read is written back; text that begins with the mark's bytes (a key
  // written first) gets one, so that reading it strips that one and keeps the key whole.
  if (bom_ || out.starts_with(bom)) out.insert(0, bom);
  return out;
}

bool IniFile::close() {
  if (!open_) return false;
  // Cleared first, so that a second close returns false and the destructor does not write again.
  open_ = false;
  closed_ = true;
  // Checked before changed_, so a refused write makes close fail even when nothing else was
  // changed.
  if (refused_) {
    log_error("ini file " + name_ + " not written: a write to it was refused");
    return false;
  }
  if (!changed_ || !tied_to_file_) return true;
  changed_ = false;
  return write_text_file_atomic(name_, text());
}

}  // namespace platform

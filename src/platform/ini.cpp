#include "platform/ini.hpp"

#include <algorithm>
#include <charconv>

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

bool needs_quotes(std::string_view value) {
  return !value.empty() && (is_blank(value.front()) || is_blank(value.back()) || value.front() == '"');
}

std::string unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

constexpr std::string_view bom = "\xEF\xBB\xBF";

// The key line with a new value: what stood before the value (blanks, the key as written,
// '=' and blanks) and a final '\r' are kept.
std::string replace_value(std::string_view raw, std::string_view written) {
  std::string_view body = raw;
  bool cr = !body.empty() && body.back() == '\r';
  if (cr) body.remove_suffix(1);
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
  ini.sections_.push_back(Section{});
  auto path = resolve_save_path(name);
  if (!path) return ini;
  ini.open_ = true;
  ini.tied_to_file_ = true;
  if (path_is_file(*path)) {
    if (auto text = read_file_at(*path)) {
      ini.parse_text(*text);
    } else {
      log_error("ini file " + *path + " cannot be read; opened empty");
    }
  }
  return ini;
}

IniFile IniFile::parse(std::string_view text) {
  IniFile ini;
  ini.sections_.push_back(Section{});
  ini.open_ = true;
  ini.parse_text(text);
  return ini;
}

IniFile::IniFile(IniFile&& other) noexcept
    : sections_(std::move(other.sections_)),
      name_(std::move(other.name_)),
      open_(other.open_),
      closed_(other.closed_),
      tied_to_file_(other.tied_to_file_),
      changed_(other.changed_),
      refused_(other.refused_),
      bom_(other.bom_),
      crlf_(other.crlf_) {
  other.open_ = false;
  other.tied_to_file_ = false;
  other.changed_ = false;
}

IniFile& IniFile::operator=(IniFile&& other) noexcept {
  if (this != &other) {
    if (open_ && changed_) close();
    sections_ = std::move(other.sections_);
    name_ = std::move(other.name_);
    open_ = other.open_;
    closed_ = other.closed_;
    tied_to_file_ = other.tied_to_file_;
    changed_ = other.changed_;
    refused_ = other.refused_;
    bom_ = other.bom_;
    crlf_ = other.crlf_;
    other.open_ = false;
    other.tied_to_file_ = false;
    other.changed_ = false;
  }
  return *this;
}

IniFile::~IniFile() {
  if (open_ && changed_) close();
}

void IniFile::parse_text(std::string_view text) {
  bom_ = text.starts_with(bom);
  if (bom_) text.remove_prefix(bom.size());
  Section* current = &sections_[0];
  bool first = true;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    Line parsed;
    parsed.raw = std::string(raw);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (first) crlf_ = parsed.raw.size() > raw.size();
    first = false;
    std::string_view line = trim(raw);
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      std::string name(trim(line.substr(1, line.size() - 2)));
      // A repeated header continues the section it repeats.
      current = find_section(name);
      if (!current) {
        sections_.push_back(Section{name, {}, true, parsed.raw});
        current = &sections_.back();
      }
      continue;
    }
    std::size_t eq = line.find('=');
    bool other = line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[';
    if (!other && eq != std::string_view::npos && eq > 0 && !trim(line.substr(0, eq)).empty()) {
      parsed.is_key = true;
      parsed.key = std::string(trim(line.substr(0, eq)));
      parsed.value = unquote(trim(line.substr(eq + 1)));
    }
    current->lines.push_back(std::move(parsed));
  }
}

const IniFile::Section* IniFile::find_section(std::string_view name) const {
  for (const auto& s : sections_)
    if (s.name == name) return &s;
  return nullptr;
}

IniFile::Section* IniFile::find_section(std::string_view name) {
  for (auto& s : sections_)
    if (s.name == name) return &s;
  return nullptr;
}

const IniFile::Line* IniFile::find_key(std::string_view section, std::string_view key) const {
  const Section* s = find_section(section);
  if (!s) return nullptr;
  for (const auto& line : s->lines)
    if (line.is_key && line.key == key) return &line;
  return nullptr;
}

std::string IniFile::read_string(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  const Line* line = find_key(section, key);
  return line ? line->value : std::string(fallback);
}

double IniFile::read_real(std::string_view section, std::string_view key, double fallback) const {
  const Line* line = find_key(section, key);
  double v = 0;
  return line && text_to_number(line->value, v) ? v : fallback;
}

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
  const Line* held = open_ ? find_key(section, key) : nullptr;
  if (held && held->value == value) return true;
  if (!writable("write", section, key)) {
    refused_ = refused_ || open_;
    return false;
  }
  if (has_line_break(value)) {
    log_error("ini write [" + std::string(section) + "] " + std::string(key) +
              ": a value cannot hold a line break");
    refused_ = true;
    return false;
  }
  Section* s = find_section(section);
  if (!s) {
    sections_.push_back(Section{std::string(section), {}, false, {}});
    s = &sections_.back();
  }
  for (auto& line : s->lines) {
    if (line.is_key && line.key == key) {
      line.value = std::string(value);
      line.edited = true;
      changed_ = true;
      return true;
    }
  }
  // After the section's last key, so that comments and blank lines that end it stay after.
  auto last_key = std::find_if(s->lines.rbegin(), s->lines.rend(), [](const Line& l) { return l.is_key; });
  Line line;
  line.is_key = true;
  line.key = std::string(key);
  line.value = std::string(value);
  s->lines.insert(last_key.base(), std::move(line));
  changed_ = true;
  return true;
}

bool IniFile::write_real(std::string_view section, std::string_view key, double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) {
    refused_ = refused_ || open_;
    return false;
  }
  return write_string(section, key, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

bool IniFile::section_exists(std::string_view section) const {
  const Section* s = find_section(section);
  // The headerless section "" is always there in memory; it exists once it holds a key.
  if (s && section.empty())
    return std::any_of(s->lines.begin(), s->lines.end(), [](const Line& l) { return l.is_key; });
  return s != nullptr;
}

bool IniFile::key_exists(std::string_view section, std::string_view key) const {
  return find_key(section, key) != nullptr;
}

void IniFile::key_delete(std::string_view section, std::string_view key) {
  if (!open_) return;
  Section* s = find_section(section);
  if (!s) return;
  auto gone = std::remove_if(s->lines.begin(), s->lines.end(),
                             [&](const Line& l) { return l.is_key && l.key == key; });
  if (gone == s->lines.end()) return;
  s->lines.erase(gone, s->lines.end());
  changed_ = true;
}

void IniFile::section_delete(std::string_view section) {
  if (!open_) return;
  if (section.empty()) {
    if (sections_[0].lines.empty()) return;
    sections_[0].lines.clear();
    changed_ = true;
    return;
  }
  auto it = std::find_if(sections_.begin() + 1, sections_.end(),
                         [&](const Section& s) { return s.name == section; });
  if (it == sections_.end()) return;
  sections_.erase(it);
  changed_ = true;
}

std::string IniFile::text() const {
  std::string out;
  const char* newline = crlf_ ? "\r\n" : "\n";
  auto put_line = [&](std::string_view s) {
    out += s;
    out += newline;
  };
  auto put_raw = [&out](std::string_view s) {
    out += s;
    out += '\n';
  };
  auto written_value = [](const Line& line) {
    if (!needs_quotes(line.value)) return line.value;
    std::string q(1, '"');
    q += line.value;
    q += '"';
    return q;
  };
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (i > 0) {
      if (s.from_file) {
        put_raw(s.header_raw);
      } else {
        if (!out.empty() && !out.ends_with("\n\n") && !out.ends_with("\n\r\n")) out += newline;
        put_line("[" + s.name + "]");
      }
    }
    for (const auto& line : s.lines) {
      if (!line.raw.empty() && !line.edited) {
        put_raw(line.raw);
      } else if (!line.raw.empty() && line.is_key) {
        put_raw(replace_value(line.raw, written_value(line)));
      } else if (line.is_key) {
        put_line(line.key + "=" + written_value(line));
      } else {
        put_raw(line.raw);
      }
    }
  }
  // A mark that was read is written back; text that begins with the mark's bytes (a key
  // written first) gets one, so that reading it strips that one and keeps the key whole.
  if (bom_ || out.starts_with(bom)) out.insert(0, bom);
  return out;
}

bool IniFile::close() {
  if (!open_) return false;
  open_ = false;
  closed_ = true;
  if (refused_) {
    log_error("ini file " + name_ + " not written: a write to it was refused");
    return false;
  }
  if (!changed_ || !tied_to_file_) return true;
  changed_ = false;
  return write_text_file_atomic(name_, text());
}

}  // namespace platform

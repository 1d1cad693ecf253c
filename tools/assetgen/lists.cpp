/*
 * Reads the sprite, sound and font lists from one folder and keeps the rows that pass their
 * checks. Problems are added to the caller's error vector instead of ending the read, so one run
 * reports on all three lists. Each list gets its own checker, which tests the header first and
 * then the rows; a row with an error is left out. The returned lists can therefore be partial, and
 * only the error vector tells.
 */
#include "lists.hpp"

#include <set>

#include "paint.hpp"
#include "sound.hpp"
#include "tsv.hpp"

namespace assetgen {
namespace {

struct Checker {
  std::string file;
  // Shared by the checkers of all the lists, so it must outlive them.
  std::vector<std::string>& errors;
  // Seen so far in this one list: a sprite and a sound may share an index or a name.
  std::set<int> indices;
  std::set<std::string> names;

  void fail(int line, const std::string& message) {
    errors.push_back(file + ":" + std::to_string(line) + ": " + message);
  }

  // Goes through all the wanted columns even after a miss, so each missing one gets its own error.
  // These errors carry no line number, as they concern the header.
  bool columns(const TsvFile& f, std::initializer_list<const char*> wanted) {
    bool ok = true;
    for (const char* c : wanted) {
      bool found = false;
      for (const auto& h : f.header) found = found || h == c;
      if (!found) {
        errors.push_back(file + ": missing column \"" + c + "\"");
        ok = false;
      }
    }
    return ok;
  }

  // Index and name shared by every list.
  bool identity(const TsvRow& row, int& index, std::string& name) {
    bool ok = true;
    if (!parse_int(row.get("index"), index) || index < 0) {
      fail(row.line, "index \"" + row.get("index") + "\" is not a whole number of 0 or more");
      ok = false;
    } else if (!indices.insert(index).second) {
      fail(row.line, "index " + std::to_string(index) + " is used twice");
      ok = false;
    }
    name = row.get("name");
    if (!safe_file_name(name)) {
      fail(row.line, "name \"" + name + "\" is empty or not usable as a file name");
      ok = false;
    } else if (!names.insert(name).second) {
      fail(row.line, "name " + name + " is used twice");
      ok = false;
    }
    return ok;
  }

  // Empty text passes only for an optional column, which then takes the fallback. In a required
  // column it goes on to parse_double like any other text.
  bool number(const TsvRow& row, const char* column, double& out, bool required, double fallback = 0) {
    const std::string& text = row.get(column);
    if (text.empty() && !required) {
      out = fallback;
      return true;
    }
    if (!parse_double(text, out)) {
      fail(row.line, std::string(column) + " \"" + text + "\" is not a number");
      return false;
    }
    return true;
  }

  // A number below the minimum is already in out when this returns false, so callers must go by
  // the result.
  bool whole(const TsvRow& row, const char* column, int& out, int min) {
    if (!parse_int(row.get(column), out) || out < min) {
      fail(row.line, std::string(column) + " \"" + row.get(column) +
                         "\" must be a whole number of at least " + std::to_string(min));
      return false;
    }
    return true;
  }
};

std::optional<TsvFile> open_list(const std::string& path, std::vector<std::string>& errors) {
  std::string error;
  auto f = read_tsv(path, error);
  if (!f) errors.push_back(error);
  return f;
}

}  // namespace

// Path separators and spaces are refused along with everything else outside the listed ASCII
// characters. The test for a leading dot also rules out "." and "..".
bool safe_file_name(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() > 200) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

Lists read_lists(const std::string& dir, std::vector<std::string>& errors) {
  Lists lists;
  if (auto f = open_list(dir + "/sprites.tsv", errors)) {
    Checker ck{"sprites.tsv", errors, {}, {}};
    // The columns speed, speed_unit and look are not demanded here, so a header without them is no
    // error.
    if (ck.columns(*f, {"index", "name", "kind", "width", "height", "frames", "xorig", "yorig"})) {
      for (const auto& row : f->rows) {
        SpriteEntry e;
        e.raw = row.raw;
        SpriteSpec& s = e.spec;
        bool ok = ck.identity(row, s.index, s.name);
        s.kind = row.get("kind");
        if (!known_sprite_kind(s.kind)) {
          ck.fail(row.line, "unknown sprite kind \"" + s.kind + "\"");
          ok = false;
        }
        // The check stands before "&& ok" so that it runs even when the row has already failed.
        // The other way round, short-circuiting would hide the row's later faults.
        ok = ck.whole(row, "width", s.width, 1) && ok;
        ok = ck.whole(row, "height", s.height, 1) && ok;
        ok = ck.whole(row, "frames", s.frames, 1) && ok;
        ok = ck.number(row, "xorig", s.xorig, true) && ok;
        ok = ck.number(row, "yorig", s.yorig, true) && ok;
        // Checked only: the spec has no field for it, while e.raw carries the row along.
        double speed = 0;
        ok = ck.number(row, "speed", speed, false) && ok;
        const std::string& unit = row.get("speed_unit");
        if (!unit.empty() && unit != "fps" && unit != "frame") {
          ck.fail(row.line, "speed_unit must be \"fps\" or \"frame\", not \"" + unit + "\"");
          ok = false;
        }
        // The limit counts the pixels of all frames together: 1000 x 1000 with 400 frames is
        // exactly 400 million and passes, 401 frames do not.
        if (ok && (static_cast<long long>(s.width) * s.height * s.frames > 400LL * 1000 * 1000)) {
          ck.fail(row.line, "sprite is too large to generate");
          ok = false;
        }
        s.look = parse_look(row.get("look"));
        if (ok) lists.sprites.push_back(std::move(e));
      }
    }
  }
  if (auto f = open_list(dir + "/sounds.tsv", errors)) {
    Checker ck{"sounds.tsv", errors, {}, {}};
    if (ck.columns(*f, {"index", "name", "kind", "length"})) {
      for (const auto& row : f->rows) {
        SoundEntry e;
        e.raw = row.raw;
        SoundSpec& s = e.spec;
        bool ok = ck.identity(row, s.index, s.name);
        s.kind = row.get("kind");
        if (!known_sound_kind(s.kind)) {
          ck.fail(row.line, "unknown sound kind \"" + s.kind + "\"");
          ok = false;
        }
        // The range is tested only once the number has parsed, so unreadable text gives one error,
        // not two.
        if (!ck.number(row, "length", s.length, true)) {
          ok = false;
        } else if (s.length <= 0 || s.length > 600) {
          ck.fail(row.line, "length must lie above 0 and at most 600 seconds");
          ok = false;
        }
        ok = ck.number(row, "loop_start", s.loop_start, false, -1) && ok;
        ok = ck.number(row, "loop_end", s.loop_end, false, -1) && ok;
        // Presence is judged by the text, not by the -1 that marks an absent point: a typed -1
        // counts as present and then fails the range test. With a length of 10, a loop from 2 to
        // 10 passes and one from 2 to 2 does not.
        bool has_start = !row.get("loop_start").empty(), has_end = !row.get("loop_end").empty();
        if (ok && has_start != has_end) {
          ck.fail(row.line, "loop_start and loop_end go together");
          ok = false;
        } else if (ok && has_start &&
                   !(s.loop_start >= 0 && s.loop_start < s.loop_end && s.loop_end <= s.length)) {
          ck.fail(row.line, "loop points must satisfy 0 <= loop_start < loop_end <= length");
          ok = false;
        }
        double unused = 0;
        ok = ck.number(row, "gain", unused, false) && ok;
        ok = ck.number(row, "pitch", unused, false) && ok;
        s.look = parse_look(row.get("look"));
        if (ok) lists.sounds.push_back(std::move(e));
      }
    }
  }
  if (auto f = open_list(dir + "/fonts.tsv", errors)) {
    Checker ck{"fonts.tsv", errors, {}, {}};
    if (ck.columns(*f, {"index", "name", "file", "size"})) {
      for (const auto& row : f->rows) {
        FontEntry e;
        bool ok = ck.identity(row, e.index, e.name);
        e.file = row.get("file");
        // Only the form of the file name is checked, not repetition, so several fonts may use one
        // file, for instance at different sizes.
        if (!safe_file_name(e.file)) {
          ck.fail(row.line, "font file \"" + e.file + "\" must be a plain file name");
          ok = false;
        }
        if (!ck.number(row, "size", e.size, true)) {
          ok = false;
        } else if (e.size <= 0) {
          ck.fail(row.line, "size must be above 0");
          ok = false;
        }
        if (ok) lists.fonts.push_back(std::move(e));
      }
    }
  }
  return lists;
}

}  // namespace assetgen

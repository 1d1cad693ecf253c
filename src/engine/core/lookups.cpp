/*
 * Resolves an entity id and type code to a table row, then reads or writes that row for the
 * story-facing queries. sys_lookup tries cache_answer first, then search, and stores a successful
 * search in the ds_p globals for the next call. Geometry and property access both go through it,
 * so they share that one entry whichever instance is calling. orvik_exists and orvik_count scan
 * the tables themselves and leave those globals alone. A missing table travels through the helpers
 * as -1, which rows_of turns into zero rows, so it ends as "not found".
 */
#include "engine/core/lookups.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/tables.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;

// The caller must already know that the table exists. The row is range-checked because a
// remembered row can lie past the end once the table has shrunk, and comparing the key again
// catches a row that now holds another entity.
bool row_holds(Handle t, int row, int column, const Value& id) {
  return row >= 0 && row < platform::grid_height(t) && platform::grid_get(t, column, row) == id;
}

// Texts and speakers are two views of one table, told apart only by the column that is searched.
int key_column(int type) {
  return type == orvik_type_speaker ? col::text::speaker : col::name;
}

// The calling instance's table for a code (not 3 or 13); -1 when it holds none.
Handle table_of(const ScriptState* s, int type) {
  if (!s) return -1;
  switch (type) {
    case orvik_type_perspective:
      return s->ds_perspective;
    case orvik_type_scene:
      return s->ds_scene;
    case orvik_type_char:
      return s->ds_character;
    case orvik_type_emote:
      return s->ds_emote;
    case orvik_type_textbox:
      return s->ds_textbox;
    case orvik_type_text:
    case orvik_type_speaker:
      return s->ds_text;
    case orvik_type_label:
      return s->ds_label;
    case orvik_type_prompt:
      return s->ds_prompt;
    case orvik_type_option:
      return s->ds_option;
    case orvik_type_audio:
      return s->ds_audio;
    case orvik_type_vox:
      return s->ds_vox;
    case orvik_type_effect:
      return s->ds_effect;
    case orvik_type_button:
      return s->ds_button;
    // The attachment code ends here too: attachments have no single table but one per character,
    // reached through attachments_of.
    default:
      return -1;
  }
}

int rows_of(Handle t) {
  return platform::grid_exists(t) ? platform::grid_height(t) : 0;
}

// char_row must be a valid row of the character table. The cell counts as a table only when it
// holds a number above 0 that names an existing grid; a 0, a text or a NaN (which to_index turns
// into -1) gives -1.
Handle attachments_of(Handle characters, int char_row) {
  const Value v = platform::grid_get(characters, col::character::attach_grid, char_row);
  if (!v.is_number()) return -1;
  const Handle h = to_index(v.number());
  return h > 0 && platform::grid_exists(h) ? h : -1;
}

// -1 is the wildcard, so a character whose own id was the number -1 could not be singled out.
bool parent_matches(Handle characters, int char_row, const Value& parent) {
  return parent == Value(-1) || platform::grid_get(characters, col::name, char_row) == parent;
}

// Returns the lowest matching row; with duplicate ids the later rows are not reached.
int find_row(Handle t, int column, const Value& id) {
  const int rows = rows_of(t);
  for (int r = 0; r < rows; ++r) {
    if (platform::grid_get(t, column, r) == id) return r;
  }
  return -1;
}

// Answers only when the remembered row still proves itself: same type code, an existing table that
// belongs to this caller, a row in range and the id in its key column. A mismatch gives no value,
// and sys_lookup then does a full search. The type has to match because texts and speakers share a
// table: a row cached for code 6 must not answer code 14, whose key is another column.
std::optional<EntityRef> cache_answer(const ScriptState* s, const Value& id, int type, const Value& parent) {
  if (type != ds_ptype || !platform::grid_exists(ds_pdata)) return std::nullopt;
  if (type == orvik_type_attach) {
    const Handle characters = table_of(s, orvik_type_char);
    if (ds_pyindex < 0 || ds_pyindex >= rows_of(characters)) return std::nullopt;
    // Character rows may have moved since the entry was stored. The cached character row must
    // still own the cached table, or the returned char_row would point at the wrong character.
    if (attachments_of(characters, ds_pyindex) != ds_pdata) return std::nullopt;
    if (!parent_matches(characters, ds_pyindex, parent)) return std::nullopt;
    if (!row_holds(ds_pdata, ds_pxindex, col::name, id)) return std::nullopt;
    return EntityRef{ds_pdata, ds_pxindex, ds_pyindex};
  }
  // A button may have been found in either of two tables, so both are accepted; the other types
  // that reach this line have one table per script state.
  const bool own_table = type == orvik_type_button
                             ? (ds_pdata == ds_log_button || ds_pdata == table_of(s, type))
                             : ds_pdata == table_of(s, type);
  if (!own_table || !row_holds(ds_pdata, ds_pyindex, key_column(type), id)) return std::nullopt;
  return EntityRef{ds_pdata, ds_pyindex, -1};
}

std::optional<EntityRef> search(const ScriptState* s, const Value& id, int type, const Value& parent) {
  if (type == orvik_type_attach) {
    const Handle characters = table_of(s, orvik_type_char);
    const int rows = rows_of(characters);
    for (int c = 0; c < rows; ++c) {
      if (!parent_matches(characters, c, parent)) continue;
      const Handle attachments = attachments_of(characters, c);
      // attachments may be -1 here; find_row then sees no rows and the loop moves on to the next
      // character.
      const int r = find_row(attachments, col::name, id);
      if (r >= 0) return EntityRef{attachments, r, c};
    }
    return std::nullopt;
  }
  // A backlog button hides a script button with the same id, whether or not the backlog is
  // visible.
  if (type == orvik_type_button) {
    const int r = find_row(ds_log_button, col::name, id);
    if (r >= 0) return EntityRef{ds_log_button, r, -1};
  }
  const Handle t = table_of(s, type);
  const int r = find_row(t, key_column(type), id);
  if (r >= 0) return EntityRef{t, r, -1};
  return std::nullopt;
}

// Audio, vox, effects and speakers (10, 11, 12 and 14) are turned away before the lookup, so
// asking for their geometry leaves the cache untouched.
bool geometry_code(int type) {
  return (type >= 0 && type <= 9) || type == orvik_type_button;
}

double cell(Handle t, int column, int row) {
  return platform::grid_cell(t, column, row).number();
}

enum class Geometry { x, y, width, height, xscale, yscale, rot };

double geometry(const Value& id, int type, const Value& parent, Geometry what) {
  // The scales fall back to 1, so a caller that multiplies by them changes nothing when the entity
  // is absent.
  const double fallback = what == Geometry::xscale || what == Geometry::yscale ? 1 : 0;
  if (!geometry_code(type)) return fallback;
  const ScriptState* s = self_state();
  const auto found = sys_lookup(s, id, type, parent);
  if (!found) return fallback;
  const Handle t = found->table;
  const int r = found->row;
  if (type != orvik_type_attach) {
    switch (what) {
      case Geometry::x:
        return cell(t, col::drawn_x, r);
      case Geometry::y:
        return cell(t, col::drawn_y, r);
      // The drawn size is the stored size times the scale: a width of 200 at an xscale of 1.5
      // gives 300, and a negative scale gives a negative width.
      case Geometry::width:
        return cell(t, col::drawn_width, r) * cell(t, col::drawn_xscale, r);
      case Geometry::height:
        return cell(t, col::drawn_height, r) * cell(t, col::drawn_yscale, r);
      case Geometry::xscale:
        return cell(t, col::drawn_xscale, r);
      case Geometry::yscale:
        return cell(t, col::drawn_yscale, r);
      case Geometry::rot:
        return cell(t, col::drawn_rot, r);
    }
    return fallback;
  }
  // An attachment's drawn values are in pixels of its character's composite image.
  const Handle p = s->ds_character;
  const int pr = found->char_row;
  const double pxs = cell(p, col::drawn_xscale, pr), pys = cell(p, col::drawn_yscale, pr);
  // The offset is scaled before it is rotated: a drawn_x of 5 under a character xscale of 2 makes
  // ax 10.
  const double ax = cell(t, col::drawn_x, r) * pxs, ay = cell(t, col::drawn_y, r) * pys;
  const double rad = cell(p, col::drawn_rot, pr) * std::numbers::pi / 180;
  const double sn = std::sin(rad), cs = std::cos(rad);
  switch (what) {
    case Geometry::x:
      // Positive angles turn counter-clockwise while y grows downward. With ax = 10, ay = 0 and a
      // character at (100, 100) rotated by 90 degrees, cs is about 0 and sn is 1, so x stays 100
      // and y becomes 90.
      return cell(p, col::drawn_x, pr) + ax * cs + ay * sn;
    case Geometry::y:
      return cell(p, col::drawn_y, pr) - ax * sn + ay * cs;
    case Geometry::width:
      return cell(t, col::drawn_width, r) * cell(t, col::drawn_xscale, r) * pxs;
    case Geometry::height:
      return cell(t, col::drawn_height, r) * cell(t, col::drawn_yscale, r) * pys;
    case Geometry::xscale:
      return pxs * cell(t, col::drawn_xscale, r);
    case Geometry::yscale:
      return pys * cell(t, col::drawn_yscale, r);
    case Geometry::rot:
      // The angles are added without wrapping: 350 and 30 give 380, not 20.
      return cell(p, col::drawn_rot, pr) + cell(t, col::drawn_rot, r);
  }
  return fallback;
}

// The lookup has to come before the column check, since the limit is the width of the table
// actually found. A column out of range gives no target, though the entity stays cached.
std::optional<EntityRef> prop_target(const Value& id, int type, const Value& parent, int column) {
  if (!geometry_code(type)) return std::nullopt;
  const auto found = sys_lookup(self_state(), id, type, parent);
  if (!found || column < 0 || column >= platform::grid_width(found->table)) return std::nullopt;
  return found;
}

// The buttons that orvik_exists and orvik_count see.
Handle visible_buttons(const ScriptState* s) {
  // Exactly one table is chosen: while the backlog shows, the script object's own buttons do not
  // count, even if the backlog has none. sys_lookup differs, as it searches both.
  return ov_log_visible == 1 ? ds_log_button : table_of(s, orvik_type_button);
}

}  // namespace

std::optional<EntityRef> sys_lookup(const ScriptState* s, const Value& id, int type, const Value& parent) {
  if (type < 0 || type > orvik_type_speaker) return std::nullopt;
  if (auto hit = cache_answer(s, id, type, parent)) return hit;
  auto found = search(s, id, type, parent);
  // Only a successful search is stored. A miss leaves the earlier entry in place, still usable for
  // its own entity.
  if (found) {
    ds_ptype = type;
    ds_pdata = found->table;
    if (type == orvik_type_attach) {
      ds_pyindex = found->char_row;
      ds_pxindex = found->row;
    } else {
      // ds_pxindex keeps its old value here, because cache_answer reads it only for attachments.
      ds_pyindex = found->row;
    }
  }
  return found;
}

std::optional<EntityRef> sys_lookup(const Value& id, int type, const Value& parent) {
  return sys_lookup(self_state(), id, type, parent);
}

// For an attachment this is the row inside its character's attachment table, not the row of the
// character.
Value orvik_get_index(const Value& id, int type, const Value& parent) {
  const auto found = sys_lookup(id, type, parent);
  return found ? Value(found->row) : Value();
}

Value orvik_get_struct(const Value& id, int type, const Value& parent) {
  if (type == orvik_type_speaker) return {};
  const auto found = sys_lookup(id, type, parent);
  return found ? Value(found->table) : Value();
}

int orvik_exists(const Value& id, int type, const Value& parent) {
  if (type < 0 || type > orvik_type_speaker) return 0;
  const ScriptState* s = self_state();
  // With this id no key is compared: one row in the table, or one attachment on a matching
  // character, is enough.
  const bool any = id == Value(all);
  if (type == orvik_type_attach) {
    const Handle characters = table_of(s, orvik_type_char);
    const int rows = rows_of(characters);
    for (int c = 0; c < rows; ++c) {
      if (!parent_matches(characters, c, parent)) continue;
      const Handle attachments = attachments_of(characters, c);
      if (any ? rows_of(attachments) > 0 : find_row(attachments, col::name, id) >= 0) return 1;
    }
    return 0;
  }
  const Handle t = type == orvik_type_button ? visible_buttons(s) : table_of(s, type);
  if (any) return rows_of(t) > 0 ? 1 : 0;
  return find_row(t, key_column(type), id) >= 0 ? 1 : 0;
}

int orvik_count(int type, const Value& parent) {
  if (type < 0 || type > orvik_type_speaker) return 0;
  const ScriptState* s = self_state();
  if (type == orvik_type_attach) {
    const Handle characters = table_of(s, orvik_type_char);
    const int rows = rows_of(characters);
    int sum = 0;
    for (int c = 0; c < rows; ++c) {
      if (!parent_matches(characters, c, parent)) continue;
      const Handle attachments = attachments_of(characters, c);
      // A character without an attachment table is passed over even when its id matches the
      // parent, so a later row with the same id can still supply the count.
      if (attachments < 0) continue;
      // A given parent stops at the first attachment table found. With -1 the tables are summed,
      // so characters holding 2, 0 and 3 attachments give 5.
      if (parent != Value(-1)) return rows_of(attachments);
      sum += rows_of(attachments);
    }
    return sum;
  }
  return rows_of(type == orvik_type_button ? visible_buttons(s) : table_of(s, type));
}

double orvik_get_x(const Value& id, int type, const Value& parent) {
  return geometry(id, type, parent, Geometry::x);
}
double orvik_get_y(const Value& id, int type, const Value& parent) {
  return geometry(id, type, parent, Geometry::y);
}
double orvik_get_width(const Value& id, int type, const Value& parent) {
  return geometry(id, type, parent, Geometry::width);
}
double orvik_get_height(const Value& id, int type, const Value& parent) {
  return geometry(id, type, parent, Geometry::height);
}
double orvik_get_xscale(const Value& id, int type, const Value& parent) {
  return geometry(id, type, parent, Geometry::xscale);
}
double orvik_get_yscale(const Value& id, int type, const Value& parent) {
  return geometry(id, type, parent, Geometry::yscale);
}
double orvik_get_rot(const Value& id, int type, const Value& parent) {
  return geometry(id, type, parent, Geometry::rot);
}

Value orvik_get_prop(const Value& id, int type, int column) {
  return orvik_get_prop(id, type, Value(-1), column);
}

Value orvik_get_prop(const Value& id, int type, const Value& parent, int column) {
  // Tested here as well as in prop_target to keep two results apart: an unsupported code gives the
  // number 0, a missing entity or column gives no value.
  if (!geometry_code(type)) return 0;
  const auto found = prop_target(id, type, parent, column);
  return found ? platform::grid_get(found->table, column, found->row) : Value();
}

void orvik_set_prop(const Value& id, int type, int column, const Value& value) {
  orvik_set_prop(id, type, Value(-1), column, value);
}

// Stores the value as given, with no check of its type or range. Writing the key column renames
// the entity; the cache needs no reset for that, since cache_answer compares the key again at its
// next use.
void orvik_set_prop(const Value& id, int type, const Value& parent, int column, const Value& value) {
  if (const auto found = prop_target(id, type, parent, column)) {
    platform::grid_set(found->table, column, found->row, value);
  }
}

}  // namespace orvik

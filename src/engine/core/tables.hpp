#pragma once
// The entity tables: their kinds and widths, the cells each kind owns, and the row
// operations every writer shares (append, sort, delete, last row, free a row's resources).
//
// Row conventions:
// - A create appends with table_add_row: the new row is zero-filled, except that every cell
//   that owns a surface, grid, list or sound holds -1, so a row that is deleted before its
//   create finishes never frees another row's resource. Then it writes the row and sorts
//   the table with table_sort (z descending for the visual tables).
// - A destroy frees the row with table_free_row and then deletes it with sys_grid_delete,
//   storing the returned handle back where the table is held.
// - An operation on all rows walks from the last row down (sys_grid_last), so a deletion
//   never moves a row that is still to be visited.
#include <optional>
#include <span>

#include "platform/containers.hpp"

namespace orvik {

inline constexpr int all = -3;   // an id that addresses every row
inline constexpr int none = -4;  // "none" in optional arguments and the lookup cache

enum class TableKind {
  perspective,
  scene,
  character,
  attach,
  emote,
  textbox,
  text,
  label,
  prompt,
  button,
  option,
  log_button,
  audio,
  vox,
  effect,
};

inline constexpr int attach_length = 118;

// Number of columns of a table of this kind.
int table_width(TableKind kind);

// What a cell that a row owns holds.
enum class Owned { surface, grid, list, sound };
struct OwnedCell {
  int column;
  Owned what;
};
// The owning cells of a row of this kind, in the order a clear frees them.
std::span<const OwnedCell> table_owned_cells(TableKind kind);

// Creates an empty table of this kind (rows = 0, or 1 for the perspective left zero-filled).
platform::Handle table_create(TableKind kind, int rows = 0);
// Appends a zero-filled row with -1 in every owning cell; returns its index.
int table_add_row(TableKind kind, platform::Handle table);
// Sorts by z, largest first (stable: equal z keep their order). The perspective and the
// creation-order tables (audio, vox, effects) are left as they are.
void table_sort(TableKind kind, platform::Handle table);
// Frees everything the row owns (surfaces freed, grids and lists destroyed, sounds stopped)
// and writes -1 into those cells. For a character row its attachment table goes too, with
// what each attachment owns. Resources that no longer exist are skipped quietly.
void table_free_row(TableKind kind, platform::Handle table, int row);

// Deletes one row and returns the table the caller holds from now on (a new empty table
// of the same width when the last row went). Empties the lookup cache. Frees nothing.
platform::Handle sys_grid_delete(platform::Handle table, int row);
// Index of the last row; no value for a missing or empty table.
std::optional<int> sys_grid_last(platform::Handle table);

// Empties the one-entry lookup cache (type and table none, both rows 0).
void sys_lookup_cache_clear();

}  // namespace orvik

// Freeing what a table row owns: surfaces, grids, lists and playing sounds.
#include "engine/core/columns.hpp"
#include "engine/core/numbers.hpp"
#include "engine/core/tables.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/surfaces.hpp"

namespace orvik {
namespace {

using platform::Handle;

// Handles are never 0, so a 0 left in a cell by a zero-filled row names nothing.
int handle_in(Handle table, int column, int row) {
  const platform::Value v = platform::grid_get(table, column, row);
  if (!v.is_number()) return -1;
  const int h = to_index(v.number());
  return h > 0 ? h : -1;
}

void release(Owned what, int h) {
  switch (what) {
    case Owned::surface:
      platform::gfx::surface_free(h);  // a lost surface too: it still holds its slot
      break;
    case Owned::grid:
      if (platform::grid_exists(h)) platform::grid_destroy(h);
      break;
    case Owned::list:
      if (platform::list_exists(h)) platform::list_destroy(h);
      break;
    case Owned::sound:
      if (platform::audio::is_playing(h)) platform::audio::stop(h);
      break;
  }
}

}  // namespace

void table_free_row(TableKind kind, Handle table, int row) {
  if (!platform::grid_exists(table) || row < 0 || row >= platform::grid_height(table)) return;
  if (kind == TableKind::character) {
    const int attachments = handle_in(table, col::character::attach_grid, row);
    if (platform::grid_exists(attachments)) {
      for (int a = 0; a < platform::grid_height(attachments); ++a)
        table_free_row(TableKind::attach, attachments, a);
    }
  }
  for (const OwnedCell& cell : table_owned_cells(kind)) {
    const int h = handle_in(table, cell.column, row);
    if (h > 0) release(cell.what, h);
    platform::grid_set(table, cell.column, row, -1);
  }
}

}  // namespace orvik

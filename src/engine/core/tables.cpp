/*
 * Describes each kind of engine table as a grid with a fixed number of columns, and knows which of
 * those columns hold handles to surfaces, grids, lists or sounds. The kind selects both the width
 * and the owned columns; creating a table uses the first, adding a row uses the second. Rows are
 * appended at the bottom, and some kinds can then be reordered by depth. Deleting a row can
 * replace the grid itself, so callers carry on with the returned handle. Deletion also resets the
 * shared lookup globals.
 */
#include "engine/core/tables.hpp"

#include <array>

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"

namespace orvik {
namespace {

using platform::Handle;

// These helpers pair a column with the sort of resource its handle names, so the arrays below
// cannot state one without the other.
constexpr OwnedCell surface(int c) {
  return {c, Owned::surface};
}
constexpr OwnedCell grid(int c) {
  return {c, Owned::grid};
}
constexpr OwnedCell list(int c) {
  return {c, Owned::list};
}
constexpr OwnedCell sound(int c) {
  return {c, Owned::sound};
}

// The array length is deduced from the initializers, so a cell can be added without updating a
// count. Each column must lie below the width table_width gives for the kind, since table_add_row
// writes to it.
constexpr std::array perspective_owned{surface(col::persp::shader_surf), surface(col::persp::snap_surf),
                                       grid(col::shader_float_grid), grid(col::shader_matrix_grid),
                                       grid(col::shader_sampler_grid)};
constexpr std::array scene_owned{surface(col::surf),
                                 surface(col::fade_surf),
                                 surface(col::def_surf),
                                 surface(col::def_fade_surf),
                                 grid(col::def_point_grid),
                                 grid(col::shader_float_grid),
                                 grid(col::shader_matrix_grid),
                                 grid(col::shader_sampler_grid)};
constexpr std::array character_owned{surface(col::surf),
                                     surface(col::fade_surf),
                                     surface(col::def_surf),
                                     surface(col::def_fade_surf),
                                     grid(col::def_point_grid),
                                     grid(col::shader_float_grid),
                                     grid(col::shader_matrix_grid),
                                     grid(col::shader_sampler_grid),
                                     grid(col::character::attach_grid)};
// Attachments, textboxes and prompts keep a sprite, not a surface, in column 20.
constexpr std::array mesh_owned{surface(col::def_surf),        surface(col::def_fade_surf),
                                grid(col::def_point_grid),     grid(col::shader_float_grid),
                                grid(col::shader_matrix_grid), grid(col::shader_sampler_grid)};
constexpr std::array text_owned{surface(col::surf),
                                surface(col::fade_surf),
                                surface(col::def_surf),
                                surface(col::def_fade_surf),
                                grid(col::def_point_grid),
                                grid(col::shader_float_grid),
                                grid(col::shader_matrix_grid),
                                grid(col::shader_sampler_grid),
                                grid(col::text::link_grid),
                                list(col::text::line_widths)};
constexpr std::array label_owned{surface(col::surf),
                                 surface(col::fade_surf),
                                 surface(col::def_surf),
                                 surface(col::def_fade_surf),
                                 grid(col::def_point_grid),
                                 grid(col::shader_float_grid),
                                 grid(col::shader_matrix_grid),
                                 grid(col::shader_sampler_grid),
                                 list(col::label::line_widths)};
constexpr std::array ui_owned{surface(col::surf)};
constexpr std::array audio_owned{sound(col::audio::sound_inst), sound(col::audio::prev_sound_inst)};
// A vox cell owns a list, where an audio cell owns a sound directly; the entries inside the list
// are not described here.
constexpr std::array vox_owned{list(col::vox::sound_list), list(col::vox::prev_sound_list)};
constexpr std::array effect_owned{grid(col::effect::ef_var_grid)};

// Kinds not named here fall to the default and are sorted, so a new kind whose row order matters
// must be added to the false cases.
bool sorted_by_z(TableKind kind) {
  switch (kind) {
    case TableKind::perspective:
    case TableKind::audio:
    case TableKind::vox:
    case TableKind::effect:
      return false;
    default:
      return true;
  }
}

}  // namespace

// The width counts columns, so the highest usable column is one less: 36 for audio.
int table_width(TableKind kind) {
  switch (kind) {
    case TableKind::perspective:
      return 118;
    case TableKind::scene:
      return 127;
    case TableKind::character:
      return 132;
    case TableKind::attach:
      return attach_length;
    case TableKind::emote:
      return 118;
    case TableKind::textbox:
      return 118;
    case TableKind::text:
      return 152;
    case TableKind::label:
      return 141;
    case TableKind::prompt:
      return 125;
    case TableKind::button:
    case TableKind::option:
    case TableKind::log_button:
      return 146;
    case TableKind::audio:
      return 37;
    case TableKind::vox:
      return 37;
    case TableKind::effect:
      return 113;
  }
  return 0;
}

// The span points into constant arrays that live as long as the program, so it may be kept. An
// emote row owns nothing and gets an empty span, which makes loops over it do nothing.
std::span<const OwnedCell> table_owned_cells(TableKind kind) {
  switch (kind) {
    case TableKind::perspective:
      return perspective_owned;
    case TableKind::scene:
      return scene_owned;
    case TableKind::character:
      return character_owned;
    case TableKind::attach:
    case TableKind::textbox:
    case TableKind::prompt:
      return mesh_owned;
    case TableKind::emote:
      return {};
    case TableKind::text:
      return text_owned;
    case TableKind::label:
      return label_owned;
    case TableKind::button:
    case TableKind::option:
    case TableKind::log_button:
      return ui_owned;
    case TableKind::audio:
      return audio_owned;
    case TableKind::vox:
      return vox_owned;
    case TableKind::effect:
      return effect_owned;
  }
  return {};
}

// Rows requested here do not get the -1 marks that table_add_row writes into owned cells.
Handle table_create(TableKind kind, int rows) {
  return platform::grid_create(table_width(kind), rows);
}

// Returns the new row's index, or -1 without a grid: a table of 3 rows grows to 4 and gives 3.
// That index holds only until a sort or a deletion moves the row.
int table_add_row(TableKind kind, Handle table) {
  if (!platform::grid_exists(table)) return -1;
  const int row = platform::grid_height(table);
  platform::grid_resize(table, platform::grid_width(table), row + 1);
  // The owned cells start at -1, meaning no resource, so that a fresh row is not taken to hold a
  // handle.
  for (const OwnedCell& cell : table_owned_cells(kind)) platform::grid_set(table, cell.column, row, -1);
  return row;
}

void table_sort(TableKind kind, Handle table) {
  if (!sorted_by_z(kind) || !platform::grid_exists(table)) return;
  platform::grid_sort(table, col::z, false);
}

// Store the returned handle, because removing the only row destroys the grid and creates an empty
// one. Owned cells are not looked at, so handles in the row must be dealt with beforehand.
Handle sys_grid_delete(Handle table, int row) {
  // Done before the checks, so the cache is reset even when nothing gets deleted.
  sys_lookup_cache_clear();
  if (!platform::grid_exists(table)) return table;
  const int rows = platform::grid_height(table);
  if (rows >= 1 && (row < 0 || row >= rows)) return table;  // not a row: nothing to delete
  if (rows >= 2) {
    // Rows keep their hidden identities, so actions that follow a row still find it.
    platform::grid_delete_row(table, row);
    return table;
  }
  // The width is read before the grid is destroyed, so the empty replacement keeps the same
  // columns. A table with no rows also comes here, whatever row was asked for.
  const int width = platform::grid_width(table);
  platform::grid_destroy(table);
  return platform::grid_create(width, 0);
}

// A missing grid and an empty one both give nullopt, so a caller cannot mistake either for row 0.
std::optional<int> sys_grid_last(Handle table) {
  if (!platform::grid_exists(table)) return std::nullopt;
  const int rows = platform::grid_height(table);
  if (rows < 1) return std::nullopt;
  return rows - 1;
}

void sys_lookup_cache_clear() {
  ds_ptype = none;
  ds_pdata = none;
  ds_pyindex = 0;
  ds_pxindex = 0;
}

}  // namespace orvik

#pragma once
// Data containers addressed by handles: grids, maps, lists and queues.
// Handles start at 1 and are never 0; each kind has its own pool. Using a destroyed or
// unknown handle is a checked error: it is logged, reads give no value (or 0 for sizes),
// writes do nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.hpp"

namespace platform {

using Handle = int;

// ---- grids: width = columns (x), height = rows (y) ----
Handle grid_create(int width, int height);
void grid_destroy(Handle grid);
bool grid_exists(Handle grid);
int grid_width(Handle grid);
int grid_height(Handle grid);
Value grid_get(Handle grid, int x, int y);          // out of range: no value, logged
// The cell itself, without a copy, for hot reads; valid until the grid next changes. Out of
// range or no grid: a value that is no value, logged as grid_get logs it.
const Value& grid_cell(Handle grid, int x, int y);
void grid_set(Handle grid, int x, int y, Value v);  // out of range: nothing, logged
// The same for a number and for a text, without a value made on the way.
void grid_set(Handle grid, int x, int y, double v);
void grid_set_text(Handle grid, int x, int y, std::string_view v);
// One row's cells, for a run of reads and writes on a row: one grid lookup instead of one a
// cell. A column outside the grid is logged as grid_get and grid_set log it. Valid until the
// grid next changes size or order.
class GridRow {
 public:
  GridRow() = default;
  GridRow(Handle grid, int y, Value* cells, int width) : grid_(grid), y_(y), cells_(cells), width_(width) {}
  explicit operator bool() const { return cells_ != nullptr; }

  const Value& cell(int x) const { return inside(x) ? cells_[x] : outside("grid_get", x); }
  double number(int x) const { return cell(x).number(); }
  void set(int x, double v) {
    if (inside(x))
      cells_[x].set_number(v);
    else
      outside("grid_set", x);
  }
  void set(int x, const Value& v) {
    if (inside(x))
      cells_[x] = v;
    else
      outside("grid_set", x);
  }
  void set_text(int x, std::string_view v) {
    if (inside(x))
      cells_[x].set_text(v);
    else
      outside("grid_set", x);
  }

 private:
  bool inside(int x) const { return x >= 0 && x < width_; }
  const Value& outside(const char* op, int x) const;

  Handle grid_ = -1;
  int y_ = -1;
  Value* cells_ = nullptr;
  int width_ = 0;
};
// No row there (logged): a row that reads no value and writes nothing.
GridRow grid_row(Handle grid, int y);
// Keeps the cells that stay inside; new cells are the number 0.
void grid_resize(Handle grid, int width, int height);
// Every cell becomes v.
void grid_clear(Handle grid, const Value& v);
// Copies the cells of src in the inclusive rectangle (x1, y1)-(x2, y2) to dst with its
// top-left at (x, y); src and dst may be the same grid and the regions may overlap.
// Cells that fall outside dst are dropped. Copies cells only, never row identities.
void grid_copy_region(Handle dst, Handle src, int x1, int y1, int x2, int y2, int x, int y);
// Stable sort of the rows by the values of one column (numbers before texts).
void grid_sort(Handle grid, int column, bool ascending);
// Removes row y; the rows below move up by one.
void grid_delete_row(Handle grid, int y);
// Hidden identity of a row: given when the row is created (by grid_create or a resize
// that adds rows), carried along by sorts and row deletions, never reused.
std::uint64_t grid_row_id(Handle grid, int y);         // 0 when the row does not exist
int grid_find_row(Handle grid, std::uint64_t row_id);  // -1 when no row has it
// First row whose cell in `column` equals v, or -1.
int grid_find_in_column(Handle grid, int column, const Value& v);

// ---- maps: keys are numbers or texts; iteration in insertion order ----
Handle map_create();
void map_destroy(Handle map);
bool map_exists(Handle map);
bool map_add(Handle map, const Value& key, Value v);      // false (and no change) if the key exists
void map_replace(Handle map, const Value& key, Value v);  // adds or replaces
bool map_has(Handle map, const Value& key);
// The value under a text key without a copy, for hot reads: no value when absent. Valid
// until the map next changes.
const Value& map_cell(Handle map, std::string_view key);
// map_replace of a number under a text key, without a value made for a key that exists.
void map_set_number(Handle map, std::string_view key, double v);
// Changes whenever the map does (and no two maps share one): a reader that remembers what it
// saw can tell it still holds. 0 when there is no such map.
std::uint64_t map_stamp(Handle map);
Value map_find(Handle map, const Value& key);  // no value when absent
void map_delete(Handle map, const Value& key);
void map_clear(Handle map);
int map_size(Handle map);
std::vector<Value> map_keys(Handle map);  // in insertion order
// One line of printable text that map_read turns back into the same keys, values and
// value kinds (texts holding serialised maps come back as the same texts).
std::string map_write(Handle map);
// Replaces the map's content with what text holds. On text that does not parse, returns
// false and leaves the map unchanged.
bool map_read(Handle map, std::string_view text);
// Exchanges the content of two maps (each keeps its handle).
void map_swap(Handle a, Handle b);

// ---- lists ----
Handle list_create();
void list_destroy(Handle list);
bool list_exists(Handle list);
void list_add(Handle list, Value v);
void list_insert(Handle list, int pos, Value v);
void list_set(Handle list, int pos, Value v);  // past the end: grows, the gap holding 0
Value list_get(Handle list, int pos);
void list_delete(Handle list, int pos);
int list_find(Handle list, const Value& v);  // -1 when absent
int list_size(Handle list);
void list_clear(Handle list);
void list_shuffle(Handle list);               // through the runtime's random generator (random_seed)
void list_sort(Handle list, bool ascending);  // stable; numbers before texts

// ---- queues (first in, first out) ----
Handle queue_create();
void queue_destroy(Handle queue);
bool queue_exists(Handle queue);
void queue_enqueue(Handle queue, Value v);
Value queue_dequeue(Handle queue);  // no value when empty
Value queue_head(Handle queue);
int queue_size(Handle queue);
bool queue_empty(Handle queue);
void queue_clear(Handle queue);

// Destroys every container of every kind (a game restart); handles start again at 1.
// Row identities are not reset: they are never reused.
void containers_reset();

// How many containers of each kind exist (leak checks in tests and the debug overlay).
int grid_count();
int map_count();
int list_count();
int queue_count();

}  // namespace platform

/*
 * Checks the helpers that make, grow, shrink and sort the tables, mostly on small scene tables
 * whose rows are told apart by the name column. Deleting a row can replace the whole table, so
 * callers must go on with the handle that sys_grid_delete returns and drop the one they passed in.
 * A deletion also empties the global cache of the last table position, which could otherwise point
 * at a row that has moved. The row tests fix each kind's width and its owning columns, which start
 * at -1 where other cells start at 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/columns.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/tables.hpp"
#include "platform/containers.hpp"
#include "platform/log.hpp"

namespace orvik {
namespace {

using platform::Handle;
using platform::Value;

// A scene table whose rows are named by the given ids.
Handle scenes(std::initializer_list<Value> ids) {
  // The caller owns the returned table and has to destroy it.
  Handle t = table_create(TableKind::scene);
  for (const Value& id : ids) {
    const int row = table_add_row(TableKind::scene, t);
    platform::grid_set(t, col::name, row, id);
  }
  return t;
}

// Reads from the top row down, so comparing the result checks the order of the rows as well as
// which are left.
std::vector<Value> names(Handle t) {
  std::vector<Value> out;
  for (int r = 0; r < platform::grid_height(t); ++r) out.push_back(platform::grid_get(t, col::name, r));
  return out;
}

void fill_cache() {
  ds_ptype = 1;
  ds_pdata = 77;
  // The indexes 3 and 2 differ from the 0 of an empty cache, so a reset that missed one of them
  // would show.
  ds_pyindex = 3;
  ds_pxindex = 2;
}

void expect_cache_empty() {
  EXPECT_EQ(ds_ptype, none);
  EXPECT_EQ(ds_pdata, none);
  EXPECT_EQ(ds_pyindex, 0);
  EXPECT_EQ(ds_pxindex, 0);
}

TEST(GridDelete, RowsAfterTheDeletedOneMoveUp) {
  struct Case {
    int row;
    std::vector<Value> left;
  };
  const Case cases[] = {
      {0, {"b", "c"}},
      {1, {"a", "c"}},
      {2, {"a", "b"}},
  };
  for (const Case& c : cases) {
    Handle t = scenes({"a", "b", "c"});
    // Marks the last row, "c", so it can be recognised by a cell other than its name after it
    // moves.
    platform::grid_set(t, col::x, 2, 30);
    const std::uint64_t id_c = platform::grid_row_id(t, 2);
    Handle after = sys_grid_delete(t, c.row);
    EXPECT_EQ(after, t) << c.row;
    EXPECT_EQ(names(after), c.left) << c.row;
    EXPECT_EQ(platform::grid_width(after), 127);
    // Deleting row 0 or 1 moves "c" from row 2 to row 1. When row 2 is deleted, "c" itself is gone
    // and there is nothing to follow.
    if (c.row != 2) {
      // The moved row carries its cells and its hidden identity along.
      EXPECT_EQ(platform::grid_find_row(after, id_c), 1);
      EXPECT_EQ(platform::grid_get(after, col::x, 1), Value(30));
    }
    platform::grid_destroy(after);
  }
}

TEST(GridDelete, TheOnlyRowReplacesTheTable) {
  Handle t = scenes({"a"});
  Handle after = sys_grid_delete(t, 0);
  EXPECT_TRUE(platform::grid_exists(after));
  EXPECT_EQ(platform::grid_height(after), 0);
  EXPECT_EQ(platform::grid_width(after), 127);
  // The new table may be given the old one's number. The old handle then names a live table, so
  // its absence can be checked only when the two differ.
  if (after != t) {
    EXPECT_FALSE(platform::grid_exists(t));  // the old handle names no table any more
  }
  // An empty table is replaced the same way and nothing is deleted.
  Handle again = sys_grid_delete(after, 0);
  EXPECT_EQ(platform::grid_height(again), 0);
  EXPECT_EQ(platform::grid_width(again), 127);
  platform::grid_destroy(again);
}

TEST(GridDelete, EveryDeletionEmptiesTheCache) {
  Handle t = scenes({"a", "b"});
  fill_cache();
  // This takes one row out of two, and the deletion further down takes the only row left, so both
  // ways of deleting are seen to empty the cache.
  t = sys_grid_delete(t, 1);
  expect_cache_empty();
  fill_cache();
  t = sys_grid_delete(t, 0);
  expect_cache_empty();
  // Also a deletion in a table other than the cached one, or of a row that is not there.
  Handle other = scenes({"x", "y"});
  fill_cache();
  other = sys_grid_delete(other, 5);
  expect_cache_empty();
  EXPECT_EQ(platform::grid_height(other), 2);  // nothing deleted for a row outside the table
  platform::grid_destroy(t);
  platform::grid_destroy(other);
}

TEST(GridDelete, MissingTableIsLeftAlone) {
  // Quiet is a global setting, so it is switched back straight after the one call that needs it.
  platform::log_set_quiet(true);
  EXPECT_EQ(sys_grid_delete(-1, 0), -1);
  platform::log_set_quiet(false);
}

TEST(GridLast, LastRowOrNoValue) {
  Handle t = scenes({});
  // No row gives an empty optional, not -1 or 0. Otherwise the result is an index and not a count:
  // one row gives 0, two rows give 1.
  EXPECT_FALSE(sys_grid_last(t).has_value());
  table_add_row(TableKind::scene, t);
  EXPECT_EQ(sys_grid_last(t), 0);
  table_add_row(TableKind::scene, t);
  EXPECT_EQ(sys_grid_last(t), 1);
  platform::grid_destroy(t);
  EXPECT_FALSE(sys_grid_last(t).has_value());
  EXPECT_FALSE(sys_grid_last(-1).has_value());
}

TEST(GridLast, WalkFromTheLastRowDeletingSome) {
  // Deleting while walking down never skips a row still to visit.
  Handle t = scenes({"a", "del", "b", "del", "del"});
  std::vector<Value> visited;
  // For an empty table value_or(-1) keeps the loop from starting. Here rows 4 and 3 are deleted,
  // "b" at 2 is kept, and deleting row 1 moves "b" up to 1. The walk goes on to row 0, so "b" is
  // not met twice and all five rows are visited once.
  for (int r = sys_grid_last(t).value_or(-1); r >= 0; --r) {
    visited.push_back(platform::grid_get(t, col::name, r));
    if (platform::grid_get(t, col::name, r) == Value("del")) t = sys_grid_delete(t, r);
  }
  EXPECT_EQ(visited.size(), 5u);
  EXPECT_EQ(names(t), (std::vector<Value>{"a", "b"}));
  platform::grid_destroy(t);
}

TEST(Rows, NewRowsAreZeroFilledWithOwningCellsNone) {
  struct Case {
    TableKind kind;
    int width;
  };
  const Case cases[] = {
      {TableKind::perspective, 118}, {TableKind::scene, 127},  {TableKind::character, 132},
      {TableKind::attach, 118},      {TableKind::emote, 118},  {TableKind::textbox, 118},
      {TableKind::text, 152},        {TableKind::label, 141},  {TableKind::prompt, 125},
      {TableKind::button, 146},      {TableKind::option, 146}, {TableKind::log_button, 146},
      {TableKind::audio, 37},        {TableKind::vox, 37},     {TableKind::effect, 113},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table_width(c.kind), c.width);
    Handle t = table_create(c.kind);
    EXPECT_EQ(platform::grid_width(t), c.width);
    EXPECT_EQ(platform::grid_height(t), 0);
    const int row = table_add_row(c.kind, t);
    ASSERT_EQ(row, 0);
    // Marks the columns the kind lists as owning, so the loop below expects -1 in those and 0 in
    // the rest.
    std::vector<bool> owned(c.width, false);
    for (const OwnedCell& cell : table_owned_cells(c.kind)) owned[cell.column] = true;
    for (int x = 0; x < c.width; ++x) {
      EXPECT_EQ(platform::grid_get(t, x, row), Value(owned[x] ? -1 : 0))
          << "kind " << static_cast<int>(c.kind) << " column " << x;
    }
    platform::grid_destroy(t);
  }
}

// Vectors compare in order, so rearranging a kind's list fails too, not just adding or dropping a
// column. A character has the scene's columns plus 127, a label has them plus 139, and attachments
// lack 126 and 20.
TEST(Rows, OwningCellsOfEachKind) {
  auto columns = [](TableKind k) {
    std::vector<int> out;
    for (const OwnedCell& cell : table_owned_cells(k)) out.push_back(cell.column);
    return out;
  };
  EXPECT_EQ(columns(TableKind::perspective), (std::vector<int>{1, 20, 74, 75, 76}));
  EXPECT_EQ(columns(TableKind::scene), (std::vector<int>{126, 20, 113, 114, 111, 74, 75, 76}));
  EXPECT_EQ(columns(TableKind::character), (std::vector<int>{126, 20, 113, 114, 111, 74, 75, 76, 127}));
  EXPECT_EQ(columns(TableKind::attach), (std::vector<int>{113, 114, 111, 74, 75, 76}));
  EXPECT_EQ(columns(TableKind::emote), (std::vector<int>{}));
  EXPECT_EQ(columns(TableKind::text), (std::vector<int>{126, 20, 113, 114, 111, 74, 75, 76, 151, 139}));
  EXPECT_EQ(columns(TableKind::label), (std::vector<int>{126, 20, 113, 114, 111, 74, 75, 76, 139}));
  EXPECT_EQ(columns(TableKind::button), (std::vector<int>{126}));
  EXPECT_EQ(columns(TableKind::audio), (std::vector<int>{1, 20}));
  EXPECT_EQ(columns(TableKind::vox), (std::vector<int>{1, 20}));
  EXPECT_EQ(columns(TableKind::effect), (std::vector<int>{111}));
}

TEST(Rows, SortPutsTheLargestZFirstAndKeepsTies) {
  Handle t = scenes({"a", "b", "c", "d"});
  // Gives d 9, b 5, and both a and c 1. Largest first makes d, b, a, c, with a still before c
  // because equal rows keep their order.
  const double z[] = {1, 5, 1, 9};
  for (int r = 0; r < 4; ++r) platform::grid_set(t, col::z, r, z[r]);
  table_sort(TableKind::scene, t);
  EXPECT_EQ(names(t), (std::vector<Value>{"d", "b", "a", "c"}));
  platform::grid_destroy(t);

  // Creation-order tables are not sorted.
  Handle audio = table_create(TableKind::audio);
  for (int r = 0; r < 2; ++r) {
    table_add_row(TableKind::audio, audio);
    platform::grid_set(audio, col::name, r, r);
    // Row 1 has the larger z, so a sort would bring it to the top. Finding name 0 still in row 0
    // shows that the call left the order alone.
    platform::grid_set(audio, col::z, r, r);
  }
  table_sort(TableKind::audio, audio);
  EXPECT_EQ(platform::grid_get(audio, col::name, 0), Value(0));
  platform::grid_destroy(audio);
}

}  // namespace
}  // namespace orvik

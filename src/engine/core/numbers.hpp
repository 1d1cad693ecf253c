#pragma once
// Numbers from stories, table cells and files used as ints (indices, handles, rooms, shapes).
// Any double can arrive there, and the plain conversion of NaN or of a number beyond the int
// range is undefined.
#include <climits>

namespace orvik {

// Truncated toward zero. NaN gives -1 (no index); a number beyond the range gives the nearest
// end, so a range check after it still refuses it.
constexpr int to_index(double v) {
  if (v != v) return -1;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace orvik

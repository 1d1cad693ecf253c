#pragma once
// Boxes of any size from a nine-slice sprite: frame 0 is 3 x 3 square tiles. Corners are
// drawn as they are; edges and centre are stretched from one-pixel strips, so the middle
// tiles must be uniform along their stretch. A box narrower or lower than two tiles gives
// negative stretches (the strips draw mirrored), as callers that size boxes loosely expect.
namespace game {

void OskelSlice(int sprite, double x1, double y1, double x2, double y2);

}  // namespace game

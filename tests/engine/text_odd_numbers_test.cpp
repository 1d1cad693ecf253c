// Line heights that no layout uses (a save's 1e308 or NaN, a console's inf) are held to a
// range (one not finite is 1) before typesetting measures with them, so no surface size or pen position is made
// from a number no int holds.
#include <cmath>

#include "text_fixture.hpp"

namespace {

using text_test::TextWorld;
namespace tc = orvik::text::tc;

class TextOddNumbers : public TextWorld {};

TEST_F(TextOddNumbers, LineHeightsBeyondAnyLayoutAreHeldToARange) {
  struct Case {
    double given, kept;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{1e308, 100}, {-1e308, -100}, {inf, 1}, {-inf, 1}, {std::nan(""), 1}, {2.5, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    typeset("one\\ntwo\\nthree", 6000, 10000, 0, c.given);
    EXPECT_EQ(cell(tc::lineheight), c.kept);
    int surf = static_cast<int>(cell(tc::surf));
    ASSERT_TRUE(fake.surfaces.contains(surf));
    // Two line advances of a 20 px W at the kept factor, and the last line itself.
    double height = std::max(1.0, std::ceil(2 * 20 * c.kept + 20));
    EXPECT_EQ(fake.surface_height(surf), static_cast<int>(height));
    pass(5);
    EXPECT_EQ(index(), count()) << "typed to its end";
  }
}

}  // namespace

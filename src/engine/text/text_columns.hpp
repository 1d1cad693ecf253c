#pragma once
// Short names for the columns the text engine reads: each namespace sees the common block of
// the visual tables and the columns of one table kind.
#include "engine/core/columns.hpp"

namespace orvik::text {
namespace tc {  // texts (labels share these numbers where they have the column)
using namespace orvik::col;
using namespace orvik::col::text;
}  // namespace tc
namespace lc = orvik::col::link;
namespace vc {
using orvik::col::name;
using namespace orvik::col::vox;
}  // namespace vc
namespace cc {
using orvik::col::name;
using namespace orvik::col::character;
}  // namespace cc
}  // namespace orvik::text

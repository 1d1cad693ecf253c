// The engine library's anchor; the subsystems live in their own folders.
#include "engine/orvik.hpp"

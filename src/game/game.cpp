// The game library's anchor; the game's rooms and objects live beside it.
#include "engine/orvik.hpp"

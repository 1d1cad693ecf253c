#pragma once
// The scripting interface of the engine: the one header a story or game file includes.
#include "platform/value.hpp"

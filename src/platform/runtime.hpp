#pragma once
// The runtime in one include: object types and instances, rooms and views, the frame loop,
// input and the cursor.
#include "platform/cursor.hpp"
#include "platform/input.hpp"
#include "platform/runtime/frame_loop.hpp"
#include "platform/runtime/instance.hpp"
#include "platform/runtime/perf_overlay.hpp"
#include "platform/runtime/room.hpp"
#include "platform/runtime/views.hpp"

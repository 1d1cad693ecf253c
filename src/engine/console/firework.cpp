/*
 * Creates a burst instance that draws radial streaks and ends itself. cmd_firework_burst makes it
 * and sets its colour, create() fixes a direction and speed per spark, step() adds up elapsed
 * time, and draw() works out each position from the age alone. Frame rate therefore changes the
 * smoothness of the burst, not its reach.
 */
#include "engine/console/firework.hpp"

#include <cmath>
#include <numbers>

#include "platform/gfx/draw.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"

namespace orvik {

namespace {

constexpr int spark_count = 32;
constexpr double life_seconds = 0.8;
constexpr double reach = 160;  // pixels the fastest spark travels: the large size

struct Firework : platform::Instance {
  int colour = 0xFFFFFF;
  double age = 0;
  double speed[spark_count] = {};
  double angle[spark_count] = {};

  void create() override {
    for (int i = 0; i < spark_count; ++i) {
      // Each spark has an even slot of 11.25 degrees and strays at most 0.3 of a slot, so
      // neighbours stay at least 0.4 of a slot apart.
      angle[i] = (i + platform::random_range(-0.3, 0.3)) * 2 * std::numbers::pi / spark_count;
      speed[i] = platform::random_range(0.5, 1.0);
    }
  }
  void step() override {
    age += static_cast<double>(platform::delta_time_us()) / 1000000.0;
    if (age >= life_seconds) platform::instance_destroy(this);
  }
  void draw() override {
    const double t = std::min(1.0, age / life_seconds);
    // Sparks fly out fast and slow down, fading as they go.
    const double travel = reach * (1 - (1 - t) * (1 - t));
    const int old_colour = platform::gfx::draw_get_colour();
    const double old_alpha = platform::gfx::draw_get_alpha();
    platform::gfx::draw_set_colour(colour);
    platform::gfx::draw_set_alpha(1 - t);
    for (int i = 0; i < spark_count; ++i) {
      // At half life travel is 160 * 0.75 = 120, so a spark of speed 0.5 has its head at 60 pixels
      // and its tail at 48.
      const double d = travel * speed[i];
      const double tail = std::max(0.0, d - 12);
      const double c = std::cos(angle[i]), s = std::sin(angle[i]);
      platform::gfx::draw_line_width(x + c * tail, y + s * tail, x + c * d, y + s * d, 2);
    }
    platform::gfx::draw_set_colour(old_colour);
    platform::gfx::draw_set_alpha(old_alpha);
  }
};

}  // namespace

int obj_orvik_cmd_firework() {
  static const int object = platform::register_object<Firework>("obj_orvik_cmd_firework");
  return object;
}

int cmd_firework_burst(double x, double y, int colour) {
  // The lowest depth draws last, above the instances.
  auto* f = static_cast<Firework*>(platform::instance_create(x, y, -1e9, obj_orvik_cmd_firework()));
  if (!f) return -1;
  f->colour = colour;
  return f->id();
}

}  // namespace orvik

/*
 * Steps full-screen clips through the frames of a sprite, and darkens the screen with an overlay
 * that is composed in step and subtracted in draw. The clip player keeps its state in named
 * variables: while videoPlaying is 1, draw_gui holds the story's pause and drawPsuedoVideo draws
 * and advances the clip, until end_clip clears the state and lifts the pause. The overlay works
 * through the global surface `light`, and both its handlers do nothing while that surface does not
 * exist.
 */
#include "game/clips.hpp"

#include <cmath>

#include "engine/core/code_actions.hpp"
#include "engine/core/globals.hpp"
#include "engine/core/script_state.hpp"
#include "engine/core/sequencer.hpp"
#include "engine/stage/scene.hpp"
#include "engine/text/text_actions.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/random.hpp"

namespace game {
namespace {

namespace gfx = platform::gfx;

constexpr ClipDef clips[] = {
    {21, 130, 0.1}, {84, 190, 0.07}, {111, 300, 0.15}, {62, 180, 0.1}, {45, 240, 0.05}};
constexpr int swinging_clip_sprite = 111;

double num(const platform::Instance& i, const char* name) {
  return i.var(name).number();
}

}  // namespace

const ClipDef* clip_def(double clip) {
  // Written as a negated range test so that NaN is refused too, along with fractions such as 2.5.
  // Clip 3 gives index 2, which is sprite 111.
  if (!(clip >= 1 && clip <= 5) || std::floor(clip) != clip) return nullptr;
  return &clips[static_cast<size_t>(clip) - 1];
}

void ObjPsuedoVideo::create() {
  set_var("currentVideo", 1);
  set_var("videoPlaying", 0);
  set_var("videoInit", 0);
  set_var("videoMode", 0);
  set_var("videoTimer", 0);
  set_var("videoTime", 0);
  set_var("videoSpeed", 0);
  set_var("videoFrame", 0);
}

void ObjPsuedoVideo::draw_gui() {
  // Set again on each GUI draw of a playing clip, and before the clip is drawn: on the last draw
  // end_clip sets it back to 0, and that must come later to hold.
  if (num(*this, "videoPlaying") == 1) orvik::ov_pause = 1;
  if (const ClipDef* c = clip_def(num(*this, "currentVideo")))
    drawPsuedoVideo(*this, c->sprite, c->length, c->rate);
}

namespace {
// Leaves videoTime and videoSpeed as they are, since the next start with videoInit at 1 writes
// them anew.
void end_clip(platform::Instance& p) {
  p.set_var("videoPlaying", 0);
  p.set_var("videoInit", 0);
  p.set_var("videoTimer", 0);
  p.set_var("videoFrame", 0);
  p.set_var("videoMode", 0);
  orvik::ov_pause = 0;
}
}  // namespace

void clips_stop() {
  // Idle players are passed over, so a pause that something else holds is not lifted here.
  for (platform::Instance* p : platform::instances_of(platform::object_of<ObjPsuedoVideo>()))
    if (num(*p, "videoPlaying") == 1) end_clip(*p);
}

void drawPsuedoVideo(platform::Instance& p, int sprite, double length, double rate) {
  if (num(p, "videoPlaying") != 1) return;
  // Whoever starts a clip sets videoInit along with videoPlaying; the first draw then takes over
  // length and rate and clears the flag, so that later draws do not rewind the clip.
  if (num(p, "videoInit") == 1) {
    p.set_var("videoTime", length);
    p.set_var("videoSpeed", rate);
    p.set_var("videoFrame", 0);
    p.set_var("videoInit", 0);
  }
  double frame = num(p, "videoFrame");
  double speed = num(p, "videoSpeed");
  double drawn;
  // Mode 0 counts up and mode 1 counts down. The frame moves before it is drawn: at 0.15 per draw
  // the seventh draw reaches 1.05 and is the first to show frame 1.
  if (num(p, "videoMode") == 0) {
    frame += speed;
    drawn = std::floor(frame);
  } else {
    frame -= speed;
    drawn = std::round(frame);
  }
  p.set_var("videoFrame", frame);
  // This one sprite swings back and forth instead of running on. The new mode takes effect on the
  // next draw: counting up by 0.15, draw 37 reaches 5.55 and still shows frame 5, and draw 38 goes
  // down to 5.4.
  if (sprite == swinging_clip_sprite) {
    if (frame > 5.5) p.set_var("videoMode", 1);
    if (frame < 0.5) p.set_var("videoMode", 0);
  }
  gfx::draw_sprite_stretched(sprite, drawn, 0, 0, 1920, 1080);
  if (auto* player = dynamic_cast<ObjPsuedoVideo*>(&p)) player->last_frame = drawn;
  double timer = num(p, "videoTimer") + 1;
  p.set_var("videoTimer", timer);
  // The test comes after drawing and counting, so a clip of length 130 is drawn 131 times and ends
  // within the last of them.
  if (timer > num(p, "videoTime")) end_clip(p);
}

// ---- light overlay ----

void ObjLighting::create() {
  light = gfx::surface_create(1920, 1080);
  flickerLight = 0;
  alarm[0] = 30;
  alarm[1] = 15;
}

// Alarm 0 rearms itself, giving the lamp a new width every 7 steps after a first wait of 30. Alarm
// 1 fires once and creates the surface again if it is gone by then.
void ObjLighting::alarm_event(int index) {
  if (index == 0) {
    flickerLight = static_cast<double>(platform::random_int(40));
    alarm[0] = 7;
  } else if (index == 1) {
    if (!gfx::surface_exists(light)) light = gfx::surface_create(1920, 1080);
  }
}

void ObjLighting::step() {
  if (!gfx::surface_exists(light)) return;
  if (!gfx::surface_set_target(light)) return;
  // The surface holds what draw will take away from the screen. This grey is 0xC0C0C0, so a white
  // pixel under it falls from 255 to 63 per channel.
  gfx::draw_clear(12632256);
  gfx::draw_set_blend_mode(gfx::BlendMode::Subtract);
  // Subtracting the ellipse from the grey leaves less to take from the screen there, which is what
  // makes the lamp's glow. Just the right edge flickers, outwards from 0.573 * 1920, about 1100.
  gfx::draw_ellipse_colour(-300, 1080, 0.573 * 1920 + flickerLight, 0, 4235519, 0, false);
  // Blend mode and target are shared drawing state; left as they are, later drawing would
  // subtract, or land on this surface.
  gfx::draw_set_blend_mode(gfx::BlendMode::Normal);
  gfx::surface_reset_target();
}

void ObjLighting::draw() {
  if (!gfx::surface_exists(light)) return;
  gfx::draw_set_blend_mode(gfx::BlendMode::Subtract);
  gfx::draw_surface(light, 0, 0);
  gfx::draw_set_blend_mode(gfx::BlendMode::Normal);
}

// ---- the video order ----

void scr_order_videoplay(double clip, int sprite) {
  // The clip number is stored in this first event, ahead of the second one, which creates the
  // video object. With no current instance the second event creates nothing, as the position and
  // depth come from it.
  if (orvik::orvik_event()) {
    orvik::orvik_scene_replace("bg", 56, 2, 1);
    if (orvik::orvik_code_execute_ext()) videoToPlay = clip;
  }
  if (orvik::orvik_event()) {
    if (orvik::orvik_code_execute_ext()) {
      if (platform::Instance* self = orvik::self()) {
        platform::instance_create(self->x, self->y, self->depth - 1, platform::object_of<ObjVideo1>());
      }
    }
  }
  if (orvik::orvik_event()) orvik::orvik_text_replace("txt", "", "[pause=-1]", -1, -1, 0.5);
  if (orvik::orvik_event()) orvik::orvik_scene_replace("bg", sprite, 2, 1);
}

int register_clip_objects() {
  platform::register_object<ObjLighting>("obj_lighting");
  platform::register_object<ObjVideo1>("obj_video1");
  return platform::register_object<ObjPsuedoVideo>("obj_psuedoVideo");
}

}  // namespace game

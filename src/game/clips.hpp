#pragma once
// Full-screen picture clips (the frames of one sprite, stepped per GUI draw while the story
// stands still) and the light overlay (the screen darkened but for a flickering lamp).
#include "platform/runtime.hpp"

namespace game {

struct ClipDef {
  int sprite;
  double length;  // in draws
  double rate;    // frames per draw
};
// Clips 1 to 5; nullptr for any other number.
const ClipDef* clip_def(double clip);

// The clip player. Its state is in named variables (currentVideo, videoPlaying, videoInit,
// videoMode, videoTimer, videoTime, videoSpeed, videoFrame), which the typewriter sets to
// start a clip.
struct ObjPsuedoVideo : platform::Instance {
  // The frame drawn by the last draw; -1 before any.
  double last_frame = -1;
  void create() override;
  void draw() override {}
  void draw_gui() override;
};

// Ends a clip that is playing, and the pause it holds: a jump or a load's replay lands
// where reading shows no clip.
void clips_stop();

// One draw of the current clip, then its advance; nothing while no clip plays.
void drawPsuedoVideo(platform::Instance& player, int sprite, double length, double rate);

// The light overlay; its surface is the global `light`.
inline int light = -1;
struct ObjLighting : platform::Instance {
  double flickerLight = 0;
  void create() override;
  void alarm_event(int index) override;
  void step() override;
  void draw() override;
};

// A four-event chapter script: a video object between two backgrounds.
void scr_order_videoplay(double clip, int sprite);
inline double videoToPlay = 0;
struct ObjVideo1 : platform::Instance {
  void draw() override {}
};

// Registers the clip player, the light overlay and the video object; returns the clip
// player's object index.
int register_clip_objects();

}  // namespace game

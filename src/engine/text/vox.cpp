/*
 * Chooses and plays the sounds heard while text types. vox_pick reads the speaker's row of the vox
 * grid and packs pitch, gains and two shuffled candidates into a VoxPass, which vox_glyph then
 * spends. The forced voice and the counter sit on the script object, so they carry over from one
 * pass to the next.
 */
#include "engine/text/vox.hpp"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/numbers.hpp"
#include "engine/text/script_access.hpp"
#include "engine/text/services.hpp"
#include "engine/text/text_columns.hpp"
#include "platform/containers.hpp"
#include "platform/random.hpp"

namespace orvik {
namespace {

// Takes either letter case, so 'b' and 'B' both give 11. Other characters are not rejected, so the
// input must be hexadecimal.
constexpr int hex_digit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10;
}
// "#RRGGBB" as a colour integer (red in the low byte).
constexpr int rgb(std::string_view hex) {
  // Each pair is summed before it is shifted, since + binds tighter than << and << tighter than |.
  // "#FF4E4E" gives 255 | 78 << 8 | 78 << 16, which is 0x4E4EFF.
  return (hex_digit(hex[1]) * 16 + hex_digit(hex[2])) | (hex_digit(hex[3]) * 16 + hex_digit(hex[4])) << 8 |
         (hex_digit(hex[5]) * 16 + hex_digit(hex[6])) << 16;
}

// Empty pitches leave the sound's pitch alone. sounds must hold at least one entry, because
// vox_forced_choose indexes it unchecked.
struct ColourVoice {
  int colour;
  std::initializer_list<int> sounds;
  std::initializer_list<double> pitches;
};

// The roles' voices, picked by the first colour of a [color] tag (compared as colours, which
// is comparing their hexadecimal forms without regard to letter case).
const ColourVoice kColourVoices[] = {
    {rgb("#FFB6C1"), {58, 19, 84}, {0.85, 0.95, 0.75, 0.8}},
    {rgb("#9C9C9C"), {31, 47, 70, 67, 1}, {}},
    {rgb("#FF4E4E"), {12, 18, 63, 89, 13}, {}},
    {rgb("#BDB76B"), {58, 19, 84, 8, 44}, {0.85, 0.95, 1, 1.05, 1.15, 1.07}},
    {rgb("#aaaaaa"), {59, 77, 52, 74, 49}, {}},
    {rgb("#629e27"), {57, 78, 56, 50, 4}, {}},
    {rgb("#8f8f8f"), {54, 68, 32, 14, 21}, {}},
};

double cell(platform::Handle g, int col, int row) {
  return platform::grid_cell(g, col, row).number();
}

// Shuffles the list in place and gives its first element, or -1 when it is empty.
int shuffled_first(platform::Handle list) {
  if (!platform::list_exists(list) || platform::list_size(list) == 0) return -1;
  platform::list_shuffle(list);
  platform::Value v = platform::list_get(list, 0);
  return v.is_number() ? to_index(v.number()) : -1;
}

}  // namespace

VoxPass vox_pick(const platform::Value& speaker) {
  VoxPass pass;
  platform::Handle vox = text::script_ds_vox();
  if (!platform::grid_exists(vox)) return pass;
  int rows = platform::grid_height(vox);
  for (int r = 0; r < rows; ++r) {
    if (platform::grid_get(vox, text::vc::name, r) != speaker || cell(vox, text::vc::paused, r) != 0)
      continue;
    platform::Handle list = to_index(cell(vox, text::vc::sound_list, r));
    // A row without a valid list gets a new empty one stored back, so later passes find a usable
    // handle; this pass has no current candidate.
    if (!platform::list_exists(list)) {
      list = platform::list_create();
      platform::grid_set(vox, text::vc::sound_list, r, list);
    }
    pass.pitch = platform::random_range(cell(vox, text::vc::pitch_min, r), cell(vox, text::vc::pitch_max, r));
    pass.volume = cell(vox, text::vc::vol, r);
    pass.fade = cell(vox, text::vc::vol_fade, r);
    pass.sound = shuffled_first(list);
    pass.outgoing = shuffled_first(to_index(cell(vox, text::vc::prev_sound_list, r)));
    break;
  }
  return pass;
}

void vox_glyph(VoxPass& pass) {
  text::TextServices& sv = text::text_services();
  double vol_vox = text::engine_vol_vox();
  // The speaker's own candidate must exist even when a forced voice will replace it, so a forced
  // voice alone makes no sound.
  if (pass.sound >= 0 && sv.sound_exists(pass.sound)) {
    int sound = pass.sound;
    double forced = text::script_forced_vox();
    if (forced != -1) sound = to_index(forced);
    if (sv.sound_exists(sound)) {
      double gain = pass.volume * pass.fade * vol_vox;
      // From 0, three calls store 1, 2 and 3; the fourth reaches 4, plays and stores 0.
      double counter = text::script_vox_speedizer() + 1;
      if (counter >= 4) {
        counter = 0;
        sv.sound_set_gain(sound, gain);
        int voice = sv.sound_play(sound, 0);
        if (voice >= 0) {
          sv.voice_set_pitch(voice, pass.pitch);
          sv.voice_set_gain(voice, gain);
        }
      } else {
        sv.sound_set_pitch(sound, pass.pitch);
        sv.sound_set_gain(sound, gain);
      }
      text::script_set_vox_speedizer(counter);
    }
  }
  // Cleared even when nothing played, so later glyphs of the pass do not count again.
  pass.sound = -1;
  if (pass.outgoing >= 0 && sv.sound_exists(pass.outgoing)) {
    int voice = sv.sound_play(pass.outgoing, 0);
    if (voice >= 0) {
      sv.voice_set_pitch(voice, pass.pitch);
      // The two sets split the volume: at volume 0.8 and fade 0.25 the current one gets 0.2 and
      // this one 0.6, before the vol_vox factor.
      sv.voice_set_gain(voice, pass.volume * (1 - pass.fade) * vol_vox);
    }
  }
  pass.outgoing = -1;
}

void vox_forced_clear() {
  text::script_set_forced_vox(-1);
}

void vox_forced_choose(int colour) {
  for (const ColourVoice& v : kColourVoices) {
    // A colour outside the table leaves the forced voice as it was, so an earlier one ends only
    // through vox_forced_clear.
    if (v.colour != colour) continue;
    std::vector<int> sounds(v.sounds);
    int sound = sounds[platform::random_index(sounds.size())];
    text::script_set_forced_vox(sound);
    if (v.pitches.size() > 0) {
      std::vector<double> pitches(v.pitches);
      text::text_services().sound_set_pitch(sound, pitches[platform::random_index(pitches.size())]);
    }
    return;
  }
}

}  // namespace orvik

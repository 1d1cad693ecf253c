// The text engine's services as the platform serves them.
#include <algorithm>

#include "engine/text/services.hpp"
#include "platform/audio/audio.hpp"
#include "platform/gfx/draw.hpp"
#include "platform/gfx/fonts.hpp"
#include "platform/gfx/surfaces.hpp"
#include "platform/runtime/instance.hpp"

namespace orvik::text {
namespace {

namespace gfx = platform::gfx;
namespace audio = platform::audio;

// Forwards the text engine's requests to the platform. Drawing is a bracket of begin, any number
// of glyph calls, then end: begin keeps the font and alignment it found in the members, and end
// uses them to put the drawing state back. There is one set of these members, so a second begin
// before end would overwrite what the first one saved.
class PlatformServices final : public TextServices {
 public:
  bool font_exists(int font) override { return gfx::font_exists(font); }
  int font_find(std::string_view name) override { return gfx::font_find(name); }
  double font_size(int font) override { return gfx::font_get_size(font); }
  double text_width(int font, std::string_view text) override { return gfx::string_width_font(font, text); }
  double text_height(int font, std::string_view text) override { return gfx::string_height_font(font, text); }
  double glyph_width(int font, char32_t c) override { return gfx::font_glyph_width(font, c); }

  int surface_create(int width, int height) override { return gfx::surface_create(width, height); }
  bool surface_exists(int surface) override { return gfx::surface_exists(surface); }
  int surface_width(int surface) override { return gfx::surface_get_width(surface); }

  void begin(int surface, bool clear) override {
    targeted_ = gfx::surface_set_target(surface);
    font_ = gfx::draw_get_font();
    halign_ = gfx::draw_get_halign();
    valign_ = gfx::draw_get_valign();
    gfx::draw_set_halign(gfx::HAlign::Left);
    gfx::draw_set_valign(gfx::VAlign::Top);
    // The clear depends on the target having been set; otherwise it would wipe whatever is being
    // drawn to at that moment.
    if (targeted_ && clear) gfx::draw_clear_alpha(0, 0);
  }
  void glyph(int font, std::string_view utf8, double x, double y, int c1, int c2, int c3, int c4) override {
    if (!targeted_) return;
    // Glyphs arrive one by one, mostly in the same font, so the font is set only when it changes.
    if (gfx::draw_get_font() != font) gfx::draw_set_font(font);
    gfx::draw_text_colour(x, y, utf8, c1, c2, c3, c4, 1);
  }
  void end() override {
    if (targeted_) gfx::surface_reset_target();
    targeted_ = false;
    gfx::draw_set_halign(halign_);
    gfx::draw_set_valign(valign_);
    // The alignment goes back to what begin found, but the font becomes fnt_default; the saved
    // font is used only when no such asset exists.
    int fallback = gfx::font_find("fnt_default");
    gfx::draw_set_font(fallback >= 0 ? fallback : font_);
  }

  bool sound_exists(int sound) override { return audio::sound_exists(sound); }
  int sound_find(std::string_view name) override { return audio::sound_find(name); }
  int sound_play(int sound, int priority) override {
    int voice = audio::play(sound, priority, false);
    // Zero and negative results all become -1, the one failure value callers have to test.
    return voice > 0 ? voice : -1;
  }
  void sound_set_gain(int sound, double gain) override { audio::sound_set_gain(sound, gain, 0); }
  void sound_set_pitch(int sound, double pitch) override { audio::sound_set_pitch(sound, pitch); }
  // The audio platform multiplies a voice's values with its sound's; the typewriter asks for
  // what the voice sounds at, so the sound's own part is divided out.
  void voice_set_gain(int voice, double gain) override {
    // With a sound gain of 0.5 and 0.4 asked for, the voice gets 0.8, and 0.5 * 0.8 gives 0.4. A
    // sound gain of 0 can't be divided by, so the value is passed on as it is.
    double own = audio::sound_get_gain(audio::instance_sound(voice));
    audio::set_gain(voice, own > 0 ? gain / own : gain, 0);
  }
  void voice_set_pitch(int voice, double pitch) override {
    // The same division for pitch: a sound at 2 asked to be heard at 1.5 gives its voice 0.75.
    double own = audio::sound_get_pitch(audio::instance_sound(voice));
    audio::set_pitch(voice, own > 0 ? pitch / own : pitch);
  }

  void perform_event(platform::Instance& self, int type, int number) override {
    if (self.alive()) platform::event_perform(self, type, number);
  }
  void start_clip(int clip) override {
    int object = platform::object_find("obj_psuedoVideo");
    if (object < 0) return;
    platform::with_object(object, [clip](platform::Instance& inst) {
      inst.set_var("currentVideo", clip);
      inst.set_var("videoInit", 1);
      inst.set_var("videoPlaying", 1);
    });
  }

 private:
  bool targeted_ = false;
  int font_ = -1;
  gfx::HAlign halign_ = gfx::HAlign::Left;
  gfx::VAlign valign_ = gfx::VAlign::Top;
};

}  // namespace

TextServices& platform_text_services() {
  // Built on first use and shared by every caller, so the state begin saves is shared as well.
  static PlatformServices services;
  return services;
}

}  // namespace orvik::text

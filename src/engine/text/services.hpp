#pragma once
// What the text engine needs of the platform: font metrics, glyph drawing onto a surface,
// the typing sounds and the side effects of markup events. The platform serves them by
// default; tests put a recording stand-in in place (TextServicesScope) to check layout,
// glyph colours and sounds by numbers without a GPU or an audio device.
#include <string>
#include <string_view>

namespace platform {
class Instance;
}

namespace orvik::text {

class TextServices {
 public:
  virtual ~TextServices() = default;

  // ---- fonts ----
  virtual bool font_exists(int font) = 0;
  virtual int font_find(std::string_view name) = 0;  // -1 when no font asset has the name
  virtual double font_size(int font) = 0;
  // Width and height of UTF-8 text in the font (one line).
  virtual double text_width(int font, std::string_view text) = 0;
  virtual double text_height(int font, std::string_view text) = 0;
  // Width of one code point: what text_width gives for it alone, measured without a string.
  virtual double glyph_width(int font, char32_t c);

  // ---- the row surface and its glyphs ----
  virtual int surface_create(int width, int height) = 0;  // -1 on failure
  virtual bool surface_exists(int surface) = 0;
  virtual int surface_width(int surface) = 0;
  // Makes the surface the drawing target (clearing it to transparent when asked) until end.
  virtual void begin(int surface, bool clear) = 0;
  // One glyph with its top-left at (x, y), corners top-left, top-right, bottom-right,
  // bottom-left, at full opacity.
  virtual void glyph(int font, std::string_view utf8, double x, double y, int c1, int c2, int c3, int c4) = 0;
  virtual void end() = 0;

  // ---- sounds ----
  virtual bool sound_exists(int sound) = 0;
  virtual int sound_find(std::string_view name) = 0;  // -1
  // Plays once at the priority, not looping; the playing voice, or -1.
  virtual int sound_play(int sound, int priority) = 0;
  // A sound's own gain and pitch, which its later plays take on.
  virtual void sound_set_gain(int sound, double gain) = 0;
  virtual void sound_set_pitch(int sound, double pitch) = 0;
  virtual void voice_set_gain(int voice, double gain) = 0;
  virtual void voice_set_pitch(int voice, double pitch) = 0;

  // ---- markup events ----
  // Runs the instance's own handler of the event (type and number as the markup numbers
  // them); nothing when it has none.
  virtual void perform_event(platform::Instance& self, int type, int number) = 0;
  // Starts picture clip n on every picture-clip instance; nothing when there is none.
  virtual void start_clip(int clip) = 0;
};

// The services in force: the platform's unless a scope has put others in place.
TextServices& text_services();

// Puts services in place for the scope's life (tests).
class TextServicesScope {
 public:
  explicit TextServicesScope(TextServices& services);
  ~TextServicesScope();
  TextServicesScope(const TextServicesScope&) = delete;
  TextServicesScope& operator=(const TextServicesScope&) = delete;

 private:
  TextServices* previous_;
};

}  // namespace orvik::text

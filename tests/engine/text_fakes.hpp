#pragma once
// A stand-in for the platform services of the text engine: fonts whose glyphs all have one
// width (so wrap positions can be written down exactly), surfaces that are sizes, and records
// of every glyph drawn, sound played and event performed.
#include <map>
#include <string>
#include <vector>

#include "engine/text/markup.hpp"
#include "engine/text/services.hpp"

namespace text_test {

// Fonts: 1 "fnt_a" (glyphs 10 px, W 20 px high, size 16), 2 "fnt_b" (15 px, 30 px, 24),
// 3 "fnt_c" (8 px, 16 px, 8).
constexpr int fnt_a = 1, fnt_b = 2, fnt_c = 3;

struct GlyphDraw {
  int surface;
  int font;
  std::string text;
  double x, y;
  int c[4];
};

struct Play {
  int sound;
  int voice;
  int priority;
};

struct Performed {
  const platform::Instance* self;
  int type;
  int number;
};

class FakeTextServices : public orvik::text::TextServices {
 public:
  struct Font {
    std::string name;
    double glyph, height, size;
  };
  std::map<int, Font> fonts = {
      {fnt_a, {"fnt_a", 10, 20, 16}}, {fnt_b, {"fnt_b", 15, 30, 24}}, {fnt_c, {"fnt_c", 8, 16, 8}}};

  // ---- fonts ----
  bool font_exists(int font) override { return fonts.contains(font); }
  int font_find(std::string_view name) override {
    for (auto& [id, f] : fonts)
      if (f.name == name) return id;
    return -1;
  }
  double font_size(int font) override { return get(font).size; }
  double text_width(int font, std::string_view text) override {
    return get(font).glyph * static_cast<double>(orvik::text::utf8_decode(text).size());
  }
  double text_height(int font, std::string_view) override { return get(font).height; }

  // ---- surfaces and glyphs ----
  std::map<int, std::pair<int, int>> surfaces;
  int next_surface = 100;
  int surface_create(int w, int h) override {
    if (w < 1 || h < 1) return -1;
    surfaces[next_surface] = {w, h};
    return next_surface++;
  }
  bool surface_exists(int s) override { return surfaces.contains(s); }
  int surface_width(int s) override { return surfaces.contains(s) ? surfaces[s].first : 0; }
  int surface_height(int s) { return surfaces.contains(s) ? surfaces[s].second : 0; }

  std::vector<GlyphDraw> glyphs;
  int target = -1;
  int clears = 0;
  bool drawing = false;
  void begin(int surface, bool clear) override {
    target = surface;
    drawing = true;
    if (clear) {
      ++clears;
      glyphs.clear();
    }
  }
  void glyph(int font, std::string_view text, double x, double y, int c1, int c2, int c3, int c4) override {
    glyphs.push_back({target, font, std::string(text), x, y, {c1, c2, c3, c4}});
  }
  void end() override {
    drawing = false;
    target = -1;
  }
  // Every glyph drawn since the last clear, as one string (texts without shadow or outline).
  std::string typed() const {
    std::string s;
    for (const GlyphDraw& g : glyphs) s += g.text;
    return s;
  }

  // ---- sounds: 0..99 exist, named "snd_N"; a few effects by name ----
  std::map<std::string, int> sound_names = {
      {"sfx_thud", 200}, {"sfx_19_zangirdayan_tabakcanak", 201}, {"sfx_16_drip_drip", 202}};
  std::vector<Play> plays;
  std::map<int, double> sound_gain, sound_pitch, voice_gain, voice_pitch;
  int next_voice = 5000;
  bool sound_exists(int s) override {
    if (s >= 0 && s < 100) return true;
    for (auto& [n, id] : sound_names)
      if (id == s) return true;
    return false;
  }
  int sound_find(std::string_view name) override {
    auto it = sound_names.find(std::string(name));
    return it == sound_names.end() ? -1 : it->second;
  }
  int sound_play(int sound, int priority) override {
    plays.push_back({sound, next_voice, priority});
    return next_voice++;
  }
  void sound_set_gain(int s, double g) override { sound_gain[s] = g; }
  void sound_set_pitch(int s, double p) override { sound_pitch[s] = p; }
  void voice_set_gain(int v, double g) override { voice_gain[v] = g; }
  void voice_set_pitch(int v, double p) override { voice_pitch[v] = p; }

  // ---- events ----
  std::vector<Performed> performed;
  std::vector<int> clips;
  bool drawing_when_performed = false;
  void perform_event(platform::Instance& self, int type, int number) override {
    if (drawing) drawing_when_performed = true;
    performed.push_back({&self, type, number});
  }
  void start_clip(int clip) override { clips.push_back(clip); }

 private:
  const Font& get(int font) {
    static const Font none{"", 0, 0, 0};
    auto it = fonts.find(font);
    return it == fonts.end() ? none : it->second;
  }
};

}  // namespace text_test

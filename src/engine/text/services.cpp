/*
 * Picks the TextServices in force, the platform's unless a TextServicesScope has set others;
 * scopes may nest but must end in reverse order, because each puts back the pointer it found.
 */
#include "engine/text/services.hpp"

#include "engine/text/markup.hpp"

namespace orvik::text {

TextServices& platform_text_services();

namespace {
TextServices* g_current = nullptr;
}

double TextServices::glyph_width(int font, char32_t c) {
  return text_width(font, utf8_encode(c));
}

TextServices& text_services() {
  return g_current ? *g_current : platform_text_services();
}

TextServicesScope::TextServicesScope(TextServices& services) : previous_(g_current) {
  g_current = &services;
}

TextServicesScope::~TextServicesScope() {
  g_current = previous_;
}

}  // namespace orvik::text

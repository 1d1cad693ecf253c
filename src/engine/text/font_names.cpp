/*
 * Turns a font name from markup into the index of an existing font. Font assets are tried first,
 * then declared globals when the text contains "global.", and otherwise declared script-object
 * variables. The declarations live in one shared registry, which must be filled before names are
 * resolved.
 */
#include "engine/text/font_names.hpp"

#include <map>
#include <set>

#include "engine/core/numbers.hpp"
#include "engine/text/services.hpp"
#include "platform/runtime/instance.hpp"

namespace orvik {
namespace {

struct Registry {
  std::map<std::string, std::function<int()>, std::less<>> globals;
  std::set<std::string, std::less<>> variables;
};

// Built on first use, so declarations made during static initialisation also find it ready.
Registry& registry() {
  static Registry r;
  return r;
}

int existing_or_none(double font) {
  int f = to_index(font);
  // Fractions are refused, not rounded: 2.5 equals no index and gives -1.
  if (static_cast<double>(f) != font) return -1;
  return text::text_services().font_exists(f) ? f : -1;
}

}  // namespace

void text_font_global_declare(std::string name, std::function<int()> get) {
  registry().globals[std::move(name)] = std::move(get);
}

void text_font_variable_declare(std::string name) {
  registry().variables.insert(std::move(name));
}

void text_font_names_clear() {
  registry().globals.clear();
  registry().variables.clear();
}

int text_font_resolve(std::string_view value, const platform::Instance* self) {
  int asset = text::text_services().font_find(value);
  // An asset wins over a declared name spelled the same.
  if (asset >= 0) return asset;
  constexpr std::string_view prefix = "global.";
  // "global.title" is looked up as "title". A miss ends here with -1 and never falls through to
  // the script object's variables.
  if (std::size_t at = value.find(prefix); at != std::string_view::npos) {
    std::string name(value.substr(0, at));
    name += value.substr(at + prefix.size());
    auto it = registry().globals.find(name);
    if (it == registry().globals.end() || !it->second) return -1;
    return existing_or_none(it->second());
  }
  if (!self || !registry().variables.contains(value)) return -1;
  std::string name(value);
  if (!self->has_var(name)) return -1;
  platform::Value v = self->var(name);
  return v.is_number() ? existing_or_none(v.number()) : -1;
}

}  // namespace orvik

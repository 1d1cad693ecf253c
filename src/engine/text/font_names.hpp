#pragma once
// Fonts that markup names: [font=V] (texts, backlog records). V is a font asset's name, or
// "global." and the name of a font variable that the game declares, or the name of a
// script-object variable that the game declares as holding a font. Only declared names are
// read: markup never reaches arbitrary variables.
#include <functional>
#include <string>
#include <string_view>

namespace platform {
class Instance;
}

namespace orvik {

// [font=global.NAME] reads get(); redeclaring a name replaces its getter.
void text_font_global_declare(std::string name, std::function<int()> get);
// [font=NAME] reads the variable NAME of the script object doing the typing.
void text_font_variable_declare(std::string name);
void text_font_names_clear();

// The font V names, or -1 when it names none (an unknown name, an undeclared variable, a
// value that is no existing font).
int text_font_resolve(std::string_view value, const platform::Instance* self);

}  // namespace orvik

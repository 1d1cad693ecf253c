#pragma once
// The engine's configuration: sys_orvik_config gives every global of globals.hpp its
// default; the setters, getters and state queries on top of them; the cursor switch.
#include "platform/value.hpp"

namespace orvik {

// Gives every engine global its default, switches texture repeat off and, on phones,
// selects render level 1. Runs before the first room's instances are created and again
// after every game restart (see orvik_install).
void sys_orvik_config();
// Makes the platform run sys_orvik_config and then the console's sys_cmd_init at game start
// and after every restart. A game that needs a start hook of its own calls both from it
// instead.
void orvik_install();

// Render level clamped to 0..2: 0 every feature, 1 no shaders, 2 the legacy renderers.
void orvik_set_renderlevel(double level);
// Chooses the view (0..7, larger is 7) that follows the window size and takes its camera
// size as the display size and the GUI size. A negative view switches scaling off and
// changes nothing else.
void orvik_set_scale(double view);
// Default and pointer cursors: a sprite, or a built-in code of -1 or above; below -1 the
// arrow (-2) and the pointing hand (-21). The default one is applied at once.
void orvik_set_cursor(double default_cursor, double pointer_cursor);

// Language flags. The type is mapped as the entity type codes: 6 (text) and every type
// from 2 to 6 selects the text flag, 10 (audio) and every type of 7 and above the audio
// flag; 0 and 1 select them directly. No type, or any other result, sets both.
void orvik_set_lang(const platform::Value& language);
void orvik_set_lang(const platform::Value& language, double type);
// The flag of the mapped type; no value for a type that maps to neither.
platform::Value orvik_get_lang(double type);

double orvik_is_debug();
double orvik_is_ui_displayed();
double orvik_is_auto();
// The engine pause; during a jump of the calling script object, the pause the jump saved
// and will restore.
double orvik_is_paused();

// Switches the cursor when the calling object's hover state changes: 1 an interactive
// element is under the pointer, anything else none. Touches the cursor only on a change.
void sys_mouse_hover(double state);

}  // namespace orvik

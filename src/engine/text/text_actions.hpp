#pragma once
// Text actions: the story's dialogue and narration blocks. A create adds a text row, a
// replace gives one new words with a cross-fade from its old image, a destroy removes one
// text or all of them. The actions typeset; the text layer types (text_renderer.hpp).
//
// A create or replace completes once its text is fully typed, its entry transition or
// cross-fade has ended, and the player has continued (`text_continue`) or auto mode is on; a
// continue that arrives before then is used up. During a fast-forward it completes on its
// first step. Every create and replace refreshes `text_label_auto`, makes its speaker the
// talking current speaker and queues a backlog record of the new text.
//
// Optional trailing arguments are separate overloads: the short form, an ease (a number), a
// language (a text: the action acts only while it equals `ov_lang_text`, and otherwise
// completes at once doing nothing), or both, where an ease that is not a number is the
// default. The speaker is the part of the text before its first "||" when it has one,
// whatever the name argument says; replaces take `keep` (-1) for the row's current speaker.
#include <string>
#include <string_view>

#include "engine/core/tables.hpp"
#include "engine/motion/keyframes.hpp"
#include "platform/containers.hpp"
#include "platform/value.hpp"

namespace orvik {

inline constexpr int keep = -1;
inline constexpr int pos_auto = -1;

// ---- create: id, speaker, text, x, y, z, line width, font, colour, transition, duration ----
void orvik_text_create(const platform::Value& id, const platform::Value& name, std::string_view text,
                       double x, double y, double z, double linebreak, double font, double colour,
                       KeyScript transition, double duration);
void orvik_text_create(const platform::Value& id, const platform::Value& name, std::string_view text,
                       double x, double y, double z, double linebreak, double font, double colour,
                       KeyScript transition, double duration, double ease);
void orvik_text_create(const platform::Value& id, const platform::Value& name, std::string_view text,
                       double x, double y, double z, double linebreak, double font, double colour,
                       KeyScript transition, double duration, std::string_view lang);
void orvik_text_create(const platform::Value& id, const platform::Value& name, std::string_view text,
                       double x, double y, double z, double linebreak, double font, double colour,
                       KeyScript transition, double duration, const platform::Value& ease,
                       const platform::Value& lang);

// The same with origin modes (orig_center, orig_end or px) and a scaling mode; ease required.
void orvik_text_create_ext(const platform::Value& id, const platform::Value& name, std::string_view text,
                           double xorig, double yorig, double x, double y, double z, double scaling,
                           double linebreak, double font, double colour, KeyScript transition,
                           double duration, double ease);
void orvik_text_create_ext(const platform::Value& id, const platform::Value& name, std::string_view text,
                           double xorig, double yorig, double x, double y, double z, double scaling,
                           double linebreak, double font, double colour, KeyScript transition,
                           double duration, double ease, const platform::Value& lang);

// ---- replace: id, speaker or keep, text, font, colour, cross-fade duration ----
void orvik_text_replace(const platform::Value& id, const platform::Value& name, std::string_view text,
                        double font, double colour, double duration);
void orvik_text_replace(const platform::Value& id, const platform::Value& name, std::string_view text,
                        double font, double colour, double duration, double ease);
void orvik_text_replace(const platform::Value& id, const platform::Value& name, std::string_view text,
                        double font, double colour, double duration, std::string_view lang);
void orvik_text_replace(const platform::Value& id, const platform::Value& name, std::string_view text,
                        double font, double colour, double duration, const platform::Value& ease,
                        const platform::Value& lang);

// The same with a new wrap width; origin and scaling factors ease toward the modes' values
// on the new image during the cross-fade. Ease required.
void orvik_text_replace_ext(const platform::Value& id, const platform::Value& name, std::string_view text,
                            double xorig, double yorig, double scaling, double linebreak, double font,
                            double colour, double duration, double ease);
void orvik_text_replace_ext(const platform::Value& id, const platform::Value& name, std::string_view text,
                            double xorig, double yorig, double scaling, double linebreak, double font,
                            double colour, double duration, double ease, const platform::Value& lang);

// ---- destroy: id or `all`, exit transition, duration, [ease 0] ----
void orvik_text_destroy(const platform::Value& id, KeyScript transition, double duration, double ease = 0);

// The automatic label text: the speakers of all texts in row order, "" and " " left out,
// joined by " / ". Not an action.
std::string sys_text_get_label();
void sys_text_get_label(std::string& out);  // into a kept buffer

namespace text {

// ---- pieces the text and label actions share ----
// True when a language was given and differs from `ov_lang_text`.
bool language_blocks(const platform::Value* lang);
void free_grid_cell(platform::Handle table, int column, int row);
void free_list_cell(platform::Handle table, int column, int row);
// A replace's set-up: the row's image moves into `fade_surf` (made, or resized to the row's
// `width` x `height`), and `surf` is freed. Nothing is copied when `surf` is gone, and
// nothing is kept for a replace of no duration, which never draws the old image.
void set_aside_image(platform::Handle table, int row, double duration);
// The size of the row's surface (0 when it does not exist) into `width` and `height`.
void take_surface_size(platform::Handle table, int row);
// Typesets the row with one colour for the four corners; a colour of 0 or more also removes
// shadow and outline, while -1 and -2 keep or restore them like the colours. `defer`: for a
// row a jump passes, the layout waits for the first draw (sys_text_defer).
void typeset_with_colour(platform::Handle table, int row, std::string_view text, const platform::Value& name,
                         double halign, double linebreak, double lineheight, double font, double colour,
                         double speed, bool defer = false);
// Whether the calling action of the current event has completed.
bool action_completed(int action);

}  // namespace text

}  // namespace orvik

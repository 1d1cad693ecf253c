#pragma once
// Label actions: short styled texts beside the dialogue, the speakers' names. A create
// completes when its entry transition ends, a replace when its cross-fade ends, a destroy
// when its last target is deleted. A text argument that is a number makes the label
// automatic: it shows `text_label_auto`, the names of the current speakers, in the label
// style saved for those names (the label layer keeps it in step, label_renderer.hpp).
// Labels are never recorded in the backlog and set no speaking state.
//
// Optional trailing arguments as for the text actions (text_actions.hpp): an ease (number),
// a language (text), or both, where an ease that is not a number is the default.
#include <string_view>

#include "engine/core/tables.hpp"
#include "engine/motion/keyframes.hpp"
#include "platform/value.hpp"

namespace orvik {

// id, text (a number: automatic), x, y, z, line width, font, colour, transition, duration.
void orvik_label_create(const platform::Value& id, const platform::Value& text, double x, double y, double z,
                        double linebreak, double font, double colour, KeyScript transition, double duration);
void orvik_label_create(const platform::Value& id, const platform::Value& text, double x, double y, double z,
                        double linebreak, double font, double colour, KeyScript transition, double duration,
                        double ease);
void orvik_label_create(const platform::Value& id, const platform::Value& text, double x, double y, double z,
                        double linebreak, double font, double colour, KeyScript transition, double duration,
                        std::string_view lang);
void orvik_label_create(const platform::Value& id, const platform::Value& text, double x, double y, double z,
                        double linebreak, double font, double colour, KeyScript transition, double duration,
                        const platform::Value& ease, const platform::Value& lang);

// With origin modes and a scaling mode; ease required.
void orvik_label_create_ext(const platform::Value& id, const platform::Value& text, double xorig,
                            double yorig, double x, double y, double z, double scaling, double linebreak,
                            double font, double colour, KeyScript transition, double duration, double ease);
void orvik_label_create_ext(const platform::Value& id, const platform::Value& text, double xorig,
                            double yorig, double x, double y, double z, double scaling, double linebreak,
                            double font, double colour, KeyScript transition, double duration, double ease,
                            const platform::Value& lang);

// id, text, font, colour, cross-fade duration. The origin stays where it is in px.
void orvik_label_replace(const platform::Value& id, const platform::Value& text, double font, double colour,
                         double duration);
void orvik_label_replace(const platform::Value& id, const platform::Value& text, double font, double colour,
                         double duration, double ease);
void orvik_label_replace(const platform::Value& id, const platform::Value& text, double font, double colour,
                         double duration, std::string_view lang);
void orvik_label_replace(const platform::Value& id, const platform::Value& text, double font, double colour,
                         double duration, const platform::Value& ease, const platform::Value& lang);

// With a new wrap width; origin and scaling factors ease toward the modes' values on the
// new image. Ease required.
void orvik_label_replace_ext(const platform::Value& id, const platform::Value& text, double xorig,
                             double yorig, double scaling, double linebreak, double font, double colour,
                             double duration, double ease);
void orvik_label_replace_ext(const platform::Value& id, const platform::Value& text, double xorig,
                             double yorig, double scaling, double linebreak, double font, double colour,
                             double duration, double ease, const platform::Value& lang);

// id or `all`, exit transition, duration, [ease 0].
void orvik_label_destroy(const platform::Value& id, KeyScript transition, double duration, double ease = 0);

}  // namespace orvik

#pragma once
// The lifecycle of a script object: orvik_object_init makes the calling instance one
// (variables set, thirteen entity tables made, the perspective row written);
// orvik_object_clear frees everything the tables own and marks it inactive.

namespace orvik {

// Sets the variables to their start values (the story hooks only when the instance has not
// set them), creates the thirteen tables and writes the perspective row. Expects an
// instance without tables: a fresh one, or one just cleared.
void orvik_object_init();
// Frees the tables with everything their rows own, drops the event labels, sets
// event_current to -1 and empties the lookup cache; 1 then destroys the instance. Does
// nothing at all on an instance that is not a script object.
void orvik_object_clear(double destroy = 0);

}  // namespace orvik

#pragma once
#include <cstddef>
// Sprites: the images the game addresses by number (and by unique name). Their metadata is
// read from <asset root>/sprites.tsv when the device opens; the pixels of a sprite are
// decoded from <asset root>/sprites/<name>.png (frames side by side) the first time one of
// its frames is drawn or its texture is asked for, and packed into texture pages.
// A missing or broken image logs once and shows a magenta and black checker of the listed
// size instead. Queries of an unknown sprite give 0 (or "" / -1) and log nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/texture.hpp"

namespace platform::gfx {

enum class SpeedUnit { FramesPerSecond = 0, FramesPerGameFrame = 1 };

struct BBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive pixels of one frame
};

// Reads a sprite list (replacing every sprite known so far). The device calls it with
// <asset root>/sprites.tsv when it opens; false (logged) when the list cannot be read.
bool sprites_load_list(const std::string& path);
void sprites_clear();

bool sprite_exists(int sprite);
int sprite_get_number(int sprite);  // frame count
int sprite_get_width(int sprite);   // one frame
int sprite_get_height(int sprite);
int sprite_get_xoffset(int sprite);  // origin
int sprite_get_yoffset(int sprite);
BBox sprite_get_bbox(int sprite);
double sprite_get_speed(int sprite);
SpeedUnit sprite_get_speed_type(int sprite);
const std::string& sprite_get_name(int sprite);  // "" when unknown
int sprite_find(std::string_view name);          // -1 when no sprite has that name

// floor(frame) modulo the frame count, negative frames wrapping; 0 for unknown sprites.
int sprite_frame_index(int sprite, double frame);

// The frame's texture and rectangle (loads the sprite's pixels when needed). An invalid
// Texture for an unknown sprite; on `none`, the sizes without a GL texture.
Texture sprite_get_texture(int sprite, double frame);
// Width in pixels of the texture page that holds the frame (0 for an unknown sprite).
int sprite_get_texture_page_width(int sprite, double frame);
// Starts decoding the sprite's image file in the background, so that its first draw only
// uploads it: a room's images then decode side by side instead of one after another. Does
// nothing for a sprite already loaded or decoding, or without GL. Decoded pixels that are
// not drawn within half a second are let go (the draw then decodes them itself).
void sprite_prefetch(int sprite);
bool sprite_is_loaded(int sprite);

// A sprite made from RGBA pixels: `frames` frames of width x height side by side (the
// buffer is frames x width pixels wide, rows top to bottom). Returns its number (from 1000
// up, above every listed sprite) or -1 for bad sizes. An empty name gets "__sprite<N>".
int sprite_add_from_pixels(const std::uint8_t* rgba, int width, int height, int frames, int xorig, int yorig,
                           std::string_view name = {});
// Removes an added (or listed) sprite; its number is not reused.
void sprite_delete(int sprite);

// Pages currently allocated (for tests and statistics).
int sprite_texture_page_count();
// Bytes of textures kept by large pictures not drawn in the last two frames, and the most
// they may keep (older ones give theirs back first).
std::size_t sprite_idle_large_bytes();
std::size_t sprite_idle_large_budget();
constexpr int texture_page_size = 4096;

}  // namespace platform::gfx

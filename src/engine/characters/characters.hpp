#pragma once
// The character and emote layers, called by the draw call.
//
// sys_layer_draw_char draws every character (render levels 0 and 1): per row it advances the
// body and attachment frames, the idle face's play-and-rest and the speaker shade, builds
// the composite on the row's surface (attachments with z above 0 behind the body and face,
// the others in front, then the shade overlay), places it on the character plane of the
// perspective and draws it with its transition, animation, deformation, shader and replace
// cross-fade. A row that would show its composite whole, once and opaque (no attachments,
// deformation, shader, fade or cross-fade, plain blending) is drawn body and face straight
// onto the stage instead, which looks the same. highlight 1 shades characters that are not the current speaker; any other
// value lets every shade fall back to 0.
//
// sys_layer_draw_char_top runs the same row procedure again, above the textboxes, for the
// rows whose body sprite is "spr_bug" (their state advances twice per frame).
// sys_layer_draw_char_legacy is the render level 2 layer: no shade, deformation or shader.
// sys_layer_draw_char_yedek is a spare pass no draw call uses: the character layer, ending
// at the first row whose body is the protagonist's sprite.
namespace orvik {

void sys_layer_draw_char(double highlight = 1);
void sys_layer_draw_char_top(double highlight = 1);
void sys_layer_draw_char_legacy();
void sys_layer_draw_char_yedek(double highlight = 1);
void sys_layer_draw_emote();
void sys_layer_draw_emote_legacy();

// A row drawn straight onto the stage leaves its composite surface as it was; this draws
// into it what the row showed last, for a replace to keep as the outgoing look.
void char_composite_refresh(int surface);

// The shade overlay's alpha at full shade.
inline constexpr double char_shade_alpha = 0.66;

}  // namespace orvik

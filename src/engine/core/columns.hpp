#pragma once
// Column numbers of the entity tables. The numbers are part of the engine's interface
// (orvik_get_prop / orvik_set_prop address cells by them), so they never change.
//
// orvik::col holds the block shared by every visual table; each table kind that gives a
// column a meaning of its own has its own namespace below (col::text, col::persp, ...).
// Code names columns only through these constants.

namespace orvik::col {

// ---- the common block of the visual tables ----
inline constexpr int name = 0;
inline constexpr int sprite = 1;
inline constexpr int left = 2;
inline constexpr int top = 3;
inline constexpr int width = 4;
inline constexpr int height = 5;
inline constexpr int xorig = 6;
inline constexpr int yorig = 7;
inline constexpr int x = 8;
inline constexpr int y = 9;
inline constexpr int z = 10;
inline constexpr int xscale = 11;
inline constexpr int yscale = 12;
inline constexpr int rot = 13;
inline constexpr int col1 = 14;
inline constexpr int col2 = 15;
inline constexpr int col3 = 16;
inline constexpr int col4 = 17;
inline constexpr int alpha = 18;
inline constexpr int modify_time = 19;
inline constexpr int fade_surf = 20;
inline constexpr int fade_alpha = 21;
inline constexpr int replace_time = 22;
inline constexpr int offset_xscale = 23;
inline constexpr int offset_yscale = 24;
inline constexpr int xorig_start = 25;
inline constexpr int yorig_start = 26;
inline constexpr int x_start = 27;
inline constexpr int y_start = 28;
inline constexpr int xscale_start = 29;
inline constexpr int yscale_start = 30;
inline constexpr int rot_start = 31;
inline constexpr int col1_start = 32;
inline constexpr int col2_start = 33;
inline constexpr int col3_start = 34;
inline constexpr int col4_start = 35;
inline constexpr int alpha_start = 36;
inline constexpr int offset_xscale_start = 37;
inline constexpr int offset_yscale_start = 38;
inline constexpr int drawn_width = 39;
inline constexpr int drawn_height = 40;
inline constexpr int drawn_x = 41;
inline constexpr int drawn_y = 42;
inline constexpr int drawn_xscale = 43;
inline constexpr int drawn_yscale = 44;
inline constexpr int drawn_rot = 45;
inline constexpr int trans_script = 46;
inline constexpr int trans_keyframe = 47;
inline constexpr int trans_duration = 48;
inline constexpr int trans_exit = 49;
inline constexpr int trans_left_cur = 50;
inline constexpr int trans_top_cur = 51;
inline constexpr int trans_width_cur = 52;
inline constexpr int trans_height_cur = 53;
inline constexpr int trans_x_cur = 54;
inline constexpr int trans_y_cur = 55;
inline constexpr int trans_xscale_cur = 56;
inline constexpr int trans_yscale_cur = 57;
inline constexpr int trans_rot_cur = 58;
inline constexpr int trans_alpha_cur = 59;
inline constexpr int trans_time = 60;
inline constexpr int trans_left_start = 61;
inline constexpr int trans_top_start = 62;
inline constexpr int trans_width_start = 63;
inline constexpr int trans_height_start = 64;
inline constexpr int trans_x_start = 65;
inline constexpr int trans_y_start = 66;
inline constexpr int trans_xscale_start = 67;
inline constexpr int trans_yscale_start = 68;
inline constexpr int trans_rot_start = 69;
inline constexpr int trans_alpha_start = 70;
inline constexpr int shader = 71;
inline constexpr int shader_time = 72;
inline constexpr int shader_amount = 73;
inline constexpr int shader_float_grid = 74;
inline constexpr int shader_matrix_grid = 75;
inline constexpr int shader_sampler_grid = 76;
inline constexpr int shader_fade_time = 77;
inline constexpr int anim_script = 78;
inline constexpr int anim_keyframe = 79;
inline constexpr int anim_duration = 80;
inline constexpr int anim_loop = 81;
inline constexpr int anim_reverse = 82;
inline constexpr int anim_ease_override = 83;
inline constexpr int anim_x_cur = 84;
inline constexpr int anim_y_cur = 85;
inline constexpr int anim_xscale_cur = 86;
inline constexpr int anim_yscale_cur = 87;
inline constexpr int anim_rot_cur = 88;
inline constexpr int anim_base_col1 = 89;
inline constexpr int anim_base_col2 = 90;
inline constexpr int anim_base_col3 = 91;
inline constexpr int anim_base_col4 = 92;
inline constexpr int anim_alpha_cur = 93;
inline constexpr int anim_time = 94;
inline constexpr int anim_x_start = 95;
inline constexpr int anim_y_start = 96;
inline constexpr int anim_xscale_start = 97;
inline constexpr int anim_yscale_start = 98;
inline constexpr int anim_rot_start = 99;
inline constexpr int anim_col1_start = 100;
inline constexpr int anim_col2_start = 101;
inline constexpr int anim_col3_start = 102;
inline constexpr int anim_col4_start = 103;
inline constexpr int anim_alpha_start = 104;
inline constexpr int def_script = 105;
inline constexpr int def_keyframe = 106;
inline constexpr int def_duration = 107;
inline constexpr int def_loop = 108;
inline constexpr int def_reverse = 109;
inline constexpr int def_ease_override = 110;
inline constexpr int def_point_grid = 111;
inline constexpr int def_time = 112;
inline constexpr int def_surf = 113;
inline constexpr int def_fade_surf = 114;
inline constexpr int frame = 116;
inline constexpr int frame_count = 117;
inline constexpr int surf = 126;

// ---- scenes ----
namespace scene {
inline constexpr int foreground = 118;  // 0 background layer, 1 foreground layer
inline constexpr int tiled = 119;
// 1 while the row's image has been shown straight from its sprite, without a baked copy;
// a replace then sets the image aside from the sprite.
inline constexpr int shown = 120;
// A picture set aside that way stays a reference to its sprite (-1 for none) and frame,
// baked into the fade surface only where a tiled or deformed draw needs a surface.
inline constexpr int fade_sprite = 121;
inline constexpr int fade_frame = 122;
}  // namespace scene

// ---- characters ----
namespace character {
inline constexpr int face_idle = 118;  // -1 or -4: none
inline constexpr int face_talk = 119;
inline constexpr int face_x = 120;
inline constexpr int face_y = 121;
inline constexpr int face_pause = 122;
inline constexpr int face_time = 123;
inline constexpr int face_frame = 124;
inline constexpr int face_frame_count = 125;
inline constexpr int attach_grid = 127;
inline constexpr int speaker_flag = 128;  // 1 speaker, 0 not, -4 exempt
inline constexpr int highlight = 129;
inline constexpr int active_text = 130;
inline constexpr int active_audio = 131;
}  // namespace character

// ---- attachments (x, y in pixels of the body sprite) ----
namespace attach {
inline constexpr int fade_sprite = 20;  // a sprite, not a surface
}  // namespace attach

// ---- emotes ----
namespace emote {
inline constexpr int cycle_done = 19;
}  // namespace emote

// ---- textboxes ----
namespace textbox {
inline constexpr int fade_sprite = 20;
}  // namespace textbox

// ---- texts ----
namespace text {
inline constexpr int speaker = 1;  // "" or " ": none
inline constexpr int tint_col1 = 89;
inline constexpr int tint_col2 = 90;
inline constexpr int tint_col3 = 91;
inline constexpr int tint_col4 = 92;
inline constexpr int glyph_height = 119;
inline constexpr int char_x = 120;
inline constexpr int char_y = 121;
inline constexpr int char_time = 122;
inline constexpr int char_speed = 123;
inline constexpr int char_index = 124;
inline constexpr int char_count = 125;
inline constexpr int text_done = 127;
inline constexpr int char_redraw = 128;
inline constexpr int font = 129;
inline constexpr int shadow = 130;   // -4 none
inline constexpr int outline = 131;  // -4 none
inline constexpr int shadow_start = 132;
inline constexpr int outline_start = 133;
inline constexpr int text_wrapped = 134;
inline constexpr int text_raw = 135;
inline constexpr int halign = 136;
inline constexpr int linebreak = 137;
inline constexpr int lineheight = 138;
inline constexpr int line_widths = 139;  // a list; -1 none
inline constexpr int markup_font = 140;
inline constexpr int markup_yoffset = 141;
inline constexpr int markup_shadow = 142;
inline constexpr int markup_outline = 143;
inline constexpr int markup_col1 = 144;
inline constexpr int markup_col2 = 145;
inline constexpr int markup_col3 = 146;
inline constexpr int markup_col4 = 147;
inline constexpr int markup_speed = 148;
inline constexpr int pause_time = 149;
inline constexpr int pause_length = 150;  // negative: wait for a continue
inline constexpr int link_grid = 151;
}  // namespace text

// ---- labels: the text columns they share, and their own ----
namespace label {
using text::char_count;
using text::char_index;
using text::char_redraw;
using text::char_speed;
using text::char_time;
using text::char_x;
using text::char_y;
using text::font;
using text::glyph_height;
using text::halign;
using text::line_widths;
using text::linebreak;
using text::lineheight;
using text::outline;
using text::outline_start;
using text::shadow;
using text::shadow_start;
using text::text_raw;
using text::text_wrapped;
using text::tint_col1;
using text::tint_col2;
using text::tint_col3;
using text::tint_col4;
inline constexpr int label_auto = 127;
inline constexpr int auto_event = 140;
}  // namespace label

// ---- prompts ----
namespace prompt {
inline constexpr int auto_sprite = 1;
inline constexpr int fade_sprite = 20;
inline constexpr int wait_sprite = 118;
inline constexpr int active_sprite = 119;
inline constexpr int trigger = 122;       // speaker name; -3 any text
inline constexpr int prompt_state = 124;  // 1 auto, 2 wait, 3 active
}  // namespace prompt

// ---- options, buttons and backlog buttons (one layout) ----
namespace ui {
inline constexpr int idle_col = 14;
inline constexpr int state_duration = 80;
inline constexpr int state_ease = 83;
inline constexpr int select_x = 84;
inline constexpr int select_y = 85;
inline constexpr int select_xscale = 86;
inline constexpr int select_yscale = 87;
inline constexpr int select_col = 89;
inline constexpr int state_time = 94;
inline constexpr int hover_x = 95;
inline constexpr int hover_y = 96;
inline constexpr int hover_xscale = 97;
inline constexpr int hover_yscale = 98;
inline constexpr int hover_col = 100;
inline constexpr int hover_sprite = 118;
inline constexpr int select_sprite = 119;
inline constexpr int caption_x = 120;
inline constexpr int caption_y = 121;
inline constexpr int ui_state = 122;    // -1 new, 0 idle, 1 hover, 2 select
inline constexpr int ordinal = 125;     // options only
inline constexpr int snd_hover = 127;   // buttons and backlog buttons
inline constexpr int snd_select = 128;  // buttons and backlog buttons
inline constexpr int font = 129;
inline constexpr int caption = 134;
inline constexpr int lineheight = 138;
inline constexpr int gui_width_init = 140;   // backlog buttons only
inline constexpr int gui_height_init = 141;  // backlog buttons only
inline constexpr int idle_x = 142;
inline constexpr int idle_y = 143;
inline constexpr int idle_xscale = 144;
inline constexpr int idle_yscale = 145;
}  // namespace ui

// ---- the perspective (one row named 0) ----
namespace persp {
inline constexpr int shader_surf = 1;
inline constexpr int persp_width = 4;
inline constexpr int persp_height = 5;
inline constexpr int persp_xoffset = 6;
inline constexpr int persp_yoffset = 7;
inline constexpr int persp_zoom = 11;
inline constexpr int persp_strength = 12;
inline constexpr int snap_surf = 20;
inline constexpr int snap_alpha = 21;
inline constexpr int snap_pending = 22;
inline constexpr int persp_xoffset_start = 25;
inline constexpr int persp_yoffset_start = 26;
inline constexpr int persp_zoom_start = 29;
inline constexpr int persp_strength_start = 30;
inline constexpr int anim_xoffset_cur = 32;
inline constexpr int anim_yoffset_cur = 33;
inline constexpr int anim_xoffset_start = 34;
inline constexpr int anim_yoffset_start = 35;
}  // namespace persp

// ---- audio rows ----
namespace audio {
inline constexpr int sound_inst = 1;
inline constexpr int audio_kind = 2;  // 0 sound, 1 looped, 2 voice, 3 music; +4 paused
inline constexpr int start_event = 3;
inline constexpr int sound_length = 4;
inline constexpr int loop_start = 6;
inline constexpr int loop_end = 7;
inline constexpr int track_pos = 8;
inline constexpr int vol = 9;
inline constexpr int pitch = 12;
inline constexpr int fade_time = 19;
inline constexpr int prev_sound_inst = 20;
inline constexpr int replace_vol = 21;
inline constexpr int replace_time = 22;
inline constexpr int vol_start = 28;
inline constexpr int pitch_start = 30;
inline constexpr int modify_time = 36;
}  // namespace audio

// ---- vox sets ----
namespace vox {
inline constexpr int sound_list = 1;
inline constexpr int paused = 2;
inline constexpr int vol = 9;
inline constexpr int pitch_min = 11;
inline constexpr int pitch_max = 12;
inline constexpr int fade_time = 19;
inline constexpr int prev_sound_list = 20;
inline constexpr int vol_fade = 21;
inline constexpr int replace_time = 22;
inline constexpr int vol_start = 28;
inline constexpr int pitch_min_start = 29;
inline constexpr int pitch_max_start = 30;
inline constexpr int modify_time = 36;
}  // namespace vox

// ---- effects ----
namespace effect {
inline constexpr int ef_state = 1;  // 0 running, -2 returning to rest, -1 finished
inline constexpr int ef_script = 105;
inline constexpr int ef_keyframe = 106;
inline constexpr int ef_duration = 107;
inline constexpr int ef_loop = 108;
inline constexpr int ef_reverse = 109;
inline constexpr int ef_ease_override = 110;
inline constexpr int ef_var_grid = 111;
inline constexpr int ef_time = 112;
}  // namespace effect

// ---- sub-tables held in cells ----
namespace link {  // a text's link rectangles (10 columns)
inline constexpr int link_closed = 1;
inline constexpr int link_event_number = 2;
inline constexpr int link_event_type = 3;
inline constexpr int link_width = 4;
inline constexpr int link_height = 5;
inline constexpr int link_x = 8;
inline constexpr int link_y = 9;
inline constexpr int width = 10;
}  // namespace link

namespace mesh {  // mesh points (4 columns); row i is point (i mod w, i div w)
inline constexpr int def_xoffset = 0;
inline constexpr int def_yoffset = 1;
inline constexpr int def_xoffset_start = 2;
inline constexpr int def_yoffset_start = 3;
inline constexpr int width = 4;
}  // namespace mesh

namespace float_uniform {
inline constexpr int float_name = 0;
inline constexpr int float_handle = 1;
inline constexpr int float_value = 2;
inline constexpr int width = 3;
}  // namespace float_uniform

namespace matrix_uniform {
inline constexpr int matrix_name = 0;
inline constexpr int matrix_handle = 1;
inline constexpr int width = 2;
}  // namespace matrix_uniform

namespace sampler {
inline constexpr int sampler_name = 0;
inline constexpr int sampler_stage = 1;
inline constexpr int sampler_source = 2;  // a sprite, or a variable name holding a surface
inline constexpr int width = 3;
}  // namespace sampler

namespace ef_value {  // an effect's values, one row per value index
inline constexpr int value = 0;
inline constexpr int value_start = 1;
inline constexpr int width = 2;
}  // namespace ef_value

// ---- backlog tables (global) ----
namespace backlog {  // ds_log, sorted by log_index ascending
inline constexpr int log_index = 0;
inline constexpr int log_text_grid = 1;
inline constexpr int log_clips = 2;  // each clip name followed by "|"
inline constexpr int width = 3;
}  // namespace backlog

namespace backlog_text {  // a backlog step's text records, numbered as the text table
using text::font;
using text::halign;
using text::line_widths;
using text::lineheight;
using text::outline;
using text::shadow;
using text::speaker;
using text::text_raw;
using text::text_wrapped;
inline constexpr int char_y_start = 9;
inline constexpr int width = 140;
}  // namespace backlog_text

namespace log_queue {  // one queued backlog record
inline constexpr int qindex = 0;
inline constexpr int qdata = 1;
inline constexpr int qname = 2;
inline constexpr int qfont = 3;
inline constexpr int qcol1 = 4;
inline constexpr int qcol2 = 5;
inline constexpr int qcol3 = 6;
inline constexpr int qcol4 = 7;
inline constexpr int qshadow = 8;
inline constexpr int qoutline = 9;
inline constexpr int qalign = 10;
inline constexpr int qheight = 11;
inline constexpr int width = 12;
}  // namespace log_queue

namespace replay {  // ds_log_queue: the backlog's voice replay (one row)
inline constexpr int replay_row = 0;
inline constexpr int replay_queue = 1;
inline constexpr int replay_instance = 2;  // the replay's own playback of the head clip, -1 none
inline constexpr int width = 3;
}  // namespace replay

}  // namespace orvik::col

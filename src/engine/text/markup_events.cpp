/*
 * Parses the value of an event tag, queues the result for an instance and later carries it out. A
 * value becomes a type and a number, or a row of the game key table that plays a sound or starts a
 * clip. Queued events wait in one shared list until sys_text_events_perform runs them in order.
 * Instances are stored as references and looked up again at that moment, because they may be gone
 * by then.
 */
#include "engine/text/markup_events.hpp"

#include <cmath>
#include <vector>

#include "engine/core/numbers.hpp"
#include "engine/text/markup.hpp"
#include "engine/text/script_access.hpp"
#include "engine/text/services.hpp"

namespace orvik {
namespace {

struct Keyword {
  std::string_view name;
  int number;
};

constexpr Keyword kTypes[] = {
    {"ev_create", ev_create}, {"ev_destroy", ev_destroy}, {"ev_alarm", ev_alarm},
    {"ev_step", ev_step},     {"ev_draw", ev_draw},
};

// A number means something only together with a type: ev_step_normal and ev_outside are both 0,
// ev_step_begin and ev_boundary both 1.
constexpr Keyword kSubtypes[] = {
    {"ev_step_normal", 0},    {"ev_step_begin", 1},    {"ev_step_end", 2},      {"ev_outside", 0},
    {"ev_boundary", 1},       {"ev_game_start", 2},    {"ev_game_end", 3},      {"ev_room_start", 4},
    {"ev_room_end", 5},       {"ev_no_more_lives", 6}, {"ev_animation_end", 7}, {"ev_end_of_path", 8},
    {"ev_no_more_health", 9}, {"ev_user0", 10},        {"ev_user1", 11},        {"ev_user2", 12},
    {"ev_user3", 13},         {"ev_user4", 14},        {"ev_user5", 15},        {"ev_user6", 16},
    {"ev_user7", 17},         {"ev_user8", 18},        {"ev_user9", 19},        {"ev_user10", 20},
    {"ev_user11", 21},        {"ev_user12", 22},       {"ev_user13", 23},       {"ev_user14", 24},
    {"ev_user15", 25},        {"ev_close_button", 30}, {"ev_gui", 64},          {"ev_draw_begin", 72},
    {"ev_draw_end", 73},      {"ev_gui_begin", 74},    {"ev_gui_end", 75},      {"ev_draw_pre", 76},
    {"ev_draw_post", 77},
};

// Each row holds a key, a sound name and a clip number. A clip above 0 takes precedence, and those
// rows leave the sound empty. The key need not equal the sound name: "sfx_27" plays "sfx_27_neo".
// Events refer to a row by its position, so an index is valid only for this order.
constexpr GameKey kGameKeys[] = {
    {"ev_sfx_thud", "sfx_thud", 0},
    {"ev_sfx_tabakcanak", "sfx_19_zangirdayan_tabakcanak", 0},
    {"sfx_27", "sfx_27_neo", 0},
    {"sfx_28", "sfx_28_bin_drop_closed_its_lid", 0},
    {"sfx_4_kapi_caliyor_ring", "sfx_4_kapi_caliyor_ring", 0},
    {"sfx_5_ayaksesleri", "sfx_5_ayaksesleri", 0},
    {"sfx_6_kapi_aciliyor", "sfx_6_kapi_aciliyor", 0},
    {"sfx_7_loud_thump", "sfx_7_loud_thump", 0},
    {"sfx_8_ahsap_zemin_uzerinde_yuruyen_botlar", "sfx_8_ahsap_zemin_uzerinde_yuruyen_botlar", 0},
    {"sfx_3_9_knock", "sfx_3_9_knock", 0},
    {"sfx_10_14_yapis", "sfx_10_14_yapis", 0},
    {"sfx_11_18_yine_thump", "sfx_11_18_yine_thump", 0},
    {"sfx_12_clap_hands", "sfx_12_clap_hands", 0},
    {"sfx_13_kosan_kizlar", "sfx_13_kosan_kizlar", 0},
    {"sfx_15_26_36_anahtar_donuyor", "sfx_15_26_36_anahtar_donuyor", 0},
    {"sfx_16_drip_drip", "sfx_16_drip_drip", 0},
    {"sfx_17_24_kapi_aciliyor_gicirtili", "sfx_17_24_kapi_aciliyor_gicirtili", 0},
    {"sfx_kosan_chiefclerk", "sfx_kosan_chiefclerk", 0},
    {"sfx_22", "sfx_22", 0},
    {"sfx_23", "sfx_23", 0},
    {"sfx_24", "sfx_24", 0},
    {"sfx_25", "sfx_25", 0},
    {"sfx_26", "sfx_26", 0},
    {"sfx_27_2", "sfx_27_2", 0},
    {"sfx_29", "sfx_29", 0},
    {"sfx_29_2", "sfx_29_2", 0},
    {"sfx_30", "sfx_30", 0},
    {"sfx_31", "sfx_31", 0},
    {"sfx_32", "sfx_32", 0},
    {"sfx_33", "sfx_33", 0},
    {"sfx_35", "sfx_35", 0},
    {"vid_opening", "", 1},
    {"vid_yatak", "", 2},
    {"vid_trenkisa", "", 3},
    {"vid_yemek", "", 4},
    {"vid_yuzler", "", 5},
};

struct Pending {
  text::InstanceRef self;
  MarkupEvent event;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
std::vector<Pending>& pending() {
  static std::vector<Pending> queue;
  return queue;
}

}  // namespace

const GameKey* game_key(int index) {
  // Also catches the -1 that game_key_find returns when nothing matches.
  if (index < 0 || index >= static_cast<int>(std::size(kGameKeys))) return nullptr;
  return &kGameKeys[index];
}

int game_key_find(std::string_view subtype) {
  for (std::size_t k = 0; k < std::size(kGameKeys); ++k)
    if (kGameKeys[k].key == subtype) return static_cast<int>(k);
  return -1;
}

// The part after the comma is tried as a keyword, then as a game key, then as a number, and the
// first match wins. If none fits, valid is not set and the event is not sent.
MarkupEvent parse_event_value(std::string_view value) {
  std::string v = text::remove_blanks(value);
  std::string_view all(v), type_text, sub_text = all;
  // Without a comma the type text stays empty and matches no keyword, so "ev_user0" becomes
  // ev_other with number 10. An unknown type also falls back to ev_other.
  if (std::size_t comma = all.find(','); comma != std::string_view::npos) {
    type_text = all.substr(0, comma);
    sub_text = all.substr(comma + 1);
  }
  MarkupEvent ev;
  ev.type = ev_other;
  for (const Keyword& k : kTypes)
    if (k.name == type_text) ev.type = k.number;
  for (const Keyword& k : kSubtypes) {
    if (k.name == sub_text) {
      ev.number = k.number;
      ev.valid = true;
      return ev;
    }
  }
  if (int key = game_key_find(sub_text); key >= 0) {
    // Both fields are set, so performing this event plays the key and also sends the instance an
    // event with this shared number.
    ev.number = ev_game_key_subtype;
    ev.key = key;
    ev.valid = true;
    return ev;
  }
  // Infinity and NaN are refused before to_index has to make an index of them.
  if (auto n = text::read_number(sub_text); n && std::isfinite(*n)) {
    ev.number = to_index(*n);
    ev.valid = true;
  }
  return ev;
}

void game_key_perform(int index) {
  const GameKey* key = game_key(index);
  if (!key) return;
  text::TextServices& sv = text::text_services();
  if (key->clip > 0) {
    sv.start_clip(key->clip);
    return;
  }
  // A sound that is not found gives a negative index, and the key then does nothing.
  int sound = sv.sound_find(key->sound);
  if (sound >= 0) sv.sound_play(sound, 0);
}

void markup_event_queue(const platform::Instance& self, const MarkupEvent& event) {
  pending().push_back({text::instance_id(self), event});
}

void sys_text_events_perform() {
  // Handlers may type texts of their own; whatever they queue waits for the next pass.
  std::vector<Pending> batch;
  // Swapping empties the shared queue before any handler runs. Looping over the queue itself would
  // break as soon as a handler added to it, since push_back can move the elements.
  batch.swap(pending());
  for (const Pending& p : batch) {
    // Comes before the instance lookup, so the sound or clip still starts when the instance no
    // longer exists.
    if (p.event.key >= 0) game_key_perform(p.event.key);
    if (!p.event.valid) continue;
    if (platform::Instance* self = text::instance_find(p.self))
      text::text_services().perform_event(*self, p.event.type, p.event.number);
  }
}

int markup_events_pending() {
  // Events of a batch already being performed are not counted, as they have left the queue.
  return static_cast<int>(pending().size());
}

void markup_events_discard() {
  // Drops waiting events without performing them. Called from a handler, it does not stop the rest
  // of the batch that is running.
  pending().clear();
}

}  // namespace orvik

/*
 * Holds the expected shape of the chapter as plain tables: who speaks, how long the lines are, and
 * what is shown or heard at which event. The tables share one numbering of events and the same
 * role names, but each stands for itself. A change to the chapter that shifts events therefore
 * means changing the numbers in all of them.
 */
#pragma once
// The course of chapter one as its shape tests check it; event numbers are the chapter's
// own (story index minus 2).
#include <map>
#include <string>
#include <vector>

namespace story_test::chapter1 {

// The highest event named in the tables below is 197, within this count.
inline constexpr int events = 199;

inline const char* const narration = "";

// Who speaks each line that has words.
inline std::map<int, std::string> speakers() {
  // Built anew at each call. An event with no entry, such as 3 or 23, has no line with words, and
  // an event entered twice would keep the later speaker.
  std::map<int, std::string> m;
  auto put = [&m](const char* who, std::initializer_list<int> at) {
    for (int e : at) m[e] = who;
  };
  auto range = [&m](const char* who, int a, int b) {
    // Both ends are included: 46 to 56 gives 11 events.
    for (int e = a; e <= b; ++e) m[e] = who;
  };
  put(narration, {2, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16, 22, 24, 27, 28, 29, 31, 32, 34, 36, 39, 40, 42});
  range(narration, 46, 56);
  put(narration,
      {63, 64, 67, 73, 79, 83, 86, 92, 93, 99, 123, 135, 136, 137, 164, 180, 182, 183, 184, 186, 187, 197});
  range(narration, 112, 115);
  range(narration, 143, 149);
  range(narration, 155, 160);
  range(narration, 189, 195);
  put("Mother", {25, 26, 72, 122, 124, 125, 127, 128});
  put("Davrin Harrov", {30, 38, 66, 78, 85, 162, 163});
  range("Davrin Harrov", 165, 174);
  put("Father", {33, 35, 69, 70, 74, 75, 76, 77, 82, 132, 133});
  put("Lisbel Harrov", {37, 41, 65, 126});
  put("Chief Clerk", {62, 71, 80, 81, 121, 129, 130});
  range("Chief Clerk", 100, 107);
  return m;
}

// A run of events in one style of telling. In the rows below, the novel stretches are narration
// throughout, while the others mix speakers and keep each line to a single paragraph.
struct Stretch {
  int first, last;
  bool novel;
  // Counts of lines, not of events: 22 to 42 spans 21 events, but 23 has no words, so there are 20
  // lines, 12 of them narration. Both numbers have to agree with speakers().
  int lines, narration_lines;
  // Lengths of the shortest and the longest line in the stretch.
  int shortest, longest;
  int above, half_above;  // half of the lines longer than `above` (0: no such rule)
  int paragraphs_min, paragraphs_max;
};

inline const std::vector<Stretch> stretches = {
    {2, 16, true, 11, 11, 276, 681, 470, 1, 2, 5},    {22, 42, false, 20, 12, 7, 254, 0, 0, 1, 1},
    {46, 56, true, 11, 11, 455, 813, 0, 0, 1, 4},     {62, 86, false, 23, 7, 3, 268, 0, 0, 1, 1},
    {92, 93, true, 2, 2, 389, 658, 0, 0, 2, 3},       {99, 107, false, 9, 1, 25, 276, 0, 0, 1, 1},
    {112, 115, true, 4, 4, 416, 754, 0, 0, 2, 3},     {121, 137, false, 15, 4, 8, 140, 0, 0, 1, 1},
    {143, 149, true, 7, 7, 430, 728, 0, 0, 2, 3},     {155, 174, false, 19, 7, 10, 282, 0, 0, 1, 1},
    {180, 197, true, 14, 14, 177, 921, 538, 1, 1, 3},
};

// Colour spans per event and colour.
struct Spans {
  int event;
  const char* colour;
  int count;
};
// The hex digits are upper case except in "#629e27", which matters to a comparison of the plain
// text.
inline const std::vector<Spans> spans = {
    {4, "#BDB76B", 1},   {6, "#BDB76B", 1},   {7, "#BDB76B", 3},   {10, "#BDB76B", 2},  {11, "#BDB76B", 2},
    {12, "#BDB76B", 2},  {14, "#BDB76B", 1},  {47, "#BDB76B", 1},  {51, "#BDB76B", 2},  {54, "#BDB76B", 1},
    {112, "#BDB76B", 4}, {113, "#BDB76B", 2}, {147, "#BDB76B", 1}, {187, "#BDB76B", 1}, {146, "#629e27", 2},
    {148, "#629e27", 1}, {186, "#FFB6C1", 1},
};

// Event keys of the prose: paragraph and characters into it; -1 the paragraph's end.
struct Key {
  int event;
  const char* key;
  // Paragraphs count from 0: {55, ..., 1, 81} is 81 characters into the second paragraph, and {54,
  // ..., 0, -1} is the end of the first.
  int paragraph, offset;
};
// A key is not unique, as "sfx_10_14_yapis" comes at both 115 and 145, so a row is identified by
// event and key together.
inline const std::vector<Key> keys = {
    {7, "vid_trenkisa", 1, 208},
    {7, "vid_yemek", 1, 233},
    {7, "vid_yuzler", 1, 346},
    {49, "vid_yatak", -1, -1},
    {54, "sfx_4_kapi_caliyor_ring", 0, -1},
    {55, "sfx_5_ayaksesleri", 1, 0},
    {55, "sfx_6_kapi_aciliyor", 1, 81},
    {56, "sfx_7_loud_thump", 2, 0},
    {63, "sfx_8_ahsap_zemin_uzerinde_yuruyen_botlar", 0, 0},
    {115, "sfx_10_14_yapis", 0, 95},
    {115, "sfx_11_18_yine_thump", 1, 0},
    {132, "sfx_12_clap_hands", 0, 74},
    {135, "sfx_13_kosan_kizlar", 0, 0},
    {145, "sfx_10_14_yapis", 1, 0},
    {145, "sfx_15_26_36_anahtar_donuyor", 2, 223},
    {147, "sfx_16_drip_drip", 1, 0},
    {148, "sfx_17_24_kapi_aciliyor_gicirtili", 0, 0},
    {180, "sfx_kosan_chiefclerk", 1, 240},
    {183, "ev_sfx_thud", 1, 310},
    {186, "ev_sfx_tabakcanak", 1, 125},
    {197, "ev_user1", 1, 69},
    {197, "ev_user0", 2, 50},
};

// The veil's ranges: on from each `on` event, off from each `off`.
inline bool veil_on(int e) {
  // The ranges listed are those with the veil off, both ends included: it is on at 58, off from 59
  // to 90 and on again at 91. The spoken stretches 62 to 86, 99 to 107 and 121 to 137 fall inside
  // them, while 22 to 42 and 155 to 174 are played with the veil on.
  return !((e >= 59 && e <= 90) || (e >= 97 && e <= 109) || (e >= 119 && e <= 140));
}

// Layout calls: first event and the textbox sprite from the third.
struct LayoutCall {
  int first;
  int textbox;
  bool protagonist_room;
};
// The rows are in event order. Sprite 1073 goes with the protagonist's room, and the other calls
// use 96 or 97.
inline const std::vector<LayoutCall> layout_calls = {
    {18, 1073, true},   {43, 97, false},  {57, 96, false},  {89, 97, false}, {95, 96, false},
    {108, 97, false}, {117, 96, false}, {139, 97, false}, {151, 1073, true}, {176, 97, false},
};

// Background changes in order, with the event of each.
inline const std::vector<std::pair<int, int>> backgrounds = {
    {2, 52},  {3, 60},   {5, 1},    {9, 52},   {13, 73},  {17, 52},  {60, 31},
    {88, 52}, {94, 31},  {111, 19}, {116, 31}, {142, 19}, {150, 31}, {179, 31},
    {180, 0}, {181, 31}, {185, 13}, {188, 31}, {196, 56},
};

// Each of these events also changes the background and has no spoken line. The other background
// changes, at 2, 180, 181, 185 and 188, are not beats.
inline const std::vector<int> picture_beats = {3, 5, 9, 13, 17, 60, 88, 94, 111, 116, 142, 150, 179, 196};

// Idle faces at the events given (body, face).
struct FaceAt {
  int event;
  const char* who;
  // The body stays the same for a role except for Father, who has 117 at 132 and 140 and 86
  // otherwise.
  int body, face;
};
// A face can be listed while its role is off stage: Lisbel Harrov has one at 86, between her two
// ranges in on_stage.
inline const std::vector<FaceAt> faces = {
    {62, "Chief Clerk", 85, 103},   {62, "Lisbel Harrov", 110, 68},  {65, "Chief Clerk", 85, 11},
    {65, "Lisbel Harrov", 110, 10}, {69, "Mother", 55, 63},          {69, "Father", 86, 20},
    {70, "Father", 86, 71},         {71, "Chief Clerk", 85, 103},    {72, "Mother", 55, 43},
    {74, "Father", 86, 20},         {76, "Father", 86, 71},          {80, "Chief Clerk", 85, 11},
    {82, "Father", 86, 20},         {86, "Lisbel Harrov", 110, 8},   {99, "Chief Clerk", 85, 11},
    {100, "Chief Clerk", 85, 75},   {102, "Chief Clerk", 85, 11},    {105, "Chief Clerk", 85, 75},
    {121, "Chief Clerk", 85, 131},  {122, "Mother", 55, 100},        {124, "Chief Clerk", 85, 75},
    {124, "Mother", 55, 100},       {125, "Mother", 55, 126},        {126, "Lisbel Harrov", 110, 4},
    {129, "Chief Clerk", 85, 131},  {130, "Chief Clerk", 85, 131},   {132, "Father", 117, 101},
    {132, "Lisbel Harrov", 110, 8}, {133, "Lisbel Harrov", 110, 95}, {140, "Father", 117, 101},
    {162, "Chief Clerk", 85, 131},  {162, "Mother", 55, 69},         {162, "Father", 86, 101},
};

// Where each role stands (on stage: inside the view) by event ranges.
struct OnStage {
  const char* who;
  // A role may leave and come back, so it can have several ranges, which are in ascending order
  // and do not overlap.
  std::vector<std::pair<int, int>> ranges;
};
inline const std::vector<OnStage> on_stage = {
    {"Davrin Harrov", {{21, 43}, {154, 176}}},
    {"Chief Clerk", {{61, 87}, {98, 111}, {120, 131}, {161, 175}}},
    {"Father", {{68, 87}, {131, 138}, {161, 175}}},
    {"Mother", {{68, 87}, {120, 131}, {161, 175}}},
    {"Lisbel Harrov", {{61, 68}, {120, 134}}},
};

}  // namespace story_test::chapter1

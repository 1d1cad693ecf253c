#pragma once
// The course of the Turkish tellings of chapter one as their tests check it. Blocks are
// counted from 1 in script order without the layout calls; events are the version's own
// numbers (a layout call counts three), which number the prose.
#include <map>
#include <string>
#include <vector>

#include "story/chapter1_tr.hpp"

namespace story_test::chapter1_tr {

// The layout calls stand before these blocks; the textbox sprite each one leaves.
struct LayoutCall {
  int before_block;
  int textbox;
};
inline const std::vector<LayoutCall> layout_calls = {
    {16, 1073}, {38, 97}, {49, 96}, {74, 97}, {77, 96}, {87, 97}, {93, 96}, {110, 97}, {118, 1073}, {138, 97},
};

inline int event_of(int block) {
  int calls = 0;
  for (const LayoutCall& l : layout_calls) calls += block >= l.before_block ? 1 : 0;
  return block - 1 + 3 * calls;
}

struct Member {
  const char* name;
  void (*script)();
  const char* own_prose;  // nullptr: the shared texts only
  int blocks, events;
};
inline const Member members[] = {
    {"scr_book_TR", story::scr_book_TR, nullptr, 157, 187},
    {"scr_book_TR_2", story::scr_book_TR_2, "chapter1_tr2", 157, 187},
    {"scr_book_TR_3", story::scr_book_TR_3, "chapter1_tr3", 156, 186},
};

// Blocks whose text is emptied (narration speaker, no words).
inline const std::vector<int> emptied = {2, 4, 8, 11, 15, 49, 73, 76, 87, 92, 110, 117, 138, 154, 156};
// Blocks without a text action.
inline const std::vector<int> textless = {16,  18,  50,  56,  72,  77,  93,  102, 105,
                                          109, 118, 124, 137, 140, 143, 146, 157};
inline constexpr int knock_block = 69;

// Every block that types prose: not emptied, not textless, not the knock.
inline std::vector<int> prose_blocks(int blocks = 157) {
  std::vector<int> out;
  for (int b = 1; b <= blocks; ++b) {
    bool other = b == knock_block;
    for (int e : emptied) other = other || e == b;
    for (int t : textless) other = other || t == b;
    if (!other) out.push_back(b);
  }
  return out;
}

// Background changes in order: block and sprite.
inline const std::vector<std::pair<int, int>> backgrounds = {
    {2, 60},  {4, 1},    {8, 52},   {11, 73},  {15, 52}, {49, 31},  {73, 52},  {76, 31},  {87, 19},
    {92, 31}, {110, 19}, {117, 31}, {138, 31}, {139, 0}, {140, 31}, {143, 13}, {146, 31}, {154, 56},
};

struct FaceAt {
  int block;
  const char* who;
  int body, face;
};
inline const std::vector<FaceAt> faces = {
    {51, "Yetkili Temsilci", 85, 103},
    {51, "Lisbel Harrov", 110, 68},
    {54, "Yetkili Temsilci", 85, 11},
    {54, "Lisbel Harrov", 110, 10},
    {57, "Anne", 55, 63},
    {57, "Baba", 86, 20},
    {58, "Baba", 86, 71},
    {59, "Yetkili Temsilci", 85, 103},
    {60, "Anne", 55, 43},
    {61, "Baba", 86, 20},
    {63, "Baba", 86, 71},
    {66, "Yetkili Temsilci", 85, 11},
    {68, "Baba", 86, 20},
    {71, "Lisbel Harrov", 110, 8},
    {78, "Yetkili Temsilci", 85, 11},
    {79, "Yetkili Temsilci", 85, 75},
    {81, "Yetkili Temsilci", 85, 11},
    {84, "Yetkili Temsilci", 85, 75},
    {94, "Yetkili Temsilci", 85, 131},
    {95, "Anne", 55, 100},
    {96, "Yetkili Temsilci", 85, 75},
    {96, "Anne", 55, 100},
    {97, "Anne", 55, 126},
    {98, "Lisbel Harrov", 110, 4},
    {101, "Yetkili Temsilci", 85, 131},
    {103, "Baba", 117, 101},
    {103, "Lisbel Harrov", 110, 8},
    {104, "Lisbel Harrov", 110, 95},
    {125, "Yetkili Temsilci", 85, 131},
    {125, "Anne", 55, 69},
    {125, "Baba", 86, 101},
};

struct MoveAt {
  int block;
  const char* who;
  double x, y;
};
inline const std::vector<MoveAt> moves = {
    {16, "Davrin Harrov", -280, 174},
    {50, "Yetkili Temsilci", 300, 0},
    {50, "Lisbel Harrov", 1000, 110},
    {56, "Yetkili Temsilci", 70, 0},
    {56, "Lisbel Harrov", 2400, 110},
    {56, "Anne", 1200, 150},
    {56, "Baba", 700, 220},
    {72, "Yetkili Temsilci", -1000, 0},
    {72, "Lisbel Harrov", 2400, 110},
    {72, "Anne", -1000, 200},
    {72, "Baba", -1000, 200},
    {77, "Yetkili Temsilci", 600, 0},
    {87, "Yetkili Temsilci", -2000, 0},
    {93, "Yetkili Temsilci", 650, 0},
    {93, "Lisbel Harrov", 1150, 110},
    {93, "Anne", -50, 100},
    {102, "Baba", 50, 220},
    {102, "Lisbel Harrov", 900, 110},
    {102, "Yetkili Temsilci", -1000, 0},
    {102, "Anne", -1000, 200},
    {105, "Baba", 700, 220},
    {105, "Lisbel Harrov", -1000, 200},
    {109, "Baba", 2000, 200},
    {118, "Davrin Harrov", -280, 174},
    {124, "Baba", 175, 220},
    {124, "Yetkili Temsilci", 750, 0},
    {124, "Anne", 1220, 200},
    {137, "Baba", -1000, 200},
    {137, "Yetkili Temsilci", -1000, 0},
    {137, "Anne", -1000, 200},
};

// Event keys of the prose, in order within each block (the knock of block 69 is staged).
struct Keys {
  int block;
  std::vector<std::string> keys;
};
inline const std::vector<Keys> keys = {
    {6, {"vid_trenkisa", "vid_yemek", "vid_yuzler"}},
    {46, {"sfx_4_kapi_caliyor_ring"}},
    {47, {"sfx_5_ayaksesleri", "sfx_6_kapi_aciliyor"}},
    {48, {"sfx_7_loud_thump"}},
    {52, {"sfx_8_ahsap_zemin_uzerinde_yuruyen_botlar"}},
    {91, {"sfx_10_14_yapis", "sfx_11_18_yine_thump"}},
    {103, {"sfx_12_clap_hands"}},
    {106, {"sfx_13_kosan_kizlar"}},
    {113, {"sfx_10_14_yapis", "sfx_15_26_36_anahtar_donuyor"}},
    {114, {"sfx_16_drip_drip"}},
    {115, {"sfx_17_24_kapi_aciliyor_gicirtili"}},
    {144, {"ev_sfx_tabakcanak"}},
    {155, {"ev_user1"}},
};

// "#BDB76B" spans per block.
inline const std::map<int, int> spans = {
    {3, 1}, {5, 1}, {6, 3}, {9, 2}, {10, 4}, {12, 1}, {39, 1}, {43, 2}, {44, 1}, {88, 4}, {89, 2}, {145, 1},
};

}  // namespace story_test::chapter1_tr

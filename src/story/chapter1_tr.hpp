#pragma once
// The Turkish tellings of chapter one: three versions on one staging. No chapter of the
// game registers them; the story object runs only the English chapters.

namespace story {

// What sets one version apart from the first; the rest is the shared staging.
struct TurkishVersion {
  const char* own_prose;  // its own texts over those of "chapter1_tr" (nullptr: none)
  // The last textbox change goes with the last text instead of after the prompt's removal,
  // so the version has one block fewer.
  bool textbox_with_last_text;
};

inline constexpr TurkishVersion turkish_first{nullptr, false};
inline constexpr TurkishVersion turkish_second{"chapter1_tr2", false};
inline constexpr TurkishVersion turkish_third{"chapter1_tr3", true};

void scr_book_tr(const TurkishVersion& version);

void scr_book_TR();
void scr_book_TR_2();
void scr_book_TR_3();

}  // namespace story

#pragma once
// A chapter text taken apart the way the shape tests count it: paragraphs, their lengths in
// characters without tags, and every tag with the paragraph and offset where it stands.
#include <string>
#include <vector>

namespace story_test {

struct Tag {
  std::string body;  // between the brackets
  int paragraph;
  int offset;  // characters of that paragraph before the tag
};

struct TextShape {
  std::vector<int> paragraph_lengths;
  std::vector<Tag> tags;
  int length = 0;              // characters without tags, paragraph breaks not counted
  int waits_before_break = 0;  // "[pause=-1]" right before a paragraph break
  bool ends_with_wait = false;

  int count(const std::string& body) const {
    int n = 0;
    for (const Tag& t : tags) n += t.body == body ? 1 : 0;
    return n;
  }
  int count_prefix(const std::string& prefix) const {
    int n = 0;
    for (const Tag& t : tags) n += t.body.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

inline TextShape shape_of(const std::string& text) {
  TextShape s;
  s.paragraph_lengths.push_back(0);
  std::string last_tag;
  bool last_was_tag = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '[') {
      std::size_t end = text.find(']', i);
      if (end == std::string::npos) end = text.size() - 1;
      std::string body = text.substr(i + 1, end - i - 1);
      s.tags.push_back({body, static_cast<int>(s.paragraph_lengths.size()) - 1, s.paragraph_lengths.back()});
      last_tag = body;
      last_was_tag = true;
      i = end + 1;
      continue;
    }
    if (text.compare(i, 2, "\n\n") == 0) {
      if (last_was_tag && last_tag == "pause=-1") s.waits_before_break += 1;
      s.paragraph_lengths.push_back(0);
      last_was_tag = false;
      i += 2;
      continue;
    }
    // One character per UTF-8 sequence.
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    s.paragraph_lengths.back() += 1;
    s.length += 1;
    last_was_tag = false;
    i += n;
  }
  s.ends_with_wait = last_was_tag && last_tag == "pause=-1";
  return s;
}

}  // namespace story_test

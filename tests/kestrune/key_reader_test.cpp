#include "standin/kestrune/key_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {
namespace {

// Keys as a text: characters as they are, the others as <number of the name>.
std::string Told(const std::vector<Key>& keys) {
  std::string told;
  for (const Key& key : keys) {
    told += key.name == KeyName::Text ? key.text : "<" + std::to_string(static_cast<int>(key.name)) + ">";
  }
  return told;
}

std::string Told(KeyName name) {
  return Told(std::vector<Key>{{.name = name}});
}

TEST(KeyReader, UnderstandsSequencesHoweverTheyAreCut) {
  const std::string bytes = "a\x1b[A\x1bOB\xc3\xa9\x1b[1;5D\x1b[3~\x7f\xe2\x82\xac\xf0\x9f\x8e\xae\r";
  const std::string expected = "a" + Told(KeyName::Up) + Told(KeyName::Down) + "\xc3\xa9" + Told(KeyName::WordLeft) +
                               Told(KeyName::Delete) + Told(KeyName::Backspace) + "\xe2\x82\xac\xf0\x9f\x8e\xae" +
                               Told(KeyName::Enter);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    KeyReader reader;
    std::string told = Told(reader.Take(std::string_view(bytes).substr(0, cut)));
    told += Told(reader.Take(std::string_view(bytes).substr(cut)));
    EXPECT_EQ(told, expected) << "cut at " << cut;
  }
}

TEST(KeyReader, DropsWhatMeansNothing) {
  for (const std::string_view bytes :
       {"\x1b[15~", "\x1b[200~", "\x1bOP", "\x1bx", "\x1f", "\xff", "\xc3(", "\x80", "\x1b\x1b[5~", "\xe0\x80\x80",
        "\xed\xa0\x80", "\xf0\x80\x80\x80", "\xf4\x90\x80\x80"}) {
    KeyReader reader;
    const std::string told = Told(reader.Take(std::string(bytes) + "z"));
    EXPECT_EQ(told, bytes == "\xc3(" ? "(z" : "z") << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace kestrune

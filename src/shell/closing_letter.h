#pragma once
// The closing message's letter, in Dutch and in English: a reply on the board to the question
// whether the game's source can be had.
#include <array>
#include <string_view>

struct ClosingLetter {
  std::string_view addressee;  // after "  To: "
  std::string_view subject;    // after "Subj: "
  std::string_view salutation;
  std::string_view quote;  // the question answered, as the mail reader quotes it
  std::array<std::string_view, 5> firstParagraph;
  std::array<std::string_view, 2> secondParagraph;
  std::string_view greeting;
  std::string_view signature;
  std::string_view address;
  std::string_view prompt;  // how to get the letter in the other language
  std::string_view banner;  // the footer bar, with its two 0xB3 separators
};

// The author field, the same in both letters.
constexpr std::string_view LetterAuthor = "Joost Verhagen";

const ClosingLetter& dutchLetter();
const ClosingLetter& englishLetter();

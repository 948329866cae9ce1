// The word-file compiler: turns the readable word table (one line per word number,
// "735<TAB>Cannot download the database. Retry?") into the binary word files that the library's
// word table loads ("gnrlword.eng", "stupword.eng") and writes the language choice "default.lan".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Word number -> text, as the table gives it (markers such as "<TAB>" and '&' stay as they
// are; the library converts them when it loads a word).
using WordTexts = std::map<int, std::string>;

// The two groups of words the library loads, with the file base names.
struct WordFileGroup {
    const char* name;
    int first;
    int count;
};
inline constexpr WordFileGroup kGeneralWords{"gnrlword", 0, 788};
inline constexpr WordFileGroup kSetupWords{"stupword", 788, 1379};

// Reads the word table text. Lines are "NUMBER<TAB>TEXT" (a CR before the line end is
// dropped); blank lines and lines starting with '#' are skipped. False, with the line number
// and the reason in `error`, for a line without a number and a TAB, a number outside 0-32767,
// a number given twice, or a text longer than 32767 bytes.
bool ParseWordTable(std::string_view text, WordTexts& words, std::string& error);

// A word file of the group: the 302-byte header (signature, header sum) and one entry per word
// number first to first+count-1 in number order, each keyed by its number in decimal; a number
// the table lacks gets an entry with an empty text, so every later word keeps its place.
std::vector<uint8_t> CompileWordFile(const WordTexts& words, const WordFileGroup& group);

// "default.lan": the language name and the extension of its word files (at most 3
// characters), with the sum of the first 204 bytes.
std::vector<uint8_t> CompileLanguageChoice(std::string_view name, std::string_view extension);

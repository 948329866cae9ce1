// The byte layouts behind the word table: the binary word file (a 302-byte header, then entries
// of a key and a text, each with a check byte) and the language choice "default.lan". Pure
// functions over byte images, so they can be checked without files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Word file header: a 24-byte signature (its closing zero included), bytes not read, and at
// 300 the 16-bit sum of bytes 0 to 299. Entries follow from byte 302 to the end of the file.
inline constexpr char kWordFileSignature[] = "Zantor Binary Word File";
inline constexpr size_t kWordFileSignatureSize = sizeof kWordFileSignature;  // 24
inline constexpr size_t kWordFileSumOffset = 300;
inline constexpr size_t kWordFileHeaderSize = 302;
// Entry head: key length (int16), key check, unused, text length (int16), text check, unused.
inline constexpr size_t kWordEntryHeadSize = 8;

// "default.lan": 100 bytes not read, the language name (100-byte text), the word-file
// extension (4-byte text) and at 204 the 16-bit sum of bytes 0 to 203.
inline constexpr size_t kLanguageNameOffset = 100;
inline constexpr size_t kLanguageNameWidth = 100;
inline constexpr size_t kLanguageExtensionOffset = 200;
inline constexpr size_t kLanguageExtensionWidth = 4;
inline constexpr size_t kLanguageChoiceSumOffset = 204;
inline constexpr size_t kLanguageChoiceSize = 206;

// The sum of the bytes, each taken as a signed byte (-128 to 127), modulo 65536.
uint16_t SignedByteSum(std::span<const uint8_t> bytes);
// The header sum of a word file: SignedByteSum of bytes 0 to 299 (header holds at least 300).
uint16_t WordFileHeaderSum(std::span<const uint8_t> header);
// The sum of "default.lan": SignedByteSum of bytes 0 to 203 (choice holds at least 204).
uint16_t LanguageChoiceSum(std::span<const uint8_t> choice);
// An entry's check byte: the sum of its bytes modulo 256.
uint8_t EntryCheck(std::span<const uint8_t> bytes);

// True when the image starts with a whole word-file header whose signature (all 24 bytes) and
// sum are right.
bool IsWordFileHeader(std::span<const uint8_t> file);

// Walks the entries of a whole word-file image (header included) in order. An entry whose
// check byte does not match is still delivered but marks the file damaged; an entry with a
// negative length, or one running past the end of the image, ends the walk and marks the file
// damaged. A tail shorter than an entry head ends the walk quietly.
class WordEntryReader {
public:
    explicit WordEntryReader(std::span<const uint8_t> file);

    // The next entry's text bytes (no terminating zero); false at the end of the walk.
    bool Next(std::string_view& text);
    // True once a check byte mismatched or an entry was cut off.
    bool Damaged() const { return damaged_; }

private:
    std::span<const uint8_t> file_;
    size_t position_;
    bool damaged_ = false;
    bool ended_ = false;
};

struct LanguageChoice {
    std::string name;       // at most 100 characters
    std::string extension;  // 1 to 3 ASCII letters or digits, without the dot
};

// A word-file extension that may become part of a path: 1 to 3 ASCII letters or digits.
bool IsLanguageExtension(std::string_view extension);

// Reads "default.lan" from its image: true when the image holds all 206 bytes, the sum matches
// and the extension is a valid one; the name and the extension are then filled.
bool ParseLanguageChoice(std::span<const uint8_t> bytes, LanguageChoice& choice);

// Replaces every occurrence of `from` (not empty) by `to`, scanning left to right.
void ReplaceAllText(std::string& text, std::string_view from, std::string_view to);
// A word's text as the table keeps it: the first `length` bytes of `text` up to a zero byte, with
// the first '&' removed, every "<TAB>" made a TAB, then every "<CR>" made CR LF.
std::string ConvertWordText(const char* text, int length);

/*
 * Validates and walks binary word-file images and reads the language-choice image, all as pure
 * functions over byte spans. IsWordFileHeader checks the signature and header sum. WordEntryReader
 * then steps from byte 302 over each entry's head, key and text, handing out text views into the
 * caller's image, so that image must outlive the views. ParseLanguageChoice checks its sum before
 * it takes the extension and name. ConvertWordText and ReplaceAllText turn a stored word into the
 * text the table keeps.
 */
#include "storage/hostside/word_file.h"

#include <algorithm>
#include <cstring>

#include "storage/recdb/byte_image.h"

uint16_t SignedByteSum(std::span<const uint8_t> bytes) {
    uint16_t sum = 0;
    // Each byte is sign-extended before it is added, so 0xFF counts as -1: the bytes {0x01, 0xFF}
    // sum to 0, and {0xFF} alone gives 65535.
    for (const uint8_t b : bytes) sum = static_cast<uint16_t>(sum + static_cast<int8_t>(b));
    return sum;
}

// first() needs at least 300 bytes in the span; IsWordFileHeader checks the size before it calls
// this.
uint16_t WordFileHeaderSum(std::span<const uint8_t> header) { return SignedByteSum(header.first(kWordFileSumOffset)); }

uint16_t LanguageChoiceSum(std::span<const uint8_t> choice) {
    return SignedByteSum(choice.first(kLanguageChoiceSumOffset));
}

uint8_t EntryCheck(std::span<const uint8_t> bytes) {
    uint8_t sum = 0;
    for (const uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    return sum;
}

bool IsWordFileHeader(std::span<const uint8_t> file) {
    if (file.size() < kWordFileHeaderSize) return false;
    // The comparison covers all 24 bytes, the signature's closing zero included, so a longer text
    // with the same start does not match.
    if (!std::equal(file.begin(), file.begin() + kWordFileSignatureSize,
                    reinterpret_cast<const uint8_t*>(kWordFileSignature))) {
        return false;
    }
    // The stored sum sits just after the summed bytes 0 to 299, so it never counts itself.
    return image::Get<uint16_t>(file.data(), kWordFileSumOffset) == WordFileHeaderSum(file);
}

WordEntryReader::WordEntryReader(std::span<const uint8_t> file) : file_(file), position_(kWordFileHeaderSize) {}

bool WordEntryReader::Next(std::string_view& text) {
    // The position_ > size test keeps the unsigned subtraction from wrapping. A tail of fewer than
    // 8 bytes ends the walk without marking damage.
    if (ended_ || position_ > file_.size() || file_.size() - position_ < kWordEntryHeadSize) {
        ended_ = true;
        return false;
    }
    const uint8_t* head = file_.data() + position_;
    // Head fields sit at offsets 0, 2, 4 and 6; bytes 3 and 7 are not read.
    const int16_t keyLength = image::Get<int16_t>(head, 0);
    const uint8_t keyCheck = image::Get<uint8_t>(head, 2);
    const int16_t textLength = image::Get<int16_t>(head, 4);
    const uint8_t textCheck = image::Get<uint8_t>(head, 6);
    const size_t body = position_ + kWordEntryHeadSize;
    // The lengths are compared as size_t only after negatives are rejected. body never passes the
    // size, because at least 8 bytes remained. Example: size 320 and position 302 give body 310
    // and 10 bytes left; key 4 plus text 7 is 11, so the file is damaged.
    if (keyLength < 0 || textLength < 0 ||
        file_.size() - body < static_cast<size_t>(keyLength) + static_cast<size_t>(textLength)) {
        damaged_ = true;
        ended_ = true;
        return false;
    }
    const auto key = file_.subspan(body, static_cast<size_t>(keyLength));
    const auto bytes = file_.subspan(body + key.size(), static_cast<size_t>(textLength));
    // A check mismatch only sets the flag; the entry is still delivered and the walk goes on.
    if (EntryCheck(key) != keyCheck || EntryCheck(bytes) != textCheck) damaged_ = true;
    position_ = body + key.size() + bytes.size();
    // The view points into the caller's image and may hold zero bytes; ConvertWordText later cuts
    // the text at the first one.
    text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

bool IsLanguageExtension(std::string_view extension) {
    if (extension.empty() || extension.size() > 3) return false;
    return std::all_of(extension.begin(), extension.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool ParseLanguageChoice(std::span<const uint8_t> bytes, LanguageChoice& choice) {
    if (bytes.size() < kLanguageChoiceSize) return false;
    if (image::Get<uint16_t>(bytes.data(), kLanguageChoiceSumOffset) != LanguageChoiceSum(bytes)) {
        return false;
    }
    std::string extension = image::GetText(bytes.data(), kLanguageExtensionOffset, kLanguageExtensionWidth);
    if (!IsLanguageExtension(extension)) return false;
    choice.name = image::GetText(bytes.data(), kLanguageNameOffset, kLanguageNameWidth);
    choice.extension = std::move(extension);
    return true;
}

void ReplaceAllText(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a `to` that contains `from` is not scanned
    // again: replacing "a" by "aa" in "aa" gives "aaaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string ConvertWordText(const char* text, int length) {
    std::string copy;
    if (text && length > 0) {
        // The word ends at its first zero byte, if any.
        copy.assign(text, strnlen(text, static_cast<size_t>(length)));
    }
    // Only the first '&' goes, so "A&&B" becomes "A&B".
    if (const size_t amp = copy.find('&'); amp != std::string::npos) copy.erase(amp, 1);
    // "<TAB>" is replaced before "<CR>"; for example, "x<CR>y" becomes "x\r\ny".
    ReplaceAllText(copy, "<TAB>", "\t");
    ReplaceAllText(copy, "<CR>", "\r\n");
    return copy;
}

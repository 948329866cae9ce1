/*
 * Reads the readable word table into a number-to-text map, refusing bad lines, and turns that map
 * into the binary word files and the language choice record. ParseWordTable fills the map that
 * CompileWordFile then walks. CompileWordFile writes a zeroed header holding the signature and its
 * sum, then appends one entry per number of the group through AppendEntry. Each entry is a head
 * with the key and text lengths and their checks, followed by the key bytes and the text bytes.
 */
#include "host/word_compiler.h"

#include <charconv>
#include <span>

#include "storage/recdb/byte_image.h"
#include "storage/hostside/word_file.h"

namespace {

// 32767 is the largest value an int16_t holds.
constexpr int kLargestNumber = 32767;
// AppendEntry stores the text length as an int16_t, so this limit keeps every length positive.
constexpr size_t kLongestText = 32767;

std::string LineError(int line, const char* reason) { return "line " + std::to_string(line) + ": " + reason; }

// Grows the file by one entry head, which resize fills with zeros, and writes the key length, key
// check, text length and text check at head offsets 0, 2, 4 and 6. It then appends the key bytes
// and the text bytes, so the next entry starts right after this text.
void AppendEntry(std::vector<uint8_t>& file, std::string_view key, std::string_view text) {
    const auto keyBytes = std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    const auto textBytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const size_t head = file.size();
    file.resize(head + kWordEntryHeadSize);
    image::Put<int16_t>(file.data(), head + 0, static_cast<int16_t>(key.size()));
    image::Put<uint8_t>(file.data(), head + 2, EntryCheck(keyBytes));
    image::Put<int16_t>(file.data(), head + 4, static_cast<int16_t>(text.size()));
    image::Put<uint8_t>(file.data(), head + 6, EntryCheck(textBytes));
    file.insert(file.end(), keyBytes.begin(), keyBytes.end());
    file.insert(file.end(), textBytes.begin(), textBytes.end());
}

}  // namespace

bool ParseWordTable(std::string_view text, WordTexts& words, std::string& error) {
    words.clear();
    int lineNumber = 0;
    // A last line without a newline is still read, and a final newline ends the loop without
    // counting an extra empty line.
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a newline the rest is the last line, and the text becomes empty so the loop
        // stops.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        const size_t tab = line.find('\t');
        // A TAB in the first position means the line has no number at all.
        if (tab == std::string_view::npos || tab == 0) {
            error = LineError(lineNumber, "expected a word number, a TAB and the text");
            return false;
        }
        const std::string_view digits = line.substr(0, tab);
        int number = -1;
        // from_chars takes no sign other than '-' and no spaces. The stop check refuses trailing
        // characters: "12a" parses as 12, stop points at 'a', and the line is refused.
        const auto [stop, status] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (status != std::errc() || stop != digits.data() + digits.size()) {
            error = LineError(lineNumber, "expected a word number, a TAB and the text");
            return false;
        }
        // "-5" parses and is refused here, while a number too large for int fails in from_chars
        // instead.
        if (number < 0 || number > kLargestNumber) {
            error = LineError(lineNumber, "word number outside 0-32767");
            return false;
        }
        // Only the first TAB separates, so any later TABs stay in the text.
        const std::string_view wordText = line.substr(tab + 1);
        if (wordText.size() > kLongestText) {
            error = LineError(lineNumber, "text longer than 32767 bytes");
            return false;
        }
        // On a duplicate, emplace keeps the earlier text and returns false.
        if (!words.emplace(number, std::string(wordText)).second) {
            error = LineError(lineNumber, "word number given twice");
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> CompileWordFile(const WordTexts& words, const WordFileGroup& group) {
    std::vector<uint8_t> file(kWordFileHeaderSize, 0);
    image::PutBytes(file.data(), 0, kWordFileSignature, kWordFileSignatureSize);
    // The sum is taken after the signature is in place and while its own field still holds zero.
    image::Put<uint16_t>(file.data(), kWordFileSumOffset, WordFileHeaderSum(file));
    // For kSetupWords this runs from 788 to 788 + 1379 - 1 = 2166, each keyed "788", "789" and so
    // on.
    for (int number = group.first; number < group.first + group.count; ++number) {
        const auto found = words.find(number);
        AppendEntry(file, std::to_string(number), found == words.end() ? std::string_view() : found->second);
    }
    return file;
}

std::vector<uint8_t> CompileLanguageChoice(std::string_view name, std::string_view extension) {
    std::vector<uint8_t> choice(kLanguageChoiceSize, 0);
    image::PutText(choice.data(), kLanguageNameOffset, kLanguageNameWidth, name);
    image::PutText(choice.data(), kLanguageExtensionOffset, kLanguageExtensionWidth, extension);
    // The sum is written last, after both texts are in place.
    image::Put<uint16_t>(choice.data(), kLanguageChoiceSumOffset, LanguageChoiceSum(choice));
    return choice;
}

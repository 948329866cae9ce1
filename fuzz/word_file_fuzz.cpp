// The word table's files from their bytes: a binary word file (header check, then every entry
// with its check bytes, each text converted as the table stores it) and the language choice
// "default.lan".
#include <string>
#include <string_view>

#include "storage/hostside/word_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    LanguageChoice choice;
    if (ParseLanguageChoice(bytes, choice)) {
        if (choice.name.size() > kLanguageNameWidth || !IsLanguageExtension(choice.extension)) __builtin_trap();
    }
    // The entries are walked whether or not the header's sum is right, as the walk must hold on
    // any bytes behind a header.
    (void)IsWordFileHeader(bytes);
    WordEntryReader reader(bytes);
    std::string_view text;
    size_t walked = 0;
    while (reader.Next(text)) {
        if (text.data() < reinterpret_cast<const char*>(data) ||
            text.data() + text.size() > reinterpret_cast<const char*>(data + size)) {
            __builtin_trap();
        }
        const std::string word = ConvertWordText(text.data(), static_cast<int>(text.size()));
        walked += word.size();
    }
    (void)walked;
    return 0;
}

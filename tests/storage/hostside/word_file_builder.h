// Test-side writer of word files and "default.lan", byte by byte and independent of the
// production readers, with the knobs to break each part of the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wordfiles {

// Little-endian 16-bit value as two bytes.
inline std::string U16(int value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Sum of the bytes taken as signed bytes, modulo 65536.
inline int SignedSum(const std::string& bytes) {
    int sum = 0;
    for (const char c : bytes) sum += static_cast<signed char>(c);
    return sum & 0xFFFF;
}

inline int ByteSum(const std::string& bytes) {
    int sum = 0;
    for (const char c : bytes) sum += static_cast<unsigned char>(c);
    return sum & 0xFF;
}

// The 302-byte header: signature with its zero, 276 filler bytes (high ones too, so a sum of
// unsigned bytes would differ), the signed-byte sum of bytes 0 to 299.
inline std::string Header() {
    std::string header("Zantor Binary Word File", 24);  // the 23 letters and the zero
    for (int i = 0; i < 276; ++i) header += static_cast<char>((i * 37 + 0x90) & 0xFF);
    return header + U16(SignedSum(header));
}

// One entry with explicit head fields, followed by the given body bytes.
inline std::string RawEntry(int keyLength, int keyCheck, int textLength, int textCheck, const std::string& body) {
    return U16(keyLength) + static_cast<char>(keyCheck) + '\0' + U16(textLength) + static_cast<char>(textCheck) + '\0' +
           body;
}

// One well-formed entry.
inline std::string Entry(const std::string& text, const std::string& key = "key") {
    return RawEntry(static_cast<int>(key.size()), ByteSum(key), static_cast<int>(text.size()), ByteSum(text),
                    key + text);
}

// A well-formed word file holding the texts as its entries, in order.
inline std::string WordFile(const std::vector<std::string>& texts) {
    std::string file = Header();
    for (const std::string& text : texts) file += Entry(text, "k" + text.substr(0, 3));
    return file;
}

// "default.lan": 100 filler bytes, the name (100-byte field), the extension (4-byte field),
// the signed-byte sum of bytes 0 to 203 (plus sumError).
inline std::string LanguageFile(const std::string& name, const std::string& extension, int sumError = 0) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>((i * 53 + 0xA0) & 0xFF);
    std::string nameField = name.substr(0, 100);
    nameField.resize(100, '\0');
    std::string extensionField = extension.substr(0, 4);
    extensionField.resize(4, '\0');
    bytes += nameField + extensionField;
    return bytes + U16(SignedSum(bytes) + sumError);
}

}  // namespace wordfiles

/*
 * Splits a file image into key and text pairs. TextReader hands out characters with CR LF folded
 * into LF, the loop cuts them into pieces of a line, and each piece is cleaned and split at its
 * first comma.
 */
#include "storage/loggerdata/farsi_table.h"

#include <cstring>

namespace {

// The characters of text-mode reading: CR LF reads as LF.
class TextReader {
public:
    explicit TextReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int Get() {
        if (at_ >= bytes_.size()) return -1;
        const char ch = static_cast<char>(bytes_[at_++]);
        // A lone CR is returned as itself and is later dropped from the piece like a space.
        if (ch == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') {
            ++at_;
            return '\n';
        }
        return static_cast<unsigned char>(ch);
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseFarsiTable(std::span<const uint8_t> file) {
    std::vector<std::pair<std::string, std::string>> dates;
    TextReader reader(file);
    for (;;) {
        // One piece: up to 253 characters, or through a line end.
        std::string piece;
        // A 300-character line gives a piece of 253 and then one of 47, and each is split on its
        // own.
        for (int ch; piece.size() < kFarsiPieceLength && (ch = reader.Get()) >= 0;) {
            piece += static_cast<char>(ch);
            if (ch == '\n') break;
        }
        // A piece is empty only at the end of the bytes, because a blank line still holds its LF.
        if (piece.empty()) break;
        std::string line;
        for (const char ch : piece) {
            if (ch == '\0') break;
            if (ch != ' ' && ch != '\r' && ch != '\n') line += ch;
        }
        const size_t comma = line.find(',');
        if (comma == std::string::npos) continue;
        dates.emplace_back(line.substr(0, comma), line.substr(comma + 1));
    }
    return dates;
}

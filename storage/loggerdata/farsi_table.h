// The lines of "farsi.csv" read into Farsi date texts keyed by the Gregorian date, as a pure
// function over the file's bytes. The file is read as text: CR LF counts as one line end, in
// pieces of at most 253 characters, so a longer line continues in the next piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// "farsi.csv" is read only up to this size; a larger file is taken as no table at all.
inline constexpr uint64_t kLargestFarsiFile = 16u << 20;
// The characters of one piece of a line.
inline constexpr size_t kFarsiPieceLength = 253;

// Each piece loses every space, CR and LF (and everything after a zero byte) and splits at its
// first comma into key and text; a piece without a comma is skipped. In file order.
std::vector<std::pair<std::string, std::string>> ParseFarsiTable(std::span<const uint8_t> file);

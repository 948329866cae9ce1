/*
 * Turns a rename plan into its record bytes and back. EncodeRenamePlan checks the plan, then
 * writes a header of magic, total length and four counts, then each list in turn, and ends with a
 * CRC-32 of all that comes before it. DecodeRenamePlan reads these back through Reader, which is
 * bounded by the CRC. It accepts only bytes whose length, CRC, counts and names pass the same
 * checks. IsCutShortRenamePlan decides whether bytes that fail to decode are a cut-short write or
 * not.
 */
#include "storage/files/rename_plan_record.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string_view>

#include "ftpkit/ftp_names.h"
#include "storage/files/torn_record.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/rollback_journal.h"

namespace renameplan {

namespace {

// Layout: magic, length of the whole record, the four counts, then the files (a name, its
// index), the renames (two names), the removals when done and the files made (a name each), and
// the CRC-32 of everything before it. A name is its length (uint16) and its characters.
constexpr char kMagic[] = "DVRNPLN1";
// kLength and kCounts are offsets, not sizes: the magic is at 0, the 32-bit total length at 8, the
// four 32-bit counts at 12, and the lists start at kEntries, byte 28.
constexpr size_t kMagicSize = 8;
constexpr size_t kLength = 8;
constexpr size_t kCounts = 12;  // four uint32: files, renames, removals when done, files made
constexpr size_t kEntries = kCounts + 4 * sizeof(uint32_t);
constexpr size_t kIndexSize = 8;
constexpr size_t kNameLengthSize = 2;
constexpr size_t kCrcSize = 4;

// The length limit keeps a name inside its uint16 length field; IsPlainRemoteName gives the
// character rules.
bool IsPlanName(std::string_view name) { return name.size() <= kLongestName && IsPlainRemoteName(name); }

// Goes through unsigned char, as toupper needs; used to compare names without regard to case.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper;
}

// Writes the length, then the characters, with no terminator; only valid plans reach here, so the
// uint16 cast never cuts a length.
void PutName(std::vector<uint8_t>& bytes, std::string_view name) {
    const size_t at = bytes.size();
    bytes.resize(at + kNameLengthSize + name.size());
    image::Put<uint16_t>(bytes.data(), at, static_cast<uint16_t>(name.size()));
    std::memcpy(bytes.data() + at + kNameLengthSize, name.data(), name.size());
}

// Reads the encoded lists back, bounded by `end`.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, size_t end) : bytes_(bytes), end_(end) {}
    // The first check keeps end_ - at_ from going below zero, so a corrupt length fails instead of
    // reading into the CRC.
    bool Name(std::string& name) {
        if (at_ + kNameLengthSize > end_) return false;
        const size_t length = image::Get<uint16_t>(bytes_.data(), at_);
        at_ += kNameLengthSize;
        if (length > end_ - at_) return false;
        name.assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return true;
    }
    bool Index(uint64_t& index) {
        if (at_ + kIndexSize > end_) return false;
        index = image::Get<uint64_t>(bytes_.data(), at_);
        at_ += kIndexSize;
        return true;
    }
    void At(size_t at) { at_ = at; }
    size_t At() const { return at_; }

private:
    std::span<const uint8_t> bytes_;
    size_t end_;
    size_t at_ = 0;
};

}  // namespace

// Duplicates are sought only among the files, with case ignored; a rename fails when from and to
// differ only in case or not at all.
bool IsValidRenamePlan(const RenamePlan& plan) {
    for (size_t count : {plan.files.size(), plan.renames.size(), plan.removeWhenDone.size(), plan.made.size()}) {
        if (count > kMostEntries) return false;
    }
    std::set<std::string> seen;
    for (const PlannedFile& file : plan.files) {
        if (!IsPlanName(file.name) || !seen.insert(Upper(file.name)).second) return false;
    }
    for (const PlannedRename& rename : plan.renames) {
        if (!IsPlanName(rename.from) || !IsPlanName(rename.to) || Upper(rename.from) == Upper(rename.to)) return false;
    }
    for (const auto* list : {&plan.removeWhenDone, &plan.made}) {
        if (!std::all_of(list->begin(), list->end(), [](const std::string& name) { return IsPlanName(name); })) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> EncodeRenamePlan(const RenamePlan& plan) {
    if (!IsValidRenamePlan(plan)) return {};
    std::vector<uint8_t> bytes(kEntries, 0);
    image::PutBytes(bytes.data(), 0, kMagic, kMagicSize);
    const size_t counts[] = {plan.files.size(), plan.renames.size(), plan.removeWhenDone.size(), plan.made.size()};
    for (size_t i = 0; i < 4; ++i) {
        image::Put<uint32_t>(bytes.data(), kCounts + i * sizeof(uint32_t), static_cast<uint32_t>(counts[i]));
    }
    for (const PlannedFile& file : plan.files) {
        PutName(bytes, file.name);
        const size_t at = bytes.size();
        bytes.resize(at + kIndexSize);
        image::Put<uint64_t>(bytes.data(), at, file.index);
    }
    for (const PlannedRename& rename : plan.renames) {
        PutName(bytes, rename.from);
        PutName(bytes, rename.to);
    }
    for (const std::string& name : plan.removeWhenDone) PutName(bytes, name);
    for (const std::string& name : plan.made) PutName(bytes, name);
    // The CRC slot is added before the length is written, so the length counts it; the length is
    // written before the CRC is taken, so the CRC covers it. One file "A" with index 7 and nothing
    // else gives 28 + 2 + 1 + 8 + 4 = 43 bytes, with the CRC over bytes 0 to 38.
    bytes.resize(bytes.size() + kCrcSize);
    image::Put<uint32_t>(bytes.data(), kLength, static_cast<uint32_t>(bytes.size()));
    const size_t crcAt = bytes.size() - kCrcSize;
    image::Put<uint32_t>(bytes.data(), crcAt, recdb::Crc32(std::span<const uint8_t>(bytes.data(), crcAt)));
    return bytes;
}

std::optional<RenamePlan> DecodeRenamePlan(std::span<const uint8_t> bytes) {
    // 32 bytes is an empty plan; the whole-record checks come first, and the counts are bounded
    // before any list grows.
    if (bytes.size() < kEntries + kCrcSize || bytes.size() > MostRenamePlanBytes()) return std::nullopt;
    if (std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) return std::nullopt;
    if (image::Get<uint32_t>(bytes.data(), kLength) != bytes.size()) return std::nullopt;
    const size_t end = bytes.size() - kCrcSize;
    if (image::Get<uint32_t>(bytes.data(), end) != recdb::Crc32(bytes.first(end))) return std::nullopt;
    uint32_t counts[4];
    for (size_t i = 0; i < 4; ++i) {
        counts[i] = image::Get<uint32_t>(bytes.data(), kCounts + i * sizeof(uint32_t));
        if (counts[i] > kMostEntries) return std::nullopt;
    }
    RenamePlan plan;
    Reader read(bytes, end);
    read.At(kEntries);
    for (uint32_t i = 0; i < counts[0]; ++i) {
        PlannedFile& file = plan.files.emplace_back();
        if (!read.Name(file.name) || !read.Index(file.index)) return std::nullopt;
    }
    for (uint32_t i = 0; i < counts[1]; ++i) {
        PlannedRename& rename = plan.renames.emplace_back();
        if (!read.Name(rename.from) || !read.Name(rename.to)) return std::nullopt;
    }
    for (auto [list, count] : {std::pair{&plan.removeWhenDone, counts[2]}, std::pair{&plan.made, counts[3]}}) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!read.Name(list->emplace_back())) return std::nullopt;
        }
    }
    // Bytes left before the CRC mean the counts and the content disagree.
    if (read.At() != end || !IsValidRenamePlan(plan)) return std::nullopt;
    return plan;
}

bool IsCutShortRenamePlan(std::span<const uint8_t> bytes) {
    // Empty bytes count too, since all_of is true on an empty span.
    if (std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; })) return true;
    if (bytes.size() > MostRenamePlanBytes() || DecodeRenamePlan(bytes)) return false;
    if (IsTornBySectors(bytes, std::string_view(kMagic, kMagicSize), kLength)) return true;
    // A file cut inside its magic still matches the part of the magic that is there.
    if (std::memcmp(bytes.data(), kMagic, std::min(bytes.size(), kMagicSize)) != 0) return false;
    // Under 12 bytes, the length field is not whole yet.
    if (bytes.size() < kLength + sizeof(uint32_t)) return true;
    const auto length = image::Get<uint32_t>(bytes.data(), kLength);
    return length > bytes.size() && length <= MostRenamePlanBytes();
}

// With 257 bytes per name: 28 + 65536 × 265 + 65536 × 514 × 2 + 4 = 84,738,080 bytes, which fits
// in the 32-bit length field.
size_t MostRenamePlanBytes() {
    constexpr size_t kName = kNameLengthSize + kLongestName;
    return kEntries + kMostEntries * (kName + kIndexSize) + kMostEntries * 2 * kName + 2 * kMostEntries * kName +
           kCrcSize;
}

}  // namespace renameplan

// The step of a record database's walk in index order, as a pure function: from a position in
// the ".idx" image, the next live entry whose record can be delivered (it has a key, its data
// file has the bytes, the record fits the caller's buffer and its checksum is good). Where the data files'
// bytes come from (memory images, reads by position) is the caller's WalkDataSource.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace recdb {

class WalkDataSource {
public:
    // The `count` bytes at `offset` of data file `number`, valid until the next call; an empty
    // span when the file has no such bytes (missing, too short, no number of a data file).
    virtual std::span<const uint8_t> Bytes(int number, int64_t offset, size_t count) = 0;

protected:
    ~WalkDataSource() = default;
};

// Data files held whole in memory, indexed by their number (a file without an image has none).
class ImageWalkSource final : public WalkDataSource {
public:
    explicit ImageWalkSource(std::span<const std::optional<std::vector<uint8_t>>> images) : images_(images) {}
    std::span<const uint8_t> Bytes(int number, int64_t offset, size_t count) override;

private:
    std::span<const std::optional<std::vector<uint8_t>>> images_;
};

// Looks at the index entries from `position` (0 or 132 for the first) on: deleted entries and
// entries whose record is missing, damaged or larger than `capacity` are passed over. True with
// the record copied into `buffer` and `position` just after its entry; false, with `position`
// at the end of the entries, when no further record can be delivered.
bool NextWalkRecord(std::span<const uint8_t> index, int64_t& position, WalkDataSource& data, void* buffer,
                    int capacity);

}  // namespace recdb

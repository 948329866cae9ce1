// Test stand-ins for volumes whose file indexes cannot be counted on: one that gives index 0 for
// every file, one that gives a different index on each open (as some network shares do), and one
// that cannot be asked. In place for the life of the object, which counts how often it was asked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "storage/files/file_helpers.h"
#include "storage/files/rename_plan.h"
#include "storage/files/rename_plan_record.h"
#include "testing/temp_folder.h"

namespace indexvolume {

enum class Kind { kZero, kNewOnEachOpen, kCannotBeAsked };

inline const char* NameOf(Kind kind) {
    return kind == Kind::kZero ? "IndexZero" : kind == Kind::kNewOnEachOpen ? "NewIndexOnEachOpen" : "CannotBeAsked";
}

inline constexpr Kind kAllKinds[] = {Kind::kZero, Kind::kNewOnEachOpen, Kind::kCannotBeAsked};

class ScopedVolume {
public:
    explicit ScopedVolume(Kind kind) {
        previous_ = SetFileIndexStandIn([this, kind, next = uint64_t{1000}](std::optional<uint64_t>) mutable {
            ++asked_;
            if (kind == Kind::kZero) return std::optional<uint64_t>(0);
            if (kind == Kind::kNewOnEachOpen) return std::optional<uint64_t>(++next);
            return std::optional<uint64_t>();
        });
    }
    ~ScopedVolume() { SetFileIndexStandIn(std::move(previous_)); }
    ScopedVolume(const ScopedVolume&) = delete;
    ScopedVolume& operator=(const ScopedVolume&) = delete;

    // How often a file's index was asked for.
    size_t Asked() const { return asked_; }

private:
    FileIndexStandIn previous_;
    size_t asked_ = 0;
};

// Keeps the first whole record of a rename plan that the file at `path` holds (a run stopped after
// its record was written leaves one).
inline void KeepWholeRecord(std::optional<renameplan::RenamePlan>& plan, const std::string& path) {
    if (plan) return;
    const std::string bytes = testkit::ReadFileBytes(path);
    plan = renameplan::DecodeRenamePlan(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Whether a record kept names `count` files, each by name alone (index 0).
inline ::testing::AssertionResult NamesFilesAlone(const std::optional<renameplan::RenamePlan>& plan, size_t count) {
    if (!plan) return ::testing::AssertionFailure() << "no stop left a whole record";
    if (plan->files.size() != count) return ::testing::AssertionFailure() << plan->files.size() << " files";
    for (const auto& file : plan->files) {
        if (file.index != 0) return ::testing::AssertionFailure() << file.name << " has index " << file.index;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace indexvolume

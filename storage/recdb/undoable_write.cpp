#include "storage/recdb/undoable_write.h"

#include <algorithm>
#include <new>

UndoableWrite::UndoableWrite(CFile& file) : file_(file), oldLength_(file.GetLength()) {}

void UndoableWrite::Keep(uint64_t position, uint64_t count) {
    if (position >= oldLength_ || count == 0) return;
    const uint64_t end = std::min(oldLength_, position + count);
    Kept kept{position, std::vector<uint8_t>(static_cast<size_t>(end - position))};
    file_.Seek(static_cast<int64_t>(position), CFile::begin);
    if (file_.Read(kept.bytes.data(), static_cast<UINT>(kept.bytes.size())) != kept.bytes.size()) {
        // Bytes inside the old length that cannot be read cannot be put back: nothing is written.
        CFileException::ThrowOsError(ERROR_READ_FAULT, file_.GetOpenName());
    }
    kept_.push_back(std::move(kept));
}

void UndoableWrite::Write(uint64_t position, std::span<const uint8_t> bytes) {
    Keep(position, bytes.size());
    file_.Seek(static_cast<int64_t>(position), CFile::begin);
    file_.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

void UndoableWrite::SetLength(uint64_t length) {
    const uint64_t now = file_.GetLength();
    if (length < now) Keep(length, now - length);
    file_.SetLength(length);
}

bool UndoableWrite::Undo() noexcept {
    bool whole = true;
    // The length first: cutting what the change appended frees its room before any old byte
    // goes back, and every kept byte lies inside the old length.
    try {
        if (file_.GetLength() != oldLength_) file_.SetLength(oldLength_);
    } catch (const CFileException&) {
        whole = false;
    }
    for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept) {
        try {
            file_.Seek(static_cast<int64_t>(kept->position), CFile::begin);
            file_.Write(kept->bytes.data(), static_cast<UINT>(kept->bytes.size()));
        } catch (const CFileException&) {
            whole = false;
        }
    }
    kept_.clear();
    return whole;
}

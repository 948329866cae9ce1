/*
 * Keeps the file as a byte vector and a cursor. Read copies bytes out from the cursor. Write
 * overwrites bytes and grows the vector past the end. Seek moves the cursor to any position that
 * is not negative. Close, Detach and SetLength reset the cursor or pull it back inside the data.
 */
#include "classlib/cmem_file.h"

#include <algorithm>
#include <utility>

void CMemFile::Attach(const BYTE* data, UINT size) {
    data_.assign(data, data + size);
    position_ = 0;
}

std::vector<BYTE> CMemFile::Detach() {
    position_ = 0;
    return std::exchange(data_, {});
}

BOOL CMemFile::Open(const char*, unsigned, CFileException* error) {
    // A memory file is not opened by name.
    if (error) *error = CFileException(CFileException::genericException, -1);
    return FALSE;
}

void CMemFile::Close() {
    data_.clear();
    position_ = 0;
}

void CMemFile::Abort() { Close(); }

UINT CMemFile::Read(void* buffer, UINT count) {
    // A cursor left beyond the end by Seek reads nothing.
    if (position_ >= data_.size()) return 0;
    const size_t n = std::min<size_t>(count, data_.size() - position_);
    std::copy_n(data_.data() + position_, n, static_cast<BYTE*>(buffer));
    position_ += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    // A write after a seek past the end fills the gap with zeros: length 4, position 10 and 3
    // bytes give a vector of 13.
    if (position_ + count > data_.size()) data_.resize(position_ + count);
    std::copy_n(static_cast<const BYTE*>(buffer), count, data_.data() + position_);
    position_ += count;
}

uint64_t CMemFile::Seek(int64_t offset, UINT from) {
    const int64_t base = from == begin     ? 0
                         : from == current ? static_cast<int64_t>(position_)
                                           : static_cast<int64_t>(data_.size());
    const int64_t target = base + offset;
    // Only a negative target throws; a target past the end is kept.
    if (target < 0) CFileException::ThrowOsError(ERROR_NEGATIVE_SEEK);
    position_ = static_cast<size_t>(target);
    return position_;
}

void CMemFile::SetLength(uint64_t length) {
    data_.resize(static_cast<size_t>(length));
    position_ = std::min(position_, data_.size());
}

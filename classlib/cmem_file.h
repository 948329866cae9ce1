// CMemFile: a file held in memory. Reads, writes and seeks work as on a disk file; the memory
// grows as it is written. Attach starts it from a copy of outside bytes; Detach hands the
// bytes back and leaves the file empty.
#pragma once

#include <vector>

#include "classlib/cfile.h"

class CMemFile : public CFile {
public:
    CMemFile() = default;
    CMemFile(const BYTE* data, UINT size) { Attach(data, size); }

    void Attach(const BYTE* data, UINT size);
    std::vector<BYTE> Detach();
    const BYTE* Data() const { return data_.data(); }

    BOOL Open(const char*, unsigned, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    uint64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetPosition() const override { return position_; }
    uint64_t GetLength() const override { return data_.size(); }
    void SetLength(uint64_t length) override;
    void Flush() override {}

private:
    std::vector<BYTE> data_;
    size_t position_ = 0;
};

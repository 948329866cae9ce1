#include "classlib/string_block_heap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Each block is preceded by 8 bytes that keep its usable size (8, so blocks stay 8-aligned).
constexpr size_t kPrefix = 8;
// The largest usable size a block may have: its prefix added, it is still an object size the
// heap can be asked for without the sum wrapping.
constexpr size_t kLargestUsable = static_cast<size_t>(PTRDIFF_MAX) - kPrefix;

bool FitsABlock(size_t usable) { return usable <= kLargestUsable; }

#if defined(__SANITIZE_ADDRESS__)
#define DORVANE_STRING_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DORVANE_STRING_BLOCKS_FROM_HEAP 1
#endif
#endif

#ifdef DORVANE_STRING_BLOCKS_FROM_HEAP
// Under the address sanitizer every block goes back to the heap, so that a block used after it
// was freed is found.
constexpr size_t kClassBytes[] = {0};
#else
// The usable sizes of the kept blocks (a string's header takes 16 of them, its zero 1).
constexpr size_t kClassBytes[] = {32, 48, 64, 96, 128, 192, 256};
#endif
constexpr int kClasses = static_cast<int>(sizeof kClassBytes / sizeof kClassBytes[0]);
// Free blocks kept per size; more go back to the heap.
constexpr size_t kKeptPerClass = 4096;

struct FreeList {
    std::atomic_flag busy;
    void* head = nullptr;
    size_t count = 0;
};
FreeList g_lists[kClasses];

class ListLock {
public:
    explicit ListLock(FreeList& list) : list_(list) {
        while (list_.busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~ListLock() { list_.busy.clear(std::memory_order_release); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    FreeList& list_;
};

// The smallest size class that holds `bytes`, or -1.
int ClassFor(size_t bytes) {
    for (int c = 0; c < kClasses; ++c) {
        if (kClassBytes[c] != 0 && bytes <= kClassBytes[c]) return c;
    }
    return -1;
}

// The class of a block of exactly this usable size, or -1.
int ClassOf(size_t usable) {
    const int c = ClassFor(usable);
    return (c >= 0 && kClassBytes[c] == usable) ? c : -1;
}

size_t UsableSize(void* block) {
    size_t usable;
    std::memcpy(&usable, static_cast<char*>(block) - kPrefix, sizeof usable);
    return usable;
}

void* FromHeap(size_t usable) {
    if (!FitsABlock(usable)) return nullptr;
    char* raw = static_cast<char*>(std::malloc(kPrefix + usable));
    if (!raw) return nullptr;
    std::memcpy(raw, &usable, sizeof usable);
    return raw + kPrefix;
}

void* Take(size_t bytes) {
    const int c = ClassFor(bytes);
    if (c < 0) return FromHeap(bytes);
    FreeList& list = g_lists[c];
    {
        ListLock lock(list);
        if (void* block = list.head) {
            std::memcpy(&list.head, block, sizeof list.head);
            --list.count;
            return block;
        }
    }
    return FromHeap(kClassBytes[c]);
}

void Give(void* block) {
    const int c = ClassOf(UsableSize(block));
    if (c >= 0) {
        FreeList& list = g_lists[c];
        ListLock lock(list);
        if (list.count < kKeptPerClass) {
            std::memcpy(block, &list.head, sizeof list.head);
            list.head = block;
            ++list.count;
            return;
        }
    }
    std::free(static_cast<char*>(block) - kPrefix);
}

// A block of at least `bytes` bytes. A size no block can have gives null and leaves the old
// block as it was; a size the block already has keeps it where it is, with its size.
void* DORVANE_CALL Grow(DorvaneAllocator*, void* block, unsigned int bytes) {
    if (!FitsABlock(bytes)) return nullptr;
    if (!block) return Take(bytes);
    const size_t usable = UsableSize(block);
    if (bytes <= usable) return block;
    if (ClassOf(usable) < 0 && ClassFor(bytes) < 0) {
        // A heap block that stays one: the heap may grow it where it lies.
        char* raw = static_cast<char*>(std::realloc(static_cast<char*>(block) - kPrefix, kPrefix + bytes));
        if (!raw) return nullptr;
        const size_t grown = bytes;
        std::memcpy(raw, &grown, sizeof grown);
        return raw + kPrefix;
    }
    void* fresh = Take(bytes);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, usable);
    Give(block);
    return fresh;
}

void DORVANE_CALL Release(DorvaneAllocator*, void* block) {
    if (block) Give(block);
}

}  // namespace

DorvaneAllocator string_blocks::heap = {&Grow, &Release};

// The module's allocator of string blocks: blocks of any size, grown with their bytes kept,
// freed blocks taken again, and blocks taken on one thread and freed on another.
#include "classlib/string_block_heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

DorvaneAllocator* Heap() { return &string_blocks::heap; }
void* Grow(void* block, unsigned bytes) { return Heap()->grow(Heap(), block, bytes); }
void Release(void* block) { Heap()->release(Heap(), block); }

void Fill(void* block, unsigned bytes, char seed) {
    for (unsigned i = 0; i < bytes; ++i) static_cast<char*>(block)[i] = static_cast<char>(seed + i % 61);
}
bool Holds(const void* block, unsigned bytes, char seed) {
    for (unsigned i = 0; i < bytes; ++i) {
        if (static_cast<const char*>(block)[i] != static_cast<char>(seed + i % 61)) return false;
    }
    return true;
}

TEST(StringBlockHeap, GrowingKeepsTheBytesFromSmallToLarge) {
    // Sizes within one kept size, across kept sizes, from a kept size to the heap, within the heap.
    const unsigned steps[] = {17, 20, 33, 64, 65, 200, 257, 4000, 70000};
    void* block = Grow(nullptr, steps[0]);
    ASSERT_NE(block, nullptr);
    Fill(block, steps[0], 'a');
    unsigned filled = steps[0];
    for (unsigned bytes : steps) {
        block = Grow(block, bytes);
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_TRUE(Holds(block, filled, 'a')) << bytes;
        Fill(block, bytes, 'a');
        filled = bytes;
    }
    // Asking for less keeps the block and its bytes.
    EXPECT_EQ(Grow(block, 10), block);
    EXPECT_TRUE(Holds(block, filled, 'a'));
    Release(block);
}

TEST(StringBlockHeap, ASizeNoBlockCanHaveGivesNullAndLeavesTheBlock) {
    // Sizes whose block, with the bytes the heap keeps before it, would pass the end of the
    // address space or of any object: nothing is made, and the block asked to grow keeps its
    // place, its bytes and its size.
    struct Case {
        unsigned start;  // 0: a new block is asked for
        unsigned asked;
    };
    const Case cases[] = {
        {0, 0xFFFFFFFFu},    {0, 0xFFFFFFF9u},    {40, 0xFFFFFFFFu},        {40, 0xFFFFFFF8u},
        {1000, 0xFFFFFFFCu}, {1000, 0xFFFFFFF9u}, {70000, 0x80000000u},     {70000, 0xFFFFFFF0u},
        {200, 0x80000001u},  {1000, 0x7FFFFFF9u}, {0, 0x7FFFFFF8u + 1000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.asked));
        if (c.start == 0) {
            EXPECT_EQ(Grow(nullptr, c.asked), nullptr);
            continue;
        }
        void* block = Grow(nullptr, c.start);
        ASSERT_NE(block, nullptr);
        Fill(block, c.start, 'q');
        EXPECT_EQ(Grow(block, c.asked), nullptr);
        EXPECT_TRUE(Holds(block, c.start, 'q'));
        // The block still has its own size: asking for it moves nothing, and growing it on keeps
        // every byte.
        EXPECT_EQ(Grow(block, c.start), block);
        void* grown = Grow(block, c.start + 5000);
        ASSERT_NE(grown, nullptr);
        EXPECT_TRUE(Holds(grown, c.start, 'q'));
        Release(grown);
    }
}

TEST(StringBlockHeap, BlocksAreSeparateAndComeBackAfterRelease) {
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i) {
        blocks.push_back(Grow(nullptr, 17 + i));
        Fill(blocks.back(), 17 + i, static_cast<char>(i));
    }
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(Holds(blocks[i], 17 + i, static_cast<char>(i))) << i;
    void* last = blocks.back();
    for (void* block : blocks) Release(block);
    // A block of that size, freed last, is the first taken again.
    EXPECT_EQ(Grow(nullptr, 17 + 199), last);
    Release(last);
}

TEST(StringBlockHeap, BlocksMayBeFreedOnAnotherThread) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 3000;
    std::vector<std::vector<void*>> taken(kThreads);
    std::vector<std::thread> takers;
    for (int t = 0; t < kThreads; ++t) {
        takers.emplace_back([t, &taken] {
            for (int i = 0; i < kBlocks; ++i) {
                const unsigned bytes = 20 + static_cast<unsigned>((i * 7 + t) % 240);
                void* block = Grow(nullptr, bytes);
                Fill(block, bytes, static_cast<char>(t));
                taken[t].push_back(block);
            }
        });
    }
    for (std::thread& thread : takers) thread.join();
    // Every block holds what its thread wrote (checked before any is freed).
    int intact = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kBlocks; ++i) {
            intact += Holds(taken[t][i], 20 + static_cast<unsigned>((i * 7 + t) % 240), static_cast<char>(t));
        }
    }
    // Each thread frees another thread's blocks while taking new ones of its own, which it fills
    // and keeps: a free list spoilt by the threads meeting would hand one block out twice.
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> freers;
    for (int t = 0; t < kThreads; ++t) {
        freers.emplace_back([t, &taken, &kept] {
            for (void* block : taken[(t + 1) % kThreads]) {
                Release(block);
                void* fresh = Grow(nullptr, 40);
                Fill(fresh, 40, static_cast<char>('k' + t));
                kept[t].push_back(fresh);
            }
        });
    }
    for (std::thread& thread : freers) thread.join();
    std::set<void*> distinct;
    int keptIntact = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (void* block : kept[t]) {
            distinct.insert(block);
            keptIntact += Holds(block, 40, static_cast<char>('k' + t));
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kBlocks));
    EXPECT_EQ(keptIntact, kThreads * kBlocks);
    for (const std::vector<void*>& blocks : kept) {
        for (void* block : blocks) Release(block);
    }
    EXPECT_EQ(intact, kThreads * kBlocks);
}

}  // namespace

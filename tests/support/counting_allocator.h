// CountingAllocator: an allocator for string objects (boundary/dorvane_string.h) of a test's
// own, as a host or another module would have one. It keeps every block it gave out, so a test
// sees what was allocated through it and what is still alive, and records a block freed twice
// or one it never gave.
#pragma once

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "classlib/cstring.h"

namespace testkit {

class CountingAllocator {
public:
    CountingAllocator() {
        hook_.base.grow = &Grow;
        hook_.base.release = &Release;
        hook_.owner = this;
        empty_.header = {0, 0, -1, &hook_.base};
    }
    ~CountingAllocator() {
        for (void* block : live_) std::free(block);
    }
    CountingAllocator(const CountingAllocator&) = delete;
    CountingAllocator& operator=(const CountingAllocator&) = delete;

    DorvaneAllocator* Get() { return &hook_.base; }
    // A string object of this allocator: empty (its own shared empty text), or with a text.
    CString Empty() { return CString::TakeOver({DORVANE_HEADER_TEXT(&empty_.header)}); }
    CString Make(const char* text) {
        CString made = Empty();
        made = text;
        return made;
    }
    // True when the text's block (not an empty text) is one this allocator gave and has not freed.
    bool Owns(const char* text) const { return live_.count(DORVANE_STRING_HEADER(text)) != 0; }

    size_t Live() const { return live_.size(); }
    int Grows() const { return grows_; }
    int Releases() const { return releases_; }
    // Blocks freed that were not alive (twice, or never given).
    const std::vector<std::string>& Faults() const { return faults_; }

private:
    struct Hook {
        DorvaneAllocator base;  // first: the allocator's address is the hook's
        CountingAllocator* owner;
    };
    struct EmptyText {
        DorvaneStringHeader header;
        char zero[4] = {};
    };

    static CountingAllocator& Owner(DorvaneAllocator* self) { return *reinterpret_cast<Hook*>(self)->owner; }
    static void* DORVANE_CALL Grow(DorvaneAllocator* self, void* block, unsigned int bytes) {
        CountingAllocator& owner = Owner(self);
        if (block && !owner.live_.count(block)) {
            owner.faults_.push_back("grow of a block that is not alive");
            return nullptr;
        }
        void* grown = std::realloc(block, bytes);
        if (!grown) return nullptr;
        owner.live_.erase(block);
        owner.live_.insert(grown);
        ++owner.grows_;
        return grown;
    }
    static void DORVANE_CALL Release(DorvaneAllocator* self, void* block) {
        CountingAllocator& owner = Owner(self);
        if (owner.live_.erase(block) == 0) {
            owner.faults_.push_back("release of a block that is not alive");
            return;
        }
        ++owner.releases_;
        std::free(block);
    }

    Hook hook_;
    EmptyText empty_;
    std::set<void*> live_;
    int grows_ = 0;
    int releases_ = 0;
    std::vector<std::string> faults_;
};

}  // namespace testkit

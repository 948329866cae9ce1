/*
 * Each CString points at the characters of a counted block. The block's header holds the length,
 * capacity, share count and the allocator that made it. Copies share a block by raising the count.
 * Every member that changes characters first goes through MakeOwn or Assign, which give the string
 * a block of its own with enough room. A negative count marks the constant empty text that default
 * strings of this module point at. Assigning a string whose block comes from another allocator
 * copies its characters into this string's allocator.
 */
#include "classlib/cstring.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "classlib/string_block_heap.h"

namespace {

// This module's allocator and its shared empty text. The empty text is constant: nothing ever
// writes into a block whose count is negative.
DorvaneAllocator* const g_moduleAllocator = &string_blocks::heap;

// A header followed by zero bytes, so the text after the header is a terminated empty string.
struct EmptyText {
    DorvaneStringHeader header;
    char zero[4];
};
// The negative member is the count, so IsSharedEmpty holds and Hold, LetGo, Empty and MakeOwn
// never change or free this block.
constexpr EmptyText g_emptyText = {{0, 0, -1, &string_blocks::heap}, {0, 0, 0, 0}};

char* ModuleEmpty() noexcept { return DORVANE_HEADER_TEXT(&g_emptyText.header); }

// The count is changed by other threads that share the block: every read of it is atomic. A
// shared empty text's count never changes, so its sign needs no ordering.
bool IsSharedEmpty(const DorvaneStringHeader* header) noexcept {
    return __atomic_load_n(&header->refs, __ATOMIC_RELAXED) < 0;
}

void Hold(char* text) noexcept {
    DorvaneStringHeader* header = DORVANE_STRING_HEADER(text);
    // A relaxed add is enough: the caller already holds a share, so the block cannot be freed in
    // the meantime.
    if (!IsSharedEmpty(header)) __atomic_add_fetch(&header->refs, 1, __ATOMIC_RELAXED);
}

void LetGo(char* text) noexcept {
    DorvaneStringHeader* header = DORVANE_STRING_HEADER(text);
    if (IsSharedEmpty(header)) return;
    // Acquire-release on the decrement makes the last holder see every write of the other holders
    // before it frees the block.
    if (__atomic_sub_fetch(&header->refs, 1, __ATOMIC_ACQ_REL) == 0)
        header->allocator->release(header->allocator, header);
}

// Acquire pairs with LetGo's release, so a count of 1 means no other holder is left and the block
// may be written in place.
bool IsOwn(const DorvaneStringHeader* header) noexcept { return __atomic_load_n(&header->refs, __ATOMIC_ACQUIRE) == 1; }

// Bytes of a block with room for `capacity` characters; a text of more than INT_MAX - 64
// characters is not kept.
unsigned int BlockBytes(size_t capacity) {
    if (capacity > static_cast<size_t>(INT_MAX) - 64) throw std::bad_alloc();
    // The + 1 is the terminator; the limit keeps this sum and the header's int capacity from
    // overflowing.
    return static_cast<unsigned int>(sizeof(DorvaneStringHeader) + capacity + 1);
}

// A new block of the allocator, unshared, empty.
char* NewBlock(DorvaneAllocator* allocator, size_t capacity) {
    // Called with no old block, grow allocates a new one; a null result throws bad_alloc.
    void* block = allocator->grow(allocator, nullptr, BlockBytes(capacity));
    if (!block) throw std::bad_alloc();
    auto* header = static_cast<DorvaneStringHeader*>(block);
    header->length = 0;
    header->capacity = static_cast<int>(capacity);
    header->refs = 1;
    header->allocator = allocator;
    char* text = DORVANE_HEADER_TEXT(header);
    // The length is 0 and the text is terminated, so the block reads as empty until the caller
    // copies in and sets a length.
    text[0] = '\0';
    return text;
}

// Only A to Z are folded; every other byte, those above 127 included, stays as it is.
char FoldAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Clamp a (first, count) pair to the text, as the class library does for Mid/Left/Right.
std::string_view Slice(std::string_view s, int first, int count) {
    // Slice("hello", 3, 10) gives "lo": first is held to 0..5 and count to what remains after it;
    // a negative first becomes 0.
    const int len = static_cast<int>(s.size());
    first = std::clamp(first, 0, len);
    count = std::clamp(count, 0, len - first);
    return s.substr(static_cast<size_t>(first), static_cast<size_t>(count));
}

constexpr char kSpaces[] = " \t\n\r\v\f";
// The least room a block that is appended to gets.
constexpr size_t kFirstRoom = 15;

}  // namespace

// Compares the folded bytes as unsigned; when one text is a prefix of the other the shorter is
// less, so "ab" sorts before "ABC".
int CompareTextNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const unsigned char cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

DorvaneAllocator* CString::ModuleAllocator() noexcept { return g_moduleAllocator; }

CString::CString() noexcept : text_(ModuleEmpty()) {}

CString::CString(const char* text) : text_(ModuleEmpty()) {
    // A null text leaves the string empty.
    if (text) Assign(text, std::strlen(text));
}

CString::CString(const char* text, int length) : text_(ModuleEmpty()) {
    // Stops at a zero byte within the first length characters, so the result may be shorter than
    // length.
    if (text && length > 0) Assign(text, strnlen(text, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat) : text_(ModuleEmpty()) {
    if (repeat <= 0) return;
    // Starting from the shared empty text, MakeOwn always makes a new block with room for repeat
    // characters.
    MakeOwn(static_cast<size_t>(repeat), 0);
    std::memset(text_, ch, static_cast<size_t>(repeat));
    SetLength(static_cast<size_t>(repeat));
}

CString::CString(const std::string& text) : text_(ModuleEmpty()) { Assign(text.data(), text.size()); }

CString::CString(std::string_view text) : text_(ModuleEmpty()) { Assign(text.data(), text.size()); }

CString::CString(const CString& other) noexcept : text_(other.text_) { Hold(text_); }

// The moved-from string is left on the module's empty text, not on null.
CString::CString(CString&& other) noexcept : text_(other.text_) { other.text_ = ModuleEmpty(); }

CString::~CString() { LetGo(text_); }

CString& CString::operator=(const CString& other) {
    // Self-assignment, or two strings already on one block, changes nothing.
    if (text_ == other.text_) return *this;
    // Within one allocator the other block is shared, not copied.
    if (other.Allocator() == Allocator()) {
        Hold(other.text_);
        LetGo(text_);
        text_ = other.text_;
    } else {
        // Another module's string: the characters go into a block of this string's allocator.
        Assign(other.text_, static_cast<size_t>(other.GetLength()));
    }
    return *this;
}

CString& CString::operator=(CString&& other) {
    if (other.Allocator() == Allocator()) {
        // The swap hands this string's old block to other, which lets it go when it ends.
        std::swap(text_, other.text_);
    } else {
        Assign(other.text_, static_cast<size_t>(other.GetLength()));
    }
    return *this;
}

CString& CString::operator=(const char* text) {
    Assign(text ? text : "", text ? std::strlen(text) : 0);
    return *this;
}

CString& CString::operator=(char ch) {
    Assign(&ch, 1);
    return *this;
}

CStringByValue CString::CopyForCallee() const noexcept {
    // The extra share travels in the CStringByValue; TakeOver adopts it without taking another.
    Hold(text_);
    return CStringByValue{text_};
}

CString CString::TakeOver(CStringByValue value) noexcept {
    CString taken;
    // A null text leaves the result on the empty text.
    if (value.text) taken.text_ = value.text;
    return taken;
}

// Reads the header and the allocator as copies. Returns false when something Assign and MakeOwn
// rely on is absent: no text, no allocator, no grow function, or an own block with a negative
// capacity or no release function.
bool CString::CanTakeAnyText() const noexcept {
    if (!text_) return false;
    DorvaneStringHeader header;
    std::memcpy(&header, text_ - sizeof header, sizeof header);
    if (!header.allocator) return false;
    DorvaneAllocator allocator;
    std::memcpy(&allocator, header.allocator, sizeof allocator);
    if (!allocator.grow) return false;
    // An own block takes a text that fits in place, a longer one goes to a new block and the old
    // one is freed (Assign, MakeOwn, LetGo).
    if (header.refs == 1 && (header.capacity < 0 || !allocator.release)) return false;
    return true;
}

void CString::SetLength(size_t length) noexcept {
    // The caller must have room: length is at most the capacity, and the terminator goes at
    // text_[length].
    Header()->length = static_cast<int>(length);
    text_[length] = '\0';
}

void CString::MakeOwn(size_t capacity, size_t keep, bool roomy) {
    DorvaneStringHeader* header = Header();
    // The shared empty text never counts as own, so it always moves to a new block.
    const bool own = !IsSharedEmpty(header) && IsOwn(header);
    // An own block with enough room stays as it is, length included.
    if (own && static_cast<size_t>(header->capacity) >= capacity) return;
    // Append's roomy growth takes the largest of the need, 1.5 times the old capacity and 15:
    // capacity 20 growing to 21 gets 30.
    if (roomy) capacity = std::max({capacity, static_cast<size_t>(header->capacity) * 3 / 2, kFirstRoom});
    // Never keeps more characters than the text has.
    keep = std::min(keep, static_cast<size_t>(header->length));
    // An own block with characters to keep is resized through its allocator's grow; only the
    // capacity is rewritten, and the length stays.
    if (own && keep > 0) {
        void* grown = header->allocator->grow(header->allocator, header, BlockBytes(capacity));
        if (!grown) throw std::bad_alloc();
        header = static_cast<DorvaneStringHeader*>(grown);
        header->capacity = static_cast<int>(capacity);
        text_ = DORVANE_HEADER_TEXT(header);
        return;
    }
    // For a shared block or nothing to keep, the kept prefix is copied into a new block of the
    // same allocator.
    char* fresh = NewBlock(header->allocator, capacity);
    std::memcpy(fresh, text_, keep);
    DORVANE_STRING_HEADER(fresh)->length = static_cast<int>(keep);
    fresh[keep] = '\0';
    // The share is let go only after the copy, since it may be what keeps the old characters
    // alive.
    LetGo(text_);
    text_ = fresh;
}

void CString::Assign(const char* chars, size_t count) {
    if (count == 0) {
        Empty();
        return;
    }
    DorvaneStringHeader* header = Header();
    // Overwrites in place only in an own block that is big enough; writing into a shared block
    // would change the other holders' text.
    if (!IsSharedEmpty(header) && IsOwn(header) && static_cast<size_t>(header->capacity) >= count) {
        std::memmove(text_, chars, count);  // the characters may be part of this text
    } else {
        // The old block stays alive until the characters are copied out of it.
        char* fresh = NewBlock(header->allocator, count);
        std::memcpy(fresh, chars, count);
        LetGo(text_);
        text_ = fresh;
    }
    SetLength(count);
}

void CString::Append(const char* chars, size_t count) {
    if (count == 0) return;
    const size_t length = static_cast<size_t>(GetLength());
    // Characters of this very text are found again after the block moved.
    const bool inside = chars >= text_ && chars < text_ + length;
    const size_t offset = inside ? static_cast<size_t>(chars - text_) : 0;
    // Roomy growth keeps repeated appends from getting a new block each time; keeping length
    // preserves the current text.
    MakeOwn(length + count, length, true);
    // Characters taken from this text are found again at the same offset in the new block.
    if (inside) chars = text_ + offset;
    // memmove, since the source may lie in this block.
    std::memmove(text_ + length, chars, count);
    SetLength(length + count);
}

void CString::Empty() {
    DorvaneStringHeader* header = Header();
    if (IsSharedEmpty(header)) return;
    // An own block keeps its memory and only gets length 0.
    if (IsOwn(header)) {
        SetLength(0);
        return;
    }
    DorvaneAllocator* allocator = header->allocator;
    // A shared block of another allocator is replaced by an empty block of that allocator, so the
    // string keeps its allocator.
    char* empty = allocator == g_moduleAllocator ? ModuleEmpty() : NewBlock(allocator, 0);
    LetGo(text_);
    text_ = empty;
}

// An index outside 0..length-1 returns a zero character.
char CString::GetAt(int index) const { return (index >= 0 && index < GetLength()) ? text_[index] : '\0'; }

void CString::SetAt(int index, char ch) {
    // A write out of range is ignored.
    if (index < 0 || index >= GetLength()) return;
    // Unshares before writing so other holders keep the old text.
    MakeOwn(static_cast<size_t>(GetLength()), static_cast<size_t>(GetLength()));
    text_[index] = ch;
}

CString& CString::operator+=(const CString& text) {
    Append(text.text_, static_cast<size_t>(text.GetLength()));
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text) Append(text, std::strlen(text));
    return *this;
}

CString& CString::operator+=(char ch) {
    Append(&ch, 1);
    return *this;
}

// A null text compares as empty.
int CString::Compare(const char* text) const { return std::strcmp(text_, text ? text : ""); }

int CString::CompareNoCase(const char* text) const {
    return CompareTextNoCase(std::string_view(text_), text ? text : "");
}

// Passes the whole length as the count, which Slice cuts to what follows first.
CString CString::Mid(int first) const { return CString(Slice(View(), first, GetLength())); }
CString CString::Mid(int first, int count) const { return CString(Slice(View(), first, count)); }
CString CString::Left(int count) const { return CString(Slice(View(), 0, count)); }
CString CString::Right(int count) const {
    // Right(3) of "hello" slices from 2 and gives "llo"; a count over the length gives the whole
    // text.
    count = std::clamp(count, 0, GetLength());
    return CString(Slice(View(), GetLength() - count, count));
}

CString CString::SpanIncluding(const char* set) const {
    const std::string_view v = View();
    // When every character is in the set, npos is turned into the whole length by min; a null set
    // gives an empty result.
    return CString(v.substr(0, std::min(v.size(), v.find_first_not_of(set ? set : ""))));
}

CString CString::SpanExcluding(const char* set) const {
    const std::string_view v = View();
    return CString(v.substr(0, std::min(v.size(), v.find_first_of(set ? set : ""))));
}

CString& CString::MakeUpper() {
    // An empty string returns before MakeOwn, so it gets no block.
    if (IsEmpty()) return *this;
    MakeOwn(static_cast<size_t>(GetLength()), static_cast<size_t>(GetLength()));
    for (int i = 0; i < GetLength(); ++i) {
        if (text_[i] >= 'a' && text_[i] <= 'z') text_[i] = static_cast<char>(text_[i] - 'a' + 'A');
    }
    return *this;
}

CString& CString::MakeLower() {
    if (IsEmpty()) return *this;
    MakeOwn(static_cast<size_t>(GetLength()), static_cast<size_t>(GetLength()));
    for (int i = 0; i < GetLength(); ++i) text_[i] = FoldAscii(text_[i]);
    return *this;
}

CString& CString::MakeReverse() {
    if (IsEmpty()) return *this;
    MakeOwn(static_cast<size_t>(GetLength()), static_cast<size_t>(GetLength()));
    std::reverse(text_, text_ + GetLength());
    return *this;
}

int CString::Replace(char from, char to) {
    const int count = static_cast<int>(std::count(text_, text_ + GetLength(), from));
    // The count is returned even when from equals to, but then nothing changes and the block stays
    // shared.
    if (count == 0 || from == to) return count;
    MakeOwn(static_cast<size_t>(GetLength()), static_cast<size_t>(GetLength()));
    std::replace(text_, text_ + GetLength(), from, to);
    return count;
}

int CString::Replace(const char* from, const char* to) {
    // A null or empty from replaces nothing.
    if (!from || !*from) return 0;
    const std::string_view s = View(), f(from), t(to ? to : "");
    int count = 0;
    std::string out;
    size_t pos = 0;
    // The search resumes after each hit, so hits never overlap: "aa" in "aaa" counts 1.
    for (size_t hit; (hit = s.find(f, pos)) != std::string_view::npos; pos = hit + f.size()) {
        out.append(s, pos, hit - pos);
        out += t;
        ++count;
    }
    if (count) {
        out.append(s.substr(pos));
        // Assign copies from the std::string's separate memory, so from and to may point into this
        // text.
        Assign(out.data(), out.size());
    }
    return count;
}

int CString::Remove(char ch) {
    const int before = GetLength();
    if (std::find(text_, text_ + before, ch) == text_ + before) return 0;
    MakeOwn(static_cast<size_t>(before), static_cast<size_t>(before));
    // std::remove packs the kept characters at the front; SetLength cuts off the tail.
    const size_t after = static_cast<size_t>(std::remove(text_, text_ + before, ch) - text_);
    SetLength(after);
    return before - static_cast<int>(after);
}

int CString::Insert(int index, char ch) {
    // An index out of range inserts at the start or at the end; the new length is returned.
    index = std::clamp(index, 0, GetLength());
    std::string out(View());
    out.insert(static_cast<size_t>(index), 1, ch);
    Assign(out.data(), out.size());
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    if (!text || !*text) return GetLength();
    index = std::clamp(index, 0, GetLength());
    std::string out(View());
    out.insert(static_cast<size_t>(index), text);
    Assign(out.data(), out.size());
    return GetLength();
}

int CString::Delete(int index, int count) {
    const int length = GetLength();
    // Nothing happens for an index outside the text or a count below 1; a count past the end
    // removes to the end, so Delete(3, 10) of "hello" leaves "hel".
    if (index >= 0 && index < length && count > 0) {
        const int removed = std::min(count, length - index);
        MakeOwn(static_cast<size_t>(length), static_cast<size_t>(length));
        std::memmove(text_ + index, text_ + index + removed, static_cast<size_t>(length - index - removed));
        SetLength(static_cast<size_t>(length - removed));
    }
    return GetLength();
}

CString& CString::TrimLeft() { return TrimLeft(kSpaces); }

CString& CString::TrimLeft(char ch) {
    const std::string_view v = View();
    const size_t first = std::min(v.size(), v.find_first_not_of(ch));
    // Assign reads from inside this text: memmove covers the overlap in an own block, and
    // otherwise the old block lives until it is copied.
    if (first > 0) Assign(text_ + first, v.size() - first);
    return *this;
}

CString& CString::TrimLeft(const char* set) {
    const std::string_view v = View();
    const size_t first = std::min(v.size(), v.find_first_not_of(set ? set : ""));
    if (first > 0) Assign(text_ + first, v.size() - first);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = static_cast<size_t>(GetLength());
    while (n > 0 && IsSpace(text_[n - 1])) --n;
    if (n < static_cast<size_t>(GetLength())) Assign(text_, n);
    return *this;
}

CString& CString::TrimRight(char ch) {
    const size_t last = View().find_last_not_of(ch);
    // When every character is trimmed, npos gives a length of 0.
    const size_t n = last == std::string_view::npos ? 0 : last + 1;
    if (n < static_cast<size_t>(GetLength())) Assign(text_, n);
    return *this;
}

CString& CString::TrimRight(const char* set) {
    const size_t last = View().find_last_not_of(set ? set : "");
    const size_t n = last == std::string_view::npos ? 0 : last + 1;
    if (n < static_cast<size_t>(GetLength())) Assign(text_, n);
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

int CString::Find(char ch, int start) const {
    // A start at or past the end finds nothing; the text form below accepts start equal to the
    // length, where an empty text matches.
    if (start < 0 || start >= GetLength()) return -1;
    const size_t hit = View().find(ch, static_cast<size_t>(start));
    return hit == std::string_view::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(const char* text, int start) const {
    if (!text || start < 0 || start > GetLength()) return -1;
    const size_t hit = View().find(text, static_cast<size_t>(start));
    return hit == std::string_view::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const {
    const size_t hit = View().rfind(ch);
    return hit == std::string_view::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(const char* set) const {
    const size_t hit = View().find_first_of(set ? set : "");
    return hit == std::string_view::npos ? -1 : static_cast<int>(hit);
}

void CString::FormatV(const char* format, va_list args) {
    // The arguments may be this very text: the result goes into other memory first.
    char small[256];
    va_list copy;
    va_copy(copy, args);
    // Formats a copy of args into the stack buffer: this measures the result and already holds it
    // when it is at most 255 characters, and args stays unread for a second pass.
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // An error or an empty result leaves the string empty.
    if (needed <= 0) {
        Empty();
        return;
    }
    if (static_cast<size_t>(needed) < sizeof small) {
        Assign(small, static_cast<size_t>(needed));
        return;
    }
    // A longer result is written straight into a new block of this string's allocator; the old
    // block goes only afterwards.
    char* fresh = NewBlock(Allocator(), static_cast<size_t>(needed));
    // needed + 1 leaves room for the terminator that vsnprintf writes.
    std::vsnprintf(fresh, static_cast<size_t>(needed) + 1, format, args);
    DORVANE_STRING_HEADER(fresh)->length = needed;
    LetGo(text_);
    text_ = fresh;
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    // Formats into a separate string first, so the arguments may refer to this text.
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    *this += tail;
}

char* CString::GetBuffer(int minLength) {
    const size_t length = static_cast<size_t>(GetLength());
    const size_t wanted = std::max(length, static_cast<size_t>(std::max(minLength, 0)));
    MakeOwn(wanted, length);  // even for no characters: a caller may write the terminating zero
    // Growing pads with zeros and sets the length: length 3 and GetBuffer(10) add 7 zero bytes and
    // give length 10.
    if (wanted > length) {
        std::memset(text_ + length, 0, wanted - length);
        SetLength(wanted);
    }
    return text_;
}

char* CString::GetBufferSetLength(int length) {
    const size_t wanted = static_cast<size_t>(std::max(length, 0));
    const size_t old = static_cast<size_t>(GetLength());
    // Keeps at most the new length of old characters; shrinking only cuts the length.
    MakeOwn(wanted, std::min(old, wanted));
    if (wanted > old) std::memset(text_ + old, 0, wanted - old);
    SetLength(wanted);
    return text_;
}

void CString::ReleaseBuffer(int newLength) {
    // The shared empty text has nothing to cut and is never written.
    if (IsSharedEmpty(Header())) return;
    const size_t length = static_cast<size_t>(GetLength());
    // A negative newLength stops at the first zero within the length: a 10-character buffer
    // holding "abc" and a zero becomes length 3.
    const size_t cut = newLength < 0 ? strnlen(text_, length) : static_cast<size_t>(newLength);
    // Unshares before cutting so other holders keep their length.
    MakeOwn(length, length);
    // A newLength above the current length is held to it.
    SetLength(std::min(cut, length));
}

CString operator+(const CString& a, const CString& b) {
    // Starts as a share of a; += makes a new block only when it must unshare or grow.
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

namespace {
std::string_view ViewOf(const CString& s) { return {s.GetString(), static_cast<size_t>(s.GetLength())}; }
}  // namespace

// Compares lengths and bytes, so zero bytes inside count; the char* forms use strcmp and stop at
// the first zero.
bool operator==(const CString& a, const CString& b) { return ViewOf(a) == ViewOf(b); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
// Byte-wise order in which a prefix sorts before the longer text.
bool operator<(const CString& a, const CString& b) { return ViewOf(a) < ViewOf(b); }

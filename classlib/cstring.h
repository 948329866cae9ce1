// CString: the class library's text object. A byte string (Windows-1252 in this ANSI build)
// that converts to const char* for the Win32 calls, with the search, trim and formatting
// members the library uses. Comparisons without regard to case fold ASCII letters only, so
// keys compare the same on every machine.
//
// The object is one pointer to zero-terminated characters with the header of
// boundary/dorvane_string.h before them (length, capacity, reference count, allocator), so it
// is the string object that hosts and sibling libraries pass across the boundary. Copies share
// a block until one of them writes; an assignment keeps the target's allocator, so a string of
// another module gets its new block from that module's allocator. Empty strings point at a
// shared empty text (a negative count); each module has its own.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "boundary/dorvane_string.h"

// A string object passed by value across a module boundary: the bare pointer of a copy that the
// callee owns (4 bytes on the stack). CString::CopyForCallee makes it, CString::TakeOver takes
// it over in the callee, whose string then lets go of it.
struct CStringByValue {
    char* text;
};

class CString {
public:
    CString() noexcept;
    CString(const char* text);
    CString(const char* text, int length);
    explicit CString(char ch, int repeat = 1);
    CString(const std::string& text);
    explicit CString(std::string_view text);
    CString(const CString& other) noexcept;
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other);
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const noexcept { return Header()->length; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    // Empties the text; the string keeps its allocator.
    void Empty();

    // Characters by index; an index outside the text reads as '\0'.
    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);

    operator const char*() const noexcept { return text_; }
    const char* GetString() const noexcept { return text_; }
    // The text as a new std::string (zeros inside the text included).
    std::string str() const { return std::string(text_, static_cast<size_t>(GetLength())); }

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    // <0, 0 or >0 as strcmp; CompareNoCase folds ASCII letters.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    // Index of the first match at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    // printf-style formatting of a format the program itself supplies.
    void Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(gnu_printf, 2, 0)));
    void AppendFormat(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

    // Direct access for C APIs that fill a buffer: GetBuffer gives room for at least
    // minLength characters and a terminating zero; ReleaseBuffer(-1) takes the length up to
    // the first zero (never beyond the buffer).
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // --- the object across module boundaries ---
    // The allocator that owns the string's block (for an empty string: the one its next
    // block comes from).
    DorvaneAllocator* Allocator() const noexcept { return Header()->allocator; }
    // This module's allocator (the run-time's heap), which every string made here starts with.
    static DorvaneAllocator* ModuleAllocator() noexcept;
    // A copy for a callee that takes a string object by value (one more reference to the
    // block), and the callee's side: a string that takes over such a copy (or any string
    // object's pointer together with one reference to its block) and lets go of it in the end.
    CStringByValue CopyForCallee() const noexcept;
    static CString TakeOver(CStringByValue value) noexcept;
    // Whether any text can be assigned into this object (another module's, say) without a fault
    // that its header shows: it points at characters, its header names an allocator with a grow
    // function (every assignment that needs a new block calls it), and a block the object holds
    // alone (a count of 1) has room that is not negative and an allocator with a release function
    // (the block is written in place or freed). A shared empty text and a block shared with other
    // objects are never freed nor written here, so their allocator's release is not needed. The
    // header and the allocator are read as bytes; a pointer to memory that is no header cannot
    // be told from a good one.
    bool CanTakeAnyText() const noexcept;

private:
    DorvaneStringHeader* Header() const noexcept { return DORVANE_STRING_HEADER(text_); }
    std::string_view View() const noexcept { return {text_, static_cast<size_t>(GetLength())}; }
    // The text becomes these characters (which may lie in the string's own block).
    void Assign(const char* chars, size_t count);
    void Append(const char* chars, size_t count);
    // Makes the block the string's own, with room for `capacity` characters, keeping the first
    // `keep`; `roomy` grows by half again as much, for appends.
    void MakeOwn(size_t capacity, size_t keep, bool roomy = false);
    // Sets the length of an own block and its terminating zero.
    void SetLength(size_t length) noexcept;

    char* text_;
};

// The string object of the public header, and its by-value form: one pointer each.
static_assert(sizeof(CString) == sizeof(char*) && sizeof(CString) == sizeof(dorvane_c::CString),
              "a string object is the one pointer to its characters");
static_assert(sizeof(CStringByValue) == sizeof(char*), "a string object passed by value is one pointer");

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);

// Case-insensitive comparison of ASCII letters, as CString::CompareNoCase.
int CompareTextNoCase(std::string_view a, std::string_view b);

#include "classlib/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

char FoldAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Clamp a (first, count) pair to the text, as the class library does for Mid/Left/Right.
std::string Slice(const std::string& s, int first, int count) {
    const int len = static_cast<int>(s.size());
    first = std::clamp(first, 0, len);
    count = std::clamp(count, 0, len - first);
    return s.substr(static_cast<size_t>(first), static_cast<size_t>(count));
}

}  // namespace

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

CString::CString(const char* text, int length) {
    if (text && length > 0) s_.assign(text, strnlen(text, static_cast<size_t>(length)));
}

CString& CString::operator=(const char* text) {
    s_ = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch) {
    s_.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const {
    return (index >= 0 && index < GetLength()) ? s_[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch) {
    if (index >= 0 && index < GetLength()) s_[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
    s_ += text.s_;
    return *this;
}

CString& CString::operator+=(const char* text) {
    if (text) s_ += text;
    return *this;
}

CString& CString::operator+=(char ch) {
    s_ += ch;
    return *this;
}

int CString::Compare(const char* text) const { return std::strcmp(s_.c_str(), text ? text : ""); }

int CString::CompareNoCase(const char* text) const {
    return CompareTextNoCase(std::string_view(s_.c_str()), text ? text : "");
}

CString CString::Mid(int first) const { return Slice(s_, first, GetLength()); }
CString CString::Mid(int first, int count) const { return Slice(s_, first, count); }
CString CString::Left(int count) const { return Slice(s_, 0, count); }
CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    return Slice(s_, GetLength() - count, count);
}

CString CString::SpanIncluding(const char* set) const {
    return CString(s_.substr(0, std::min(s_.size(), s_.find_first_not_of(set ? set : ""))));
}

CString CString::SpanExcluding(const char* set) const {
    return CString(s_.substr(0, std::min(s_.size(), s_.find_first_of(set ? set : ""))));
}

CString& CString::MakeUpper() {
    for (char& ch : s_) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return *this;
}

CString& CString::MakeLower() {
    for (char& ch : s_) ch = FoldAscii(ch);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(s_.begin(), s_.end());
    return *this;
}

int CString::Replace(char from, char to) {
    int count = 0;
    for (char& ch : s_) {
        if (ch == from) {
            ch = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* from, const char* to) {
    if (!from || !*from) return 0;
    const std::string f(from), t(to ? to : "");
    int count = 0;
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = s_.find(f, pos)) != std::string::npos; pos = hit + f.size()) {
        out.append(s_, pos, hit - pos);
        out += t;
        ++count;
    }
    if (count) {
        out.append(s_, pos, std::string::npos);
        s_.swap(out);
    }
    return count;
}

int CString::Remove(char ch) {
    const size_t before = s_.size();
    s_.erase(std::remove(s_.begin(), s_.end(), ch), s_.end());
    return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, char ch) {
    index = std::clamp(index, 0, GetLength());
    s_.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    index = std::clamp(index, 0, GetLength());
    if (text) s_.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0) {
        s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < s_.size() && IsSpace(s_[i])) ++i;
    s_.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char ch) {
    s_.erase(0, std::min(s_.size(), s_.find_first_not_of(ch)));
    return *this;
}

CString& CString::TrimLeft(const char* set) {
    s_.erase(0, std::min(s_.size(), s_.find_first_not_of(set ? set : "")));
    return *this;
}

CString& CString::TrimRight() {
    size_t n = s_.size();
    while (n > 0 && IsSpace(s_[n - 1])) --n;
    s_.resize(n);
    return *this;
}

CString& CString::TrimRight(char ch) {
    const size_t last = s_.find_last_not_of(ch);
    s_.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::TrimRight(const char* set) {
    const size_t last = s_.find_last_not_of(set ? set : "");
    s_.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

int CString::Find(char ch, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    const size_t hit = s_.find(ch, static_cast<size_t>(start));
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(const char* text, int start) const {
    if (!text || start < 0 || start > GetLength()) return -1;
    const size_t hit = s_.find(text, static_cast<size_t>(start));
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const {
    const size_t hit = s_.rfind(ch);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(const char* set) const {
    const size_t hit = s_.find_first_of(set ? set : "");
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

void CString::FormatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) {
        s_.clear();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    s_.assign(buffer.data(), static_cast<size_t>(needed));
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    s_ += tail.s_;
}

char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
    return s_.data();
}

char* CString::GetBufferSetLength(int length) {
    s_.resize(static_cast<size_t>(std::max(length, 0)));
    return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        newLength = static_cast<int>(strnlen(s_.c_str(), s_.size()));
    }
    s_.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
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

bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }

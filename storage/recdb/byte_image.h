// Stored records are byte images with fixed little-endian field offsets. These are the one set
// of helpers through which every field is read and written: memcpy-based, so fields may sit at
// any alignment, and texts are always bounded by their field's width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace image {

// A field of type T at a byte offset (the build is little-endian, as the stored data).
template <typename T>
T Get(const void* base, size_t offset) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(base) + offset, sizeof(T));
    return value;
}

template <typename T>
void Put(void* base, size_t offset, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(static_cast<uint8_t*>(base) + offset, &value, sizeof(T));
}

// A field read from an image of known size: false (and value untouched) when the field does
// not lie wholly inside the image.
template <typename T>
bool TryGet(std::span<const uint8_t> bytes, size_t offset, T& value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    value = Get<T>(bytes.data(), offset);
    return true;
}

// The zero-terminated text of a field of `width` bytes; a field without a zero gives all of
// its bytes, never more. The view reads the field where it lies.
inline std::string_view GetTextView(const void* base, size_t offset, size_t width) {
    const char* p = static_cast<const char*>(base) + offset;
    const void* zero = std::memchr(p, 0, width);
    return std::string_view(p, zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : width);
}
inline std::string GetText(const void* base, size_t offset, size_t width) {
    return std::string(GetTextView(base, offset, width));
}

// Stores a text in a field of `width` bytes: at most width-1 characters, then zeros to the
// end of the field, so the field is always terminated.
inline void PutText(void* base, size_t offset, size_t width, std::string_view text) {
    if (width == 0) return;
    char* p = static_cast<char*>(base) + offset;
    const size_t n = text.size() < width - 1 ? text.size() : width - 1;
    if (n > 0) std::memcpy(p, text.data(), n);
    std::memset(p + n, 0, width - n);
}

// Bytes of a field, copied as they are.
inline void GetBytes(const void* base, size_t offset, void* out, size_t count) {
    std::memcpy(out, static_cast<const uint8_t*>(base) + offset, count);
}
inline void PutBytes(void* base, size_t offset, const void* in, size_t count) {
    std::memcpy(static_cast<uint8_t*>(base) + offset, in, count);
}

}  // namespace image

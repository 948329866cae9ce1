/* The string object that crosses the boundary of dorvane.dll and of the sibling libraries: one
   pointer to zero-terminated characters, with a header just before them that says how long the
   text is, how much room its block has, how many string objects share the block and which
   allocator owns it. Plain C (C89), for hosts written in any language; the class library's
   CString is this object. */
#ifndef DORVANE_STRING_H
#define DORVANE_STRING_H

/* The standard Windows calling convention (the callee removes the arguments). */
#if defined(_WIN32)
#define DORVANE_CALL __stdcall
#elif defined(__GNUC__)
#define DORVANE_CALL __attribute__((stdcall))
#else
#define DORVANE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An allocator: an object with its own two functions, usually the first member of a larger
   object of its owner's. Every block of a string belongs to the allocator named in its header,
   and only that allocator's functions grow or free it, so each module frees with its own
   run-time what was allocated for it, whichever run-time the other modules were built with.

   grow:    a block of at least `bytes` bytes; with `block` null a new one, else the block
            made that size with its first bytes kept (it may move: the old block is then gone;
            a block that already has `bytes` bytes may stay as it is). Null when there is no
            memory or no block can have that size, the old block untouched. The library grows
            a string's block only for more characters than its header's capacity.
   release: frees a block that grow gave. */
typedef struct DorvaneAllocator DorvaneAllocator;
struct DorvaneAllocator {
    void*(DORVANE_CALL* grow)(DorvaneAllocator* self, void* block, unsigned int bytes);
    void(DORVANE_CALL* release)(DorvaneAllocator* self, void* block);
};

/* The header of a string block (16 bytes); the characters follow it directly, then a zero.

   length:    characters before the terminating zero (a text may hold zeros of its own).
   capacity:  characters the block has room for, the terminating zero aside.
   refs:      string objects that share the block; the last one to let go frees it. A
              negative count marks a shared empty text that is never freed nor written: each
              module keeps one, and a host may keep its own, naming its own allocator, so that
              what the library writes into the host's empty strings is allocated for the host.
   allocator: the owner of the block (of the shared empty text: the allocator that writing
              into a string of it uses). */
typedef struct DorvaneStringHeader {
    int length;
    int capacity;
    int refs;
    DorvaneAllocator* allocator;
} DorvaneStringHeader;

/* A string object's header from its characters, and the characters after a header. */
#define DORVANE_STRING_HEADER(text) ((DorvaneStringHeader*)(void*)(text)-1)
#define DORVANE_HEADER_TEXT(header) ((char*)(void*)((DorvaneStringHeader*)(header) + 1))

/* How a host makes and frees string objects (see CString below):
   - an empty one: point it at the characters of an empty header of its own, which lives as long
     as its strings do: { 0, 0, -1, &allocator } followed by a zero byte;
   - one with a text of n characters: a block of sizeof(DorvaneStringHeader) + n + 1 bytes from
     its allocator's grow, the header { n, n, 1, &allocator }, the characters and a zero;
   - freeing one: when the header's refs is not negative, take one from it; at zero, pass the
     header (the block) to the release function of the allocator it names.
   When the library assigns a text into a host's string object it keeps the object's allocator:
   it writes into the object's own block when that is unshared (refs 1) and big enough, and
   otherwise takes a block from the object's allocator's grow and lets go of the old one as
   above (which calls release when refs was 1). The text is known only once the user has chosen,
   so an object the library would write must be ready for any text:
   - it points at characters: a zero-filled object (a null text pointer) is no string object,
     and the library has no allocator of the host's to give it a text with;
   - its header names an allocator (not null) whose grow is not null;
   - when its refs is 1 (a block of its own), its capacity is not negative and its allocator's
     release is not null.
   A shared empty text (refs negative) and a block that other objects share (refs above 1) are
   neither freed nor written in place by the library, so there the allocator's release may be
   null (it is the host's own business when it lets go of them). An export that would write into
   an object that breaks one of these rules returns 0 before it shows, writes or takes over
   anything (dorvane.h); objects it does not write are not looked at. The library sees only what
   the header and the allocator hold: a pointer to memory that is no header, no allocator or no
   function cannot be told from a good one. */

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The string object itself: the one pointer (4 bytes in the 32-bit build). In C++ the library
   uses the class library's CString in its place, which has this layout; there this one is in
   the namespace dorvane_c. */
#ifdef __cplusplus
namespace dorvane_c {
#endif
typedef struct CString {
    char* text;
} CString;
#ifdef __cplusplus
} /* namespace dorvane_c */
#endif

#endif /* DORVANE_STRING_H */

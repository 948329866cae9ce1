/*
 * Copies the word table that the running program carries as a resource into a string.
 */
#include "host/word_table_resource.h"

#include <windows.h>

#include "host/host_resource_ids.h"

bool LoadWordTableResource(std::string& text, std::string& error) {
    HMODULE program = GetModuleHandleA(nullptr);
    // Both the find and the load may fail, and the null checks carry either failure down to the
    // single test.
    HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(IDR_WORD_TABLE), MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(program, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        error = "the program carries no word table";
        return false;
    }
    // The resource bytes carry no terminator, so the length comes from SizeofResource.
    text.assign(static_cast<const char*>(bytes), SizeofResource(program, found));
    return true;
}

// Paths and files as the host stand-in handles them: Windows paths made absolute, joined and
// split, the folder of the host program itself (where dorvane.dll lies), and whole files written
// and read in one go.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The full path of a path (relative ones from the current folder), without a closing
// backslash unless it is a drive's root; the path as given when it cannot be resolved.
std::string FullPath(const std::string& path);
// "X:..." or "\\..." (or "\...": rooted on the current drive).
bool IsAbsolutePath(const std::string& path);
// folder + "\" + name (no doubled backslash).
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder part of a path (without the closing backslash), or "." when there is none.
std::string FolderOf(const std::string& path);
// Makes the folder with every missing level; false with the reason.
bool MakeFolder(const std::string& folder, std::string& error);
// The folder of the running program.
std::string ProgramFolder();
// Writes the bytes as the whole file (replacing it); false with the reason.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);
bool WriteWholeFile(const std::string& path, std::string_view text, std::string& error);

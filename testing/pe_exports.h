// The names a 32-bit PE file (a DLL) exports, read from its export directory, so tests check
// the export table of the files the build made: the product and the stand-in libraries.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// The export names of the file's bytes, in the directory's order; empty with a reason in
// `error` when the bytes are not a 32-bit PE image with an export directory.
std::vector<std::string> ExportNames(const std::string& file, std::string& error);
// A path the build gives (a Linux path) as Wine sees it: "Z:" before a leading '/', and
// backslashes for slashes.
std::string BuildPathInWine(std::string path);

}  // namespace testkit

/*
 * Reuses or makes a benchmark site by its marker file: text equal to the shape reuses the folder,
 * other text refuses it, and a marker that does not open leaves the work to make.
 */
#include "bench/site_marker.h"

#include <cstdio>

#include "host/host_files.h"

bool EnsureMarkedSite(const std::string& folder, const char* marker, const std::string& shape,
                      const std::function<bool(std::string& error)>& make, std::string& error) {
    if (std::FILE* file = std::fopen(JoinPath(folder, marker).c_str(), "rb")) {
        char text[64] = {};
        const size_t got = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        // Only the bytes read (at most 63) are compared, untrimmed, so a trailing newline makes
        // another shape.
        if (std::string(text, got) == shape) return true;
        error = folder + " holds a site of another shape: remove it first";
        return false;
    }
    return make(error);
}

bool MarkSite(const std::string& folder, const char* marker, const std::string& shape, std::string& error) {
    return WriteWholeFile(JoinPath(FullPath(folder), marker), shape, error);
}

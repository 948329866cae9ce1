// The benchmark's sites are made once and reused: a site folder holds a marker file with the
// shape it was made with, and a folder whose marker names another shape is refused.
#pragma once

#include <functional>
#include <string>

// The site in `folder` as `shape` describes it: reused when its marker file `marker` holds that
// text, refused when it holds another, else made by `make` (which reports "making ...") and
// then marked. False with the reason in `error`.
bool EnsureMarkedSite(const std::string& folder, const char* marker, const std::string& shape,
                      const std::function<bool(std::string& error)>& make, std::string& error);

// Writes the marker of a site just made.
bool MarkSite(const std::string& folder, const char* marker, const std::string& shape, std::string& error);

// StandInConfig: what a stand-in sibling function does on this call, read afresh on every call
// from "siblings.ini" in the folder that the environment variable DORVANE_SIBLINGS names (read
// with GetEnvironmentVariableA, so a host that sets it in its own process is followed). Each
// function has its own section, named after the function:
//   result = N        the value returned (default 0: nothing done)
//   text = T          the text written into the function's out-buffer (code or description)
//   terminate = 0     fill the whole out-buffer with the text repeated, without a terminator
//   code = C, number = N, name = N, logger-type = T   the record the function hands back
//                     (number: a new location's number in the zone it is given)
//   apply = 1         also carry the change out on the site's databases
//   longitude = X, latitude = Y            the calibration's values
// Without the variable there is no configuration: every function returns 0 and logs nothing.
#pragma once

#include <string>

inline constexpr char kStandInFolderVariable[] = "DORVANE_SIBLINGS";
inline constexpr char kStandInConfigFile[] = "siblings.ini";
inline constexpr char kStandInLogFile[] = "calls.log";

class StandInConfig {
public:
    // The section of one function.
    explicit StandInConfig(const char* function);

    // The folder named by the variable ("" when it is not set).
    const std::string& Folder() const { return folder_; }
    bool Active() const { return !folder_.empty(); }

    int Int(const char* key, int fallback) const;
    double Double(const char* key, double fallback) const;
    // The key's text; `found` tells whether the key is there at all.
    std::string Text(const char* key, bool* found = nullptr) const;
    bool Has(const char* key) const;

    int Result() const { return Int("result", 0); }
    bool Apply() const { return Int("apply", 0) != 0; }

private:
    std::string function_;
    std::string folder_;
    std::string file_;
};

// Writes the configured out-text into an out-buffer of `size` bytes: the text cut to size-1
// characters and terminated, or with "terminate = 0" the whole buffer filled by the text
// repeated and no terminator. Nothing when the key is absent.
void WriteOutText(const StandInConfig& config, char* buffer, int size);

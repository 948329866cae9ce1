/*
 * Splits figure text into lines and hands each line's key and value to `take`: "sets 12" gives
 * "sets" and "12".
 */
#include "bench/figure_lines.h"

#include <sstream>

void ForEachFigureLine(const std::string& text,
                       const std::function<void(const std::string& key, const std::string& value)>& take) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Stripping the trailing CR lets text with CRLF line ends give the same keys and values. A
        // line with no blank is skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        take(line.substr(0, blank), line.substr(blank + 1));
    }
}

// The set the comment tests write into: set A0001 with two channels' header files, each a record
// file with the comment "Old comment" between other records; and the comment a reader gets.
#pragma once

#include <string>
#include <vector>

#include "storage/recdb/record_file.h"
#include "testing/temp_folder.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace commenttest {

inline constexpr char kSetId[] = "A0001";
inline const std::vector<std::string> kHeaders = {"A0001001.D1H", "A0001001.D2H"};

// Puts both headers into `folder`; false when one could not be written.
inline bool PutHeaders(const std::string& folder) {
    std::string comment = "Old comment";
    comment.resize(41, '\0');
    for (const std::string& name : kHeaders) {
        const std::string bytes = recordfile::File({recordfile::Record(7, 0, recordfile::Payload(3000, 'k')),
                                                    recordfile::Record(4, 0, comment),
                                                    recordfile::Record('A', 1, recordfile::Payload(6, 't'))});
        if (!testkit::WriteFileBytes(folder + "\\" + name, bytes)) return false;
    }
    return true;
}

// The comment a reader gets from a header, or "<none>".
inline std::string CommentOf(const std::string& path) {
    char buffer[41] = {};
    if (ReadRecord(path.c_str(), 4, 0, buffer, 1, 41, true) != 41) return "<none>";
    return std::string(buffer);
}

}  // namespace commenttest

// The kinds of record-file write the writer tests put through failures and stops: each a file as
// the write finds it, the items written, the replace flag, and the file as a complete write leaves
// it, all built by hand from the format (record_file_builder.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/recdb/record_file.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace recordfile {

// One item of a write, its payload kept alive by the case.
struct WriteItem {
    uint8_t tag;
    uint8_t id;
    std::string payload;
};

struct WriteCase {
    const char* what;
    std::string before;  // the file as the write finds it
    std::vector<WriteItem> items;
    bool replace;
    std::string after;  // the file as a complete write leaves it
};

// The write list of the items, in their order.
inline std::vector<RecordDescriptor> ListOf(std::vector<WriteItem>& items) {
    std::vector<RecordDescriptor> list(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        list[i] = RecordDescriptor{items[i].tag, items[i].id, items[i].payload.data(), 1,
                                   static_cast<int32_t>(items[i].payload.size())};
        list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
    }
    return list;
}

inline std::string WithTrailer(std::string bytes) {
    FixTrailer(bytes);
    return bytes;
}

// Small writes of every kind: in place, marks and appends, lists, cut-short records and zeros cut
// off, an empty file given its header.
inline std::vector<WriteCase> WriteCases() {
    const std::string a = Record('A', 0, Payload(8, 'a'));
    const std::string b = Record('B', 0, Payload(8, 'b'));
    const std::string comment40 = Record(4, 0, Payload(40, 'c'));
    const std::string bulk = Record(7, 0, Payload(3000, 'k'));
    const std::string cut = Head(2, 0, 500) + Payload(120, 'x');
    return {
        {"the first item replaced in place, the second appended",
         File({bulk, a}),
         {{'A', 0, Payload(8, 'A')}, {'B', 0, Payload(8, 'B')}},
         true,
         File({bulk, Record('A', 0, Payload(8, 'A')), Record('B', 0, Payload(8, 'B'))})},
        {"an older record of another length marked deleted, the new one appended",
         File({bulk, comment40, b}),
         {{4, 0, Payload(80, 'C')}},
         true,
         File({bulk, Record(0xFF, 0, Payload(40, 'c')), b, Record(4, 0, Payload(80, 'C'))})},
        {"a record replaced in place",
         File({bulk, a, b}),
         {{'A', 0, Payload(8, 'A')}},
         true,
         File({bulk, Record('A', 0, Payload(8, 'A')), b})},
        {"a list appended",
         File({bulk, a}),
         {{1, 1, Payload(300, '1')}, {1, 2, Payload(30, '2')}},
         false,
         File({bulk, a, Record(1, 1, Payload(300, '1')), Record(1, 2, Payload(30, '2'))})},
        {"a cut-short record cut off, a shorter record written",
         WithTrailer(File({bulk, a}) + cut),
         {{3, 0, Payload(20, 'n')}},
         false,
         File({bulk, a, Record(3, 0, Payload(20, 'n'))})},
        {"a cut-short record cut off, a longer record written",
         WithTrailer(File({bulk, a}) + cut),
         {{3, 0, Payload(900, 'n')}},
         true,
         File({bulk, a, Record(3, 0, Payload(900, 'n'))})},
        {"a cut-short record cut off, a record 2 bytes longer written (the file grows by less than a head)",
         WithTrailer(File({bulk, a}) + cut),
         {{3, 0, Payload(122, 'n')}},
         false,
         File({bulk, a, Record(3, 0, Payload(122, 'n'))})},
        {"zeros behind the records cut off",
         File({bulk, a}) + std::string(200, '\0'),
         {{'A', 0, Payload(8, 'A')}, {'B', 0, Payload(8, 'B')}},
         true,
         File({bulk, Record('A', 0, Payload(8, 'A')), Record('B', 0, Payload(8, 'B'))})},
        {"an empty file given its header", "", {{'A', 0, Payload(8, 'a')}}, false, File({a})},
    };
}

// Writes larger than a page of the file: a record replaced in place, and one replaced by a record
// of another length (the old one marked deleted, the new one appended behind a record that stays).
inline std::vector<WriteCase> LargeWriteCases() {
    const std::string bulk = Record(7, 0, Payload(3000, 'k'));
    const std::string other = Record('B', 0, Payload(8, 'b'));
    return {
        {"a record of 6,000 bytes replaced in place",
         File({bulk, Record(5, 0, Payload(6000, 'p')), other}),
         {{5, 0, Payload(6000, 'q')}},
         true,
         File({bulk, Record(5, 0, Payload(6000, 'q')), other})},
        {"a record of 10,000 bytes replaced by one of 12,476",
         File({Record(112, 0, Payload(10000, 'o')), Record(112, 1, Payload(1876, 's'))}),
         {{112, 0, Payload(12476, 'n')}},
         true,
         File({Record(0xFF, 0, Payload(10000, 'o')), Record(112, 1, Payload(1876, 's')),
               Record(112, 0, Payload(12476, 'n'))})},
    };
}

}  // namespace recordfile

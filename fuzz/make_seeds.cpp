// Writes the seeds of the fuzz targets, built with the test fixtures' own builders of the file
// layouts (tests/storage/...), into <folder>/<target>/: well-formed files of each format and a
// few of the damaged ones the tests use. tools/fuzz.sh runs it before fuzzing.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/storage/datasets/data_set_test_support.h"
#include "tests/storage/files/rename_plan_builder.h"
#include "tests/storage/hostside/word_file_builder.h"
#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/recdb/journal_builder.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "tests/storage/recdb/record_file_journal_builder.h"
#include "tests/storage/remote/swap_record_builder.h"

namespace {

std::filesystem::path g_root;

void Seed(const char* target, const std::string& name, const std::string& bytes) {
    const std::filesystem::path folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Parts of an input that stands for several files (fuzz_input.h).
std::string Parts(const std::vector<std::string>& files) {
    std::string input;
    for (const std::string& file : files) input += recordfile::Le32(static_cast<uint32_t>(file.size())) + file;
    return input;
}

void RecordFileSeeds() {
    using namespace recordfile;
    Seed("record_file", "empty", File());
    Seed("record_file", "offices", File({Record('A', 0, Payload(6000, 'a'))}));
    Seed(
        "record_file", "repeated",
        File({Record(0x22, 1, Payload(400, 'd')), Record(0x22, 1, Payload(10, 'e')), GapRecord(1, 50),
              Record(0xFF, 0, Payload(20, 'x')), Record(112, 0, Payload(300, 'l')), Record(112, 1, Payload(60, 's'))}));
    std::string cut = File({Record('P', 0, Payload(100, 'p'))});
    cut.resize(cut.size() - 30);
    FixTrailer(cut);
    Seed("record_file", "cut-record", cut);
    // A first write into a new file cut short in its record, and 16-bit samples appended under the
    // trailer of before and cut short where their bytes hold a whole record ending at the end.
    Seed("record_file", "new-file-cut", UntrailedHeader() + Record(0x22, 1, Payload(300, 's')).substr(0, 150));
    std::string ramp;
    for (uint16_t sample = 0; sample < 300; ++sample) ramp += Le16(sample);
    Seed("record_file", "samples-cut", File({Record('A', 0, Le32(7))}) + Record(0x22, 1, ramp).substr(0, 194));
    Seed("office_table", "offices", File({Record('A', 0, Payload(6000, 'a'))}));
    // A location's setup file (tag 'P') and a data set's header with its setup records (tag 1).
    std::string dial;
    for (const char* number : {"ATD0123\r", "ATD99\r", "ATD\r", "ATD12345678901234567890123456789"}) {
        std::string field(number);
        field.resize(32, '\0');
        dial += field;
    }
    Seed("setup_records", "setup",
         File({Record('P', 1, dial), Record('P', 2, Payload(96, '\x01')), Record('P', 3, Payload(6, 'w')),
               Record('P', 4, Payload(576, 'v')), Record('P', 5, Payload(324, 'b')), Record('P', 6, Payload(720, 'c')),
               Record('P', 254, Payload(50, 'n')), Record('P', 255, Payload(9, 'h'))}));
    Seed("setup_records", "header-76",
         File({Record(1, 76, Payload(512, 's')), Record(1, 77, Payload(200, 't')), Record(0x22, 1, Payload(40, 'd'))}));
    Seed("setup_records", "header-63-short",
         File({Record(1, 63, Payload(26, 'q')), Record(1, 254, Payload(110, 'r'))}));
    Seed("office_table", "short", File({Record('A', 0, Payload(60, 'b')), Record('A', 1, Payload(6000, 'c'))}));

    // Writes: a file, the items (replace flag, then tag, id, length / 37 and payload bytes), a
    // journal, cut points.
    const std::string header =
        File({Record(1, 76, Payload(512, 's')), Record(4, 0, Payload(40, 'c')), Record('A', 0, Payload(8, 'a'))});
    const std::string comment = std::string("\x01\x04\x00\x02", 4) + Payload(74, 'C');
    const std::string cuts = Le32(3) + Le32(40) + Le32(75) + Le32(600);
    RecordJournalParts journal;
    journal.index = 42;
    journal.oldLength = header.size();
    journal.newLength = header.size() - 10;
    journal.ranges = {{0, header.substr(0, 12), "ABCDEFGHIJKL"}, {300, "xy", "XY"}};
    journal.cutOff = header.substr(header.size() - 10);
    Seed("record_file_write", "comment", Parts({header, comment, RecordFileJournal(journal), cuts}));
    Seed("record_file_write", "new-file",
         Parts({"", std::string("\x00\x22\x01\x08", 4) + Payload(296, 'd') + std::string("A\x00\x01", 3), "", cuts}));
    Seed("record_file_write", "zeros-behind",
         Parts({File({Record('A', 0, Payload(8, 'a'))}) + std::string(200, '\0'),
                std::string("\x01\x41\x00\x01", 4) + Payload(37, 'A'), "", cuts}));
}

void DatabaseSeeds() {
    using namespace dbtest;
    DatabaseBuilder locations("loggerdb", 5, 4);
    locations.Add("0001001", "North one", Payload(12476, 1)).Add("0001002", "North two", Payload(12476, 2), 1);
    locations.Add("0002001", "South one", Payload(12476, 3));
    Seed("record_database", "locations", Parts({locations.Index(), locations.Names(), locations.Data()}));
    DatabaseBuilder zones("zonedb", 4, 3, FloatBytes(2.1f));
    for (int i = 0; i < 6; ++i) zones.Add("Z" + std::to_string(i), "zone " + std::to_string(i), Payload(46, i), i == 2);
    Seed("record_database", "old-zones", Parts({zones.Index(), zones.Names(), zones.Data()}));
    // Two data files: the second's records are named by file number 1.
    DatabaseBuilder groups("functndb");
    groups.Add("F1", "group", Payload(49, 7));
    std::string index = groups.Index() + IndexEntry("F2", 49, 1, 132, 49, 0);
    const std::string second = Header("functndb", 0, 0, kVersion310, 132 + 20 + 49) +
                               RecordHeader(49, 49, 156, 200, 0, Checksum(Payload(49, 8))) + Payload(49, 8);
    Seed("record_database", "two-files", Parts({index, groups.Names(), groups.Data(), second}));
}

void WordSeeds() {
    using namespace wordfiles;
    Seed("word_file", "words", WordFile({"OK", "Cancel", "&Open<TAB>the file<CR>now", "%s  :  %s", ""}));
    Seed("word_file", "bad-check", Header() + RawEntry(3, 0, 4, 0, "keytext"));
    Seed("word_file", "cut", Header() + RawEntry(3, 0, 400, 0, "key"));
    Seed("word_file", "language", LanguageFile("Deutsch", "deu"));
}

void TextSeeds() {
    Seed("farsi_table", "dates",
         "05/03/2007, 14  Esfand  1385\r\nno comma on this line 06/03/2007\r\n 07 / 03 / 2007 ,16 Esfand,1385\r\n"
         "05/03/2007,second of the same key\r\n5/3/2007,short key\n05/03/07,two-digit year\n");
    Seed("farsi_table", "long-line", std::string(300, 'x') + "," + std::string(300, 'y') + "\n01/01/2000,a\n");
    Seed("ftp_listing", "mlsd",
         "type=cdir;modify=20200101000000; .\r\ntype=pdir;modify=20200101000000; ..\r\n"
         "type=file;size=1234;modify=20210607080910; loggerdb.idx\r\n"
         "type=dir;modify=20220101010101; R0012001\r\n"
         "type=file;size=5000000000;modify=20230101000000.25; big file; with; blanks.dat\r\n"
         "type=file;size=7; no-time.dat\ntype=file;size=x;modify=garbage; odd.dat\r\n"
         "Type=File;Size=9;Modify=20240229235959; ..\\up.dat\r\n");
    Seed("ftp_listing", "mdtm", "213 20210607080910\r\n");
}

void MapSeeds() {
    using namespace recordfile;
    // A calibrated map with a bar, a plus link and its picture, as the map tests write them.
    std::string calibration;
    for (const int32_t corner : {10, 790, 20, 580}) calibration += Le32(static_cast<uint32_t>(corner));
    for (const double value : {174.5, 175.1, 48.2, 47.7, 0.0, 0.0, 0.0, 0.0}) {
        char bytes[8];
        std::memcpy(bytes, &value, 8);
        calibration += std::string(bytes, 8);
    }
    std::string links(27200, '\0');
    const auto link = [&links](size_t entry, int32_t kind, const std::string& path, int32_t x, int32_t y) {
        std::string bytes = Le32(static_cast<uint32_t>(kind)) + path;
        bytes.resize(264, '\0');
        bytes += Le32(static_cast<uint32_t>(x)) + Le32(static_cast<uint32_t>(y));
        links.replace(entry * 272, 272, bytes);
    };
    link(0, 1, "north.map", 0, 0);
    link(1, 5, "C:\\site\\maps\\harbour.bmp", 300, 200);
    link(2, 6, "CON", 1, 1);
    std::string picture("C:\\site\\maps\\region.bmp");
    picture.resize(260, '\0');
    Seed("map_file", "calibrated", File({Record(113, 0, calibration), Record(113, 1, links), Record(113, 2, picture)}));
    Seed("map_file", "short-records", File({Record(113, 0, calibration.substr(0, 40)), Record(113, 2, "region")}));
    // Links at the very ends of the int range, on the picture and on a bar: drawn, they once
    // overflowed.
    links.assign(27200, '\0');
    link(0, 5, "C:\\site\\maps\\harbour.bmp", INT32_MIN + 7, INT32_MIN + 7);
    link(1, 6, "C:\\site\\maps\\harbour.bmp", INT32_MAX, INT32_MIN);
    link(2, 1, "north.map", INT32_MIN + 7, INT32_MIN + 7);
    link(3, 4, "north.map", INT32_MAX, INT32_MAX);
    Seed("map_file", "links-at-the-int-ends",
         File({Record(113, 0, calibration), Record(113, 1, links), Record(113, 2, picture)}));

    // 2 x 2 pictures: 24 bits bottom-up, 8 bits with a palette, a V5 header top-down, 16-bit fields.
    const auto bmp = [](uint32_t headerSize, uint16_t bits, bool topDown, uint32_t compression) {
        const uint32_t colours = bits == 8 ? 4 : 0;
        const uint32_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
        const uint32_t stride = (2 * bits + 31) / 32 * 4;
        const uint32_t bitsAt = 14 + headerSize + masks + colours * 4;
        std::string b = "BM" + Le32(bitsAt + stride * 2) + Le32(0) + Le32(bitsAt) + Le32(headerSize) + Le32(2) +
                        Le32(topDown ? static_cast<uint32_t>(-2) : 2u) + Le16(1) + Le16(bits) + Le32(compression) +
                        Le32(stride * 2) + Le32(0) + Le32(0) + Le32(colours) + Le32(0);
        b.resize(14 + headerSize, '\0');
        if (masks) b += Le32(0xF800) + Le32(0x07E0) + Le32(0x001F);
        for (uint32_t i = 0; i < colours; ++i) b += Le32(0x00FF0000u >> (8 * (i % 3)));
        b += Payload(stride * 2, 'p');
        return b;
    };
    Seed("bmp_layout", "24-bit", bmp(40, 24, false, 0));
    Seed("bmp_layout", "8-bit-palette", bmp(40, 8, false, 0));
    Seed("bmp_layout", "v5-top-down", bmp(124, 32, true, 0));
    Seed("bmp_layout", "16-bit-fields", bmp(40, 16, false, 3));
}

void ConversionSeeds() {
    // One stored record of each version (the version index first), as the conversion tests
    // make them: a pattern of the version's size.
    constexpr size_t kSizes[] = {844, 1810, 1820, 1840, 3180, 6144, 6536, 6946, 10996, 12476};
    for (size_t i = 0; i < std::size(kSizes); ++i) {
        Seed("location_conversion", "version-" + std::to_string(i),
             std::string(1, static_cast<char>(i)) + dbtest::Payload(static_cast<int>(kSizes[i]), static_cast<int>(i)));
    }
    Seed("location_conversion", "zone-46",
         std::string(1, '\0') + std::string("Z001\0North", 10) + std::string(36, '\0'));
}

// Journals of an in-place replacement: a zone-sized record (also as earlier builds wrote it: with
// the data file's volume serial and index, and without the new record header and the data file), and a location-sized
// one in data file 2 with a key that changes its spelling; then one cut short.
void JournalSeeds() {
    using namespace dbtest;
    JournalParts zone;
    zone.oldIndex = IndexEntry("Z1", 49, 0, 132, 49, 0);
    zone.newIndex = zone.oldIndex;
    zone.oldName = NameEntry("North", 49, 0, 132, 49, 0);
    zone.newName = NameEntry("North and east", 49, 0, 132, 49, 0);
    zone.newHeader = RecordHeader(49, 49, 132, 132, 0, Checksum(Payload(49, 3)));
    zone.dataFile = {0x5EED0001u, 0x0000000100000042u, 132 + 20 + 49};
    zone.oldPlace = RecordHeader(49, 49, 132, 132, 0, Checksum(Payload(49, 1))) + Payload(49, 1);
    zone.newRecord = Payload(49, 3);
    Seed("rollback_journal", "zone", Journal(zone));
    zone.version = 3;
    zone.newRecordCrc = Crc32Of(Payload(49, 3));
    Seed("rollback_journal", "zone-third-version", Journal(zone));
    zone.version = 1;
    Seed("rollback_journal", "zone-first-version", Journal(zone));
    JournalParts location;
    location.file = 2;
    location.headerOffset = 132 + 2 * (20 + 12476);
    location.indexOffset = 132 + 24 * 170;
    location.nameOffset = 132 + 68 * 170;
    location.oldIndex = IndexEntry("0001001", 12476, 2, location.headerOffset, 12476, 1);
    location.newIndex = IndexEntry("0002001", 12476, 2, location.headerOffset, 12476, 0);
    location.newHeader =
        RecordHeader(12476, 12476, location.indexOffset, location.nameOffset, 0, Checksum(Payload(12476, 4)));
    location.dataFile = {0x5EED0001u, 0x0000000100000043u, 132 + 5 * (20 + 12476)};
    location.oldPlace =
        RecordHeader(12476, 12476, location.indexOffset, location.nameOffset, 1, Checksum(Payload(12476, 2))) +
        Payload(12476, 2);
    location.newRecord = Payload(12476, 4);
    const std::string whole = Journal(location);
    Seed("rollback_journal", "location", whole);
    Seed("rollback_journal", "cut", whole.substr(0, whole.size() / 2));
}

// Swap records of a database fetch: the files of a database with the journal its open set
// aside, one without a rename, one of no file, and one cut short.
void SwapRecordSeeds() {
    using swaptest::SwapRecord;
    const std::string whole = SwapRecord({"loggerdb.idx", "loggerdb.nmx", "loggerdb.000", "loggerdb.001"},
                                         {{"loggerdb-journal", "loggerdb-journal-not-applied-2"}}, {"loggerdb.001"});
    Seed("fetch_swap_record", "database", whole);
    Seed("fetch_swap_record", "one-file", SwapRecord({"zonedb.000"}));
    Seed("fetch_swap_record", "empty", SwapRecord({}));
    Seed("fetch_swap_record", "cut", whole.substr(0, whole.size() / 2));
}

// Records of runs of renames: a channel swap's, a data-set copy's, none, and one cut short.
void RenamePlanSeeds() {
    using renameplantest::PlanRecord;
    const std::string swap = PlanRecord(
        {{"M0001001.01D", 0x0000000100000043ull}, {"M0001001.02D", 0x45}},
        {{"M0001001.01D", "M0001001.XXD"}, {"M0001001.02D", "M0001001.01D"}, {"M0001001.XXD", "M0001001.02D"}});
    Seed("rename_plan_record", "channel-swap", swap);
    Seed("rename_plan_record", "data-set-copy",
         PlanRecord({{"M0001001.01H", 7}, {"~new~M0001001.01H", 8}},
                    {{"M0001001.01H", "~old~M0001001.01H"}, {"~new~M0001001.01H", "M0001001.01H"}},
                    {"~old~M0001001.01H"}, {"~new~M0001001.01H"}));
    Seed("rename_plan_record", "empty", PlanRecord({}, {}));
    Seed("rename_plan_record", "cut", swap.substr(0, swap.size() / 2));
}

// Data-set headers, as the sample site and the header tests write them: a control part (the
// check switch, the bytes of the sample files), then a header name and its file per channel.
std::string HeaderControl(bool check, uint64_t sampleBytes) {
    return std::string(1, check ? '\1' : '\0') + recordfile::Le32(static_cast<uint32_t>(sampleBytes)) +
           recordfile::Le32(static_cast<uint32_t>(sampleBytes >> 32));
}

void DataSetHeaderSeeds() {
    using datasettest::Header;
    using datasettest::HeaderFile;
    using datasettest::Time;
    const char* target = "data_set_header";
    // An M set with the aligning setup record: two channels, counted from 96 two-byte samples.
    Header aligned;
    aligned.intervalSeconds = 900;
    aligned.count = 96;
    aligned.start = Time{0, 0, 0, 1, 3, 24};
    aligned.setup49 = datasettest::AlignedSetup(10, 1, 1, 0);
    aligned.settings = std::string(90, '\0');
    aligned.channelEntry = std::string(32, '\0');
    Seed(target, "m-aligned",
         Parts({HeaderControl(true, 192), "M0001001.01H", HeaderFile(aligned), "M0001001.02H", HeaderFile(aligned)}));
    // An A set of four-byte samples and an S set, the check switch off.
    Header events;
    events.count = 288;
    events.sampleType = 5;
    events.outputType = 0;
    Header starts;
    starts.intervalSeconds = 60;
    starts.count = 120;
    starts.start = Time{0, 0, 5, 2, 3, 24};
    Seed(target, "a-and-s",
         Parts({HeaderControl(false, 0), "A0001001.01H", HeaderFile(events), "S0001001.01H", HeaderFile(starts)}));
    // A U set of millisecond intervals and an I set.
    Header fast;
    fast.intervalSeconds.reset();
    fast.interval16 = 100;
    fast.count = 600;
    fast.start = Time{0, 30, 10, 4, 3, 24};
    Header inspection;
    inspection.intervalSeconds = 600;
    inspection.count = 144;
    Seed(target, "u-milliseconds-and-i",
         Parts({HeaderControl(true, 1200), "U0001001.01H", HeaderFile(fast), "I0001001.01H", HeaderFile(inspection)}));
    // A damaged A set: channel 2 counts differently, with the times of a time adjustment.
    Header adjusted;
    adjusted.count = 200;
    adjusted.startBefore = Time{0, 0, 9, 4, 3, 24};
    adjusted.timeA2 = Time{0, 0, 8, 4, 3, 24};
    adjusted.timeA21 = Time{0, 0, 7, 4, 3, 24};
    Seed(target, "damaged-adjusted",
         Parts({HeaderControl(false, 0), "A0002001.01H", HeaderFile(Header{}), "A0002001.02H", HeaderFile(adjusted)}));
    // Edges of the header tests: a comment without terminator, huge figures, the longest interval.
    Header edges;
    edges.rawComment = std::string(41, 'x');
    edges.intervalSeconds = 99 * 3600 + 59 * 60 + 59;
    edges.count = 0x7FFFFFFF;
    edges.setup49 = datasettest::AlignedSetup(65535, 0, 65535, 65535);
    Seed(target, "edges", Parts({HeaderControl(true, 0xFFFFFFFFFull), "M0003001.16H", HeaderFile(edges)}));
    std::string cut = HeaderFile(Header{});
    cut.resize(cut.size() - 3);
    Seed(target, "cut", Parts({HeaderControl(false, 0), "A0004001.01H", cut}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    g_root = argv[1];
    RecordFileSeeds();
    DatabaseSeeds();
    WordSeeds();
    TextSeeds();
    ConversionSeeds();
    MapSeeds();
    JournalSeeds();
    SwapRecordSeeds();
    RenamePlanSeeds();
    DataSetHeaderSeeds();
    return 0;
}

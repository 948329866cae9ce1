/*
 * Writes the outputs of a saved location: its XML description under the data folder's WebDocs
 * folder and, when the host settings ask for them, per-channel point files. PublishLocation checks
 * the host database and the ID, takes one UTC time, then runs PublishXml and PublishPointFiles in
 * that order. A folder or writer that fails ends only its own step. PointStatuses compares the
 * record with the one it replaced to decide, per channel, whether a file is written and which
 * record supplies it.
 */
#include "storage/locations/location_publish.h"

#include <memory>

#include "classlib/clock.h"
#include "storage/files/file_helpers.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/location_rules.h"
#include "storage/locations/location_xml_writer.h"
#include "storage/locations/point_file.h"

namespace {

constexpr char kWebDocs[] = "WebDocs";
constexpr uint16_t kFlowChannelClass = 2;

void PublishXml(const HostDatabase& host, const LocationRecord& record) {
    const CString dataFolder = host.DataFolder();
    CString folder = dataFolder + "\\" + kWebDocs;
    if (MakeDirectoryPath(folder) != kFolderMade) return;
    auto writer = std::make_unique<CLocationXmlWriter>();
    if (writer->Begin(LocationXmlPath(dataFolder, record.Id()), host.ZoneCodeLength(), host.LocationNumberLength())) {
        writer->WriteLoggerXml(record);
        writer->Finish();
    }
}

void PublishPointFiles(const HostDatabase& host, const LocationRecord& record, const LocationRecord* previous,
                       int64_t now) {
    const auto statuses = PointStatuses(record, previous);
    const HostSettings& settings = host.Settings();
    if (settings.PointFilesOn() == 0) return;
    CString folder = settings.PointFileFolder();
    // No folder named: no point files (a path made from an empty folder would lie in the root
    // of the current drive).
    if (folder.IsEmpty()) return;
    folder.MakeLower();
    const bool zeroFill = settings.FunctionIdFill() != 0;

    for (int n = 1; n <= LocationRecord::kChannels; ++n) {
        const char status = statuses[n - 1];
        if (status == kNoPointStatus) continue;
        // A removed point is described from the replaced record, since the saved one no longer
        // carries it.
        const LocationRecord& source = status == kPointDeleted ? *previous : record;
        const int channel = n - 1;
        const CString id = source.Id();
        // An ID unfit for a file name, or a folder that cannot be made, skips only this channel.
        if (!IsPathSafeIdText(id)) continue;
        const CString path = folder + "\\" + PointFileName(id, n, now, zeroFill);
        CString made = folder;
        if (MakeDirectoryPath(made) != kFolderMade) continue;
        WritePointFile(path, status, now, source.Name(), id, source.ChannelClass(channel) == kFlowChannelClass, n,
                       source.ChannelName(channel), source);
    }
}

}  // namespace

CString LocationXmlPath(const char* dataFolder, const char* id) {
    CString path;
    // Example: data folder D:\Data and ID AB_0001 give D:\Data\WebDocs\tessikdbAB_0001.xml.
    path.Format("%s\\%s\\%s%s.xml", dataFolder, kWebDocs, "tessikdb", id);
    return path;
}

void PublishLocation(const LocationRecord& record, const LocationRecord* previous) {
    const HostDatabase* host = CurrentDatabase();
    const CString id = record.Id();
    if (!host || !IsPathSafeIdText(id)) return;
    // One time for the whole call: it is passed to every point file's name and writer.
    const int64_t now = CurrentClock().NowUtcSeconds();
    PublishXml(*host, record);
    PublishPointFiles(*host, record, previous, now);
}

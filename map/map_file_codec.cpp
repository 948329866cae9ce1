/*
 * Encodes and decodes the map file's three records as fixed byte layouts, checks paths for length,
 * control characters and device names, and works out the map, picture and maps-folder paths that
 * go with a name. The calibration is read and written at fixed offsets: four int32 pixel corners,
 * then four doubles of corner longitudes and latitudes, then four edge doubles. Links are
 * fixed-size slots, each holding a kind, a zero-ended path field and an x, y pair. DecodeMapFile
 * reads all three records from a file image in one list and reports whether anything but zeros
 * follows the last record.
 */
#include "map/map_file_codec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "ftpkit/ftp_names.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_head.h"
#include "storage/recdb/record_image.h"

namespace {

// One byte of the path field is kept for the terminating zero that DecodePathField requires.
constexpr size_t kMaxPathChars = kPathFieldSize - 1;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// The file name of a path (after the last backslash, slash or drive colon) split at its last
// dot into base name and extension (with its dot).
struct FileNameParts {
    std::string folder;  // with its trailing separator
    std::string base;
    std::string extension;
};

// "C:\maps\coast.v2.bmp" gives folder "C:\maps\", base "coast.v2" and extension ".bmp". "C:north"
// gives folder "C:" and base "north", with no extension.
FileNameParts SplitFileName(std::string_view path) {
    FileNameParts parts;
    const size_t slash = path.find_last_of("\\/:");
    const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    parts.folder = std::string(path.substr(0, start));
    const std::string_view name = path.substr(start);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        parts.base = std::string(name);
    } else {
        parts.base = std::string(name.substr(0, dot));
        parts.extension = std::string(name.substr(dot));
    }
    return parts;
}

// A picture's extension: any of three letters (".bmp", ".jpg", ".gif", ".ico", ".png", ".wmf",
// ".emf", ...), and the longer ones of the JPEG pictures the loader reads.
bool IsPictureExtension(std::string_view extension) {
    // Any dot and three characters counts, ".txt" as well as ".bmp"; of the four-character ones,
    // only ".map" is turned down.
    if (extension.size() == 4) return !EqualsNoCase(extension, ".map");
    for (const char* known : {".jpeg", ".jfif"}) {
        if (EqualsNoCase(extension, known)) return true;
    }
    return false;
}

}  // namespace

MapCalibration DecodeCalibration(std::span<const uint8_t> b) {
    MapCalibration c;
    // A buffer too short for the layout gives a default-constructed calibration.
    if (b.size() < kCalibrationSize) return c;
    const uint8_t* p = b.data();
    c.corner1X = image::Get<int32_t>(p, 0);
    c.corner2X = image::Get<int32_t>(p, 4);
    c.corner1Y = image::Get<int32_t>(p, 8);
    c.corner2Y = image::Get<int32_t>(p, 12);
    c.corner1Lon = image::Get<double>(p, 16);
    c.corner2Lon = image::Get<double>(p, 24);
    c.corner1Lat = image::Get<double>(p, 32);
    c.corner2Lat = image::Get<double>(p, 40);
    c.edges.left = image::Get<double>(p, 48);
    c.edges.top = image::Get<double>(p, 56);
    c.edges.right = image::Get<double>(p, 64);
    c.edges.bottom = image::Get<double>(p, 72);
    return c;
}

void EncodeCalibration(const MapCalibration& c, std::span<uint8_t> out) {
    // A buffer that is too short is left untouched.
    if (out.size() < kCalibrationSize) return;
    uint8_t* p = out.data();
    image::Put<int32_t>(p, 0, c.corner1X);
    image::Put<int32_t>(p, 4, c.corner2X);
    image::Put<int32_t>(p, 8, c.corner1Y);
    image::Put<int32_t>(p, 12, c.corner2Y);
    image::Put<double>(p, 16, c.corner1Lon);
    image::Put<double>(p, 24, c.corner2Lon);
    image::Put<double>(p, 32, c.corner1Lat);
    image::Put<double>(p, 40, c.corner2Lat);
    image::Put<double>(p, 48, c.edges.left);
    image::Put<double>(p, 56, c.edges.top);
    image::Put<double>(p, 64, c.edges.right);
    image::Put<double>(p, 72, c.edges.bottom);
}

bool IsCalibrated(const MapCalibration& c) {
    // Both pixel axes must differ between the corners and all four coordinates must be finite.
    // Corners at (10,20) and (10,300) fail on X, while equal longitudes still pass.
    return c.corner1X != c.corner2X && c.corner1Y != c.corner2Y && std::isfinite(c.corner1Lon) &&
           std::isfinite(c.corner2Lon) && std::isfinite(c.corner1Lat) && std::isfinite(c.corner2Lat);
}

bool IsUsablePath(std::string_view path) {
    if (path.empty() || path.size() > kMaxPathChars) return false;
    for (char ch : path) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    // Each component between separators is tested, after anything up to a colon is dropped.
    // "C:\maps\a.map" tests "maps" and "a.map", and the empty remains of "C:" and of a trailing
    // separator are skipped.
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of("\\/", start);
        std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // A drive ("C:") is no device; a component after a drive colon ("C:CON") is tested.
        if (const size_t colon = part.find(':'); colon != std::string_view::npos) part.remove_prefix(colon + 1);
        if (!part.empty() && IsDeviceName(part)) return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> DecodePathField(std::span<const uint8_t> field) {
    // A zero must occur within the first kPathFieldSize bytes, or within a shorter field. A field
    // without one gives nothing, and so does an empty text before the zero, which IsUsablePath
    // refuses.
    const size_t width = std::min(field.size(), kPathFieldSize);
    const void* zero = std::memchr(field.data(), 0, width);
    if (!zero) return std::nullopt;
    std::string path(reinterpret_cast<const char*>(field.data()), static_cast<const uint8_t*>(zero) - field.data());
    if (!IsUsablePath(path)) return std::nullopt;
    return path;
}

std::vector<MapLinkEntry> DecodeLinks(std::span<const uint8_t> bytes) {
    std::vector<MapLinkEntry> links;
    // Slots beyond the byte count or beyond kLinkEntryCount are never read.
    const size_t count = std::min(bytes.size() / kLinkEntrySize, kLinkEntryCount);
    for (size_t i = 0; i < count; ++i) {
        const std::span<const uint8_t> entry = bytes.subspan(i * kLinkEntrySize, kLinkEntrySize);
        MapLinkEntry link;
        link.kind = image::Get<int32_t>(entry.data(), 0);
        // Slots with an out-of-range kind or an unusable path are skipped, so the list is packed
        // and an entry's index need not equal its slot.
        if (link.kind < kLeftBar || link.kind > kMinusLink) continue;
        std::optional<std::string> path = DecodePathField(entry.subspan(4, kPathFieldSize));
        if (!path) continue;
        link.path = std::move(*path);
        // Slot layout: kind at offset 0, the path field from offset 4, x at 264 and y at 268.
        link.x = image::Get<int32_t>(entry.data(), 264);
        link.y = image::Get<int32_t>(entry.data(), 268);
        links.push_back(std::move(link));
    }
    return links;
}

void EncodeLinks(std::span<const MapLinkEntry> links, std::span<uint8_t> out) {
    // Zeroing first leaves every slot past the last link all zero. Links beyond the slots are
    // dropped, so 120 links fill the first 100 slots.
    std::fill(out.begin(), out.end(), uint8_t{0});
    const size_t count = std::min({links.size(), kLinkEntryCount, out.size() / kLinkEntrySize});
    for (size_t i = 0; i < count; ++i) {
        uint8_t* entry = out.data() + i * kLinkEntrySize;
        image::Put<int32_t>(entry, 0, links[i].kind);
        image::PutText(entry, 4, kPathFieldSize, links[i].path);
        image::Put<int32_t>(entry, 264, links[i].x);
        image::Put<int32_t>(entry, 268, links[i].y);
    }
}

std::optional<std::string> JoinMapsPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::nullopt;
    std::string joined(folder);
    // The backslash is always added, so a folder that already ends in one yields a doubled
    // separator. A result of kMaxMapPath characters or more gives nothing.
    joined += '\\';
    joined += name;
    if (joined.size() >= kMaxMapPath) return std::nullopt;
    return joined;
}

std::string BaseNameOf(std::string_view path) { return SplitFileName(path).base; }

std::optional<MapNames> NamesForMap(std::string_view mapsFolder, std::string_view name) {
    const FileNameParts parts = SplitFileName(name);
    // A name that is only a folder, such as "maps\", names no map.
    if (parts.base.empty() && parts.extension.empty()) return std::nullopt;
    MapNames names;
    std::string base = parts.base;
    std::string extension = parts.extension.empty() ? std::string(".map") : parts.extension;
    // lastMap keeps the extension as given, before a non-map extension is folded into the base.
    // "north.area" keeps lastMap "north.area" while mapPath becomes folder\north.area.map and the
    // picture candidate folder\north.area.bmp.
    names.lastMap = base + extension;
    // Only the map and picture extensions are extensions; "north.area" is a base name.
    const bool isMap = EqualsNoCase(extension, ".map");
    const bool isPicture = IsPictureExtension(extension);
    if (!isMap && !isPicture) {
        base += extension;
        extension.clear();
    }
    std::optional<std::string> path = JoinMapsPath(mapsFolder, base + (isMap || isPicture ? extension : ""));
    std::optional<std::string> mapPath = JoinMapsPath(mapsFolder, base + ".map");
    if (!path || !mapPath) return std::nullopt;
    std::optional<std::string> joined = JoinMapsPath(mapsFolder, names.lastMap);
    if (!joined) return std::nullopt;
    names.name = *joined;
    names.mapPath = *mapPath;
    // The candidate is lower-cased: "Coast.JPG" gives folder\coast.jpg, while mapPath keeps
    // folder\Coast.map.
    names.pictureCandidate = Lower(isPicture ? *path : *mapPath);
    // For a non-picture name, the candidate comes from mapPath, whose last four characters are
    // always ".map".
    if (!isPicture) names.pictureCandidate.replace(names.pictureCandidate.size() - 4, 4, ".bmp");
    if (!IsUsablePath(names.mapPath) || !IsUsablePath(names.pictureCandidate)) return std::nullopt;
    return names;
}

// Only the stored path's file name is kept; the picture is looked for in the maps folder, and a
// name without an extension takes ".bmp". "D:\old\coast" becomes the maps folder's coast.bmp.
std::optional<std::string> PictureInMapsFolder(std::string_view mapsFolder, std::string_view storedPath) {
    FileNameParts parts = SplitFileName(storedPath);
    if (parts.base.empty() && parts.extension.empty()) return std::nullopt;
    if (parts.extension.empty()) parts.extension = ".bmp";
    std::optional<std::string> path = JoinMapsPath(mapsFolder, parts.base + parts.extension);
    if (!path || !IsUsablePath(*path)) return std::nullopt;
    return path;
}

MapFileContents DecodeMapFile(std::span<const uint8_t> file) {
    MapFileContents contents;
    uint8_t calibration[kCalibrationSize] = {};
    std::vector<uint8_t> links(kLinksSize, 0);
    uint8_t picture[kPathFieldSize] = {};
    RecordDescriptor pictureItem{kMapFileTag, kPicturePathId, picture, 1, static_cast<int32_t>(kPathFieldSize)};
    RecordDescriptor linksItem{kMapFileTag, kLinksId, links.data(), static_cast<int32_t>(kLinksSize), 1};
    RecordDescriptor calibrationItem{kMapFileTag, kCalibrationId, calibration, static_cast<int32_t>(kCalibrationSize),
                                     1};
    calibrationItem.next = &linksItem;
    linksItem.next = &pictureItem;
    // A failed list read leaves found false and all the other fields empty.
    if (record_image::ReadList(file, &calibrationItem) != 0) return contents;
    contents.found = true;
    uint64_t end = record_image::kHeaderRecordOffset;
    // Record heads are followed from the header offset; end stops at the end of the last head that
    // reads. If the first head does not read, every byte after the header offset must be zero for
    // whole to hold.
    for (RecordHead head; RecordHeadInImage(file.data(), file.size(), end, head);) end = head.End();
    contents.whole =
        std::all_of(file.begin() + static_cast<ptrdiff_t>(end), file.end(), [](uint8_t b) { return b == 0; });
    // A record shorter than its field reads as missing; one of the right length is taken.
    if (calibrationItem.bytesRead == static_cast<int32_t>(kCalibrationSize)) {
        contents.calibration = DecodeCalibration(calibration);
    }
    // The links are cut to the bytes actually read, kept between 0 and kLinksSize, so a negative
    // count gives no link bytes.
    links.resize(static_cast<size_t>(std::clamp<int32_t>(linksItem.bytesRead, 0, kLinksSize)));
    contents.links = std::move(links);
    // The picture field is decoded only from the bytes read, so its terminating zero must lie
    // within them.
    if (pictureItem.bytesRead > 0) {
        contents.picturePath =
            DecodePathField(std::span<const uint8_t>(picture, static_cast<size_t>(pictureItem.bytesRead)));
    }
    return contents;
}

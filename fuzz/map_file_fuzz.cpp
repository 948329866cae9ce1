// A map file from its bytes: the calibration, link and picture-path records of the record file,
// the usable links and paths among them, and the names a map opens from the paths it holds; on
// the file as it is and with its trailer put right. The links' positions then go through the
// map's arithmetic as the map and its bars draw, hit-test and place them, at the smallest, the
// plain and the largest zoom.
#include <optional>
#include <string>

#include "fuzz_input.h"
#include "map/map_file_codec.h"
#include "map/map_geometry.h"

namespace {

constexpr float kScales[] = {0.01f, 1.0f, 10.1f};
constexpr int32_t kSizes[] = {1, 400, 65535};

// A map link drawn, hit and converted as the map window does with a link of the file.
void MapLinkGeometry(const MapLinkEntry& link, const std::optional<MapCalibration>& calibration) {
    for (const float scale : kScales) {
        const mapmath::Point draw = mapmath::DrawPoint({link.x, link.y}, scale, scale);
        if (!mapmath::InBox16(draw, draw)) __builtin_trap();
        for (int32_t label = 0; label < 5; ++label) {
            // A marker drawn there is hit on its own icon.
            const mapmath::MarkerHit marker[] = {{draw, label, false}};
            if (mapmath::HitMarker(marker, mapmath::LayoutCallout(draw, label).icon) != 0) __builtin_trap();
        }
    }
    // At zoom 100 a pixel of an ordinary picture is drawn 8 pixels up and left of itself.
    constexpr int32_t kOrdinary = 1 << 20;
    if (link.x > -kOrdinary && link.x < kOrdinary && link.y > -kOrdinary && link.y < kOrdinary &&
        !(mapmath::DrawPoint({link.x, link.y}, 1.0f, 1.0f) == mapmath::Point{link.x - 8, link.y - 8})) {
        __builtin_trap();
    }
    if (!calibration) return;
    const MapCalibration& c = *calibration;
    for (const int32_t size : kSizes) {
        const mapmath::AxisEdges x = mapmath::ExtrapolateAxis(c.corner1X, c.corner1Lon, c.corner2X, c.corner2Lon, size);
        const mapmath::AxisEdges y = mapmath::ExtrapolateAxis(c.corner1Y, c.corner1Lat, c.corner2Y, c.corner2Lat, size);
        const mapmath::Edges edges{x.low, y.low, x.high, y.high};
        const mapmath::LatLon at = mapmath::PixelToLonLat({link.x, link.y}, size, size, edges);
        (void)mapmath::LonLatToPixel(at.latitude90 - 90, at.longitude180 - 180, size, size, edges);
        (void)mapmath::LonLatToPixel(at.latitude90 - 90, at.longitude180 - 180, size, size, c.edges);
    }
}

// A bar link drawn in its bar (20 pixels across, as the container lays them out) beside map
// windows of several sizes, and its draw point taken back as a bar position.
void BarLinkGeometry(const MapLinkEntry& link) {
    for (const int32_t size : kSizes) {
        const mapmath::Rect bar =
            link.kind <= kRightBar ? mapmath::Rect{0, 0, 20, size} : mapmath::Rect{0, 0, size, 20};
        const mapmath::Point draw = mapmath::BarLinkDrawPoint(link.kind, {link.x, link.y}, bar, size, size);
        if (!mapmath::InBox16(draw, draw)) __builtin_trap();
        (void)mapmath::BarPositionFromPixel(draw.x, size);
        (void)mapmath::BarPositionFromPixel(draw.y, size);
    }
}

void Decode(std::span<const uint8_t> file) {
    const MapFileContents contents = DecodeMapFile(file);
    if (contents.links.size() > kLinksSize) __builtin_trap();
    if (contents.calibration) (void)IsCalibrated(*contents.calibration);
    for (const MapLinkEntry& link : DecodeLinks(contents.links)) {
        if (link.kind < kLeftBar || link.kind > kMinusLink || !IsUsablePath(link.path)) __builtin_trap();
        if (const auto names = NamesForMap("C:\\site\\maps", link.path)) {
            if (names->mapPath.size() >= kMaxMapPath) __builtin_trap();
        }
        (void)BaseNameOf(link.path);
        if (link.kind == kPlusLink || link.kind == kMinusLink) {
            MapLinkGeometry(link, contents.calibration);
        } else {
            BarLinkGeometry(link);
        }
    }
    if (contents.picturePath) {
        if (contents.picturePath->size() >= kPathFieldSize) __builtin_trap();
        (void)PictureInMapsFolder("C:\\site\\maps", *contents.picturePath);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    Decode(file);
    Decode(fuzz::WithRightTrailer(file));
    return 0;
}

/*
 * Computes the map view's numbers as plain values: client points to picture pixels, pixels to
 * shifted latitude and longitude and back, zoom and scroll-bar states to their next states, and
 * markers and bar links to draw points and hit boxes. Results that could leave the int32 range
 * pass through TruncToInt or ClampToInt after 64-bit or double arithmetic. No state is shared;
 * only the zoom steps change the value they are given.
 */
#include "map/map_geometry.h"

#include <cmath>
#include <limits>

namespace mapmath {

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Saturates a 64-bit intermediate: 2147483647 + 8 gives 2147483647 instead of wrapping.
int32_t ClampToInt(int64_t value) {
    if (value > kIntMax) return kIntMax;
    if (value < kIntMin) return kIntMin;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    // Testing the ends as doubles also catches infinities; values inside the range truncate toward
    // zero, so -1.9 gives -1.
    if (value >= 2147483647.0) return kIntMax;
    if (value <= -2147483648.0) return kIntMin;
    return static_cast<int32_t>(value);
}

Point ClientToPicture(int32_t x, int32_t y, int32_t scrollX, int32_t scrollY, float scaleX, float scaleY) {
    // The sums are formed in float as the scale is: exact enough for any scroll position.
    const float px = (static_cast<float>(scrollX) + static_cast<float>(x)) / scaleX;
    const float py = (static_cast<float>(scrollY) + static_cast<float>(y)) / scaleY;
    return {TruncToInt(px), TruncToInt(py)};
}

// The differences are checked too, as two finite edges far apart can subtract to infinity; equal
// edges would make LonLatToPixel divide by zero.
bool EdgesUsable(const Edges& e) {
    return std::isfinite(e.left) && std::isfinite(e.right) && std::isfinite(e.top) && std::isfinite(e.bottom) &&
           std::isfinite(e.right - e.left) && std::isfinite(e.bottom - e.top) && e.right != e.left && e.bottom != e.top;
}

LatLon PixelToLonLat(Point p, int32_t width, int32_t height, const Edges& e) {
    LatLon out;
    if (width <= 0 || height <= 0) return out;
    out.longitude180 = static_cast<double>(p.x) / width * (e.right - e.left) + e.left;
    out.latitude90 = static_cast<double>(p.y) / height * (e.bottom - e.top) + e.top;
    return out;
}

std::optional<Point> LonLatToPixel(double latitude, double longitude, int32_t width, int32_t height, const Edges& e) {
    if (width <= 0 || height <= 0) return std::nullopt;
    if (!EdgesUsable(e) || !std::isfinite(latitude) || !std::isfinite(longitude)) return std::nullopt;
    // Degrees are shifted by 180 and 90 to match the stored edges: left 0, right 360, width 1000
    // and longitude 0 give 180 / 360 x 1000 = 500.
    const double x = std::trunc((longitude + 180 - e.left) / (e.right - e.left) * width);
    const double y = std::trunc((latitude + 90 - e.top) / (e.bottom - e.top) * height);
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    Point p;
    p.x = x > width ? -1 : TruncToInt(x);
    p.y = y > height ? -1 : TruncToInt(y);
    return p;
}

// Example: corners (100, 10) and (300, 30) with size 400 give d 200, low 10 - 100 x 20 / 200 = 0
// and high 100 x 20 / 200 + 30 = 40.
AxisEdges ExtrapolateAxis(int32_t pixel1, double value1, int32_t pixel2, double value2, int32_t size) {
    // Corner 1 is the low corner when corner 2's pixel is not smaller.
    const bool firstLow = pixel2 >= pixel1;
    const int64_t lowPixel = firstLow ? pixel1 : pixel2;
    const int64_t highPixel = firstLow ? pixel2 : pixel1;
    const double lowValue = firstLow ? value1 : value2;
    const double highValue = firstLow ? value2 : value1;
    AxisEdges edges;
    const int64_t d = highPixel - lowPixel;
    if (d == 0) return edges;
    const double k = 1.0 / static_cast<double>(d);
    edges.low = lowValue - static_cast<double>(lowPixel) * k * (highValue - lowValue);
    edges.high = static_cast<double>(size - highPixel) * k * (highValue - lowValue) + highValue;
    return edges;
}

// Example: a client of 800 x 600 and a picture of 1600 x 1000 give 50 and 60 percent, so 50.
int32_t FitZoom(int32_t clientWidth, int32_t clientHeight, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 100;
    const double fx = std::trunc(static_cast<double>(clientWidth) / width * 100.0);
    const double fy = std::trunc(static_cast<double>(clientHeight) / height * 100.0);
    const int32_t fit = TruncToInt(fx < fy ? fx : fy);
    return fit < 1 ? 1 : fit;
}

bool ZoomInStep(Zoom& zoom) {
    // The step grows before it is added, so from zoom 100 with step 10 successive calls give 120,
    // then 150.
    if (zoom.zoomX + 10 >= 1000) return false;
    zoom.step += 10;
    zoom.zoomX += static_cast<float>(zoom.step);
    zoom.zoomY += static_cast<float>(zoom.step);
    return true;
}

bool ZoomOutStep(Zoom& zoom, int32_t fitX, int32_t fitY) {
    // Both zooms are lowered even when true is returned: from 150 with step 30, the step becomes
    // 20 and the zoom 130.
    zoom.step -= 10;
    if (zoom.step < 10) zoom.step = 10;
    zoom.zoomX -= static_cast<float>(zoom.step);
    zoom.zoomY -= static_cast<float>(zoom.step);
    return static_cast<float>(fitX) > zoom.zoomX || static_cast<float>(fitY) > zoom.zoomY;
}

int32_t ScaledSize(int32_t size, float scale) {
    return TruncToInt(static_cast<double>(static_cast<float>(size) * scale));
}

ScrollBar UpdatedScrollBar(const ScrollBar& old, int32_t scaled, int32_t client) {
    ScrollBar bar;
    bar.minimum = 0;
    // Example: scaled 1000 in a client of 400 gives maximum 1000 - 400 + 200 - 1 = 799 and page
    // 200.
    bar.maximum = ClampToInt(static_cast<int64_t>(scaled) - client + client / 2 - 1);
    bar.page = client / 2;
    // Compared unsigned, so a negative page or maximum counts as very large; an old bar with no
    // range or a covering page puts the thumb mid-range, 399 in the example above.
    if (old.maximum == 0 || static_cast<uint32_t>(old.page) >= static_cast<uint32_t>(old.maximum)) {
        bar.position = bar.maximum / 2;
    } else {
        // Old position 100 of maximum 400 becomes 100 x 799 / 400 = 199, truncated.
        bar.position = ClampToInt(static_cast<int64_t>(old.position) * bar.maximum / old.maximum);
    }
    return bar;
}

// Codes 0 to 7 follow the SB_ scroll codes in order; any other code keeps the position.
int32_t ScrollCodePosition(const ScrollBar& bar, int32_t code, int32_t thumb) {
    const int64_t position = bar.position;
    switch (code) {
    case 0:  // line up
        return position > bar.minimum ? ClampToInt(position - 1) : bar.position;
    case 1:  // line down
        return position < bar.maximum ? ClampToInt(position + 1) : bar.position;
    case 2:  // page up
        if (position <= bar.minimum) return bar.position;
        // Stops at the range end: from 50 with page 200, page up gives 0 rather than -150.
        return ClampToInt(position - bar.page < bar.minimum ? bar.minimum : position - bar.page);
    case 3:  // page down
        if (position >= bar.maximum) return bar.position;
        return ClampToInt(position + bar.page > bar.maximum ? bar.maximum : position + bar.page);
    case 4:  // thumb position
    case 5:  // thumb track
        return thumb;
    case 6:  // top
        return position > bar.minimum ? bar.minimum : bar.position;
    case 7:  // bottom
        return position < bar.maximum ? bar.maximum : bar.position;
    default: return bar.position;
    }
}

int32_t WheelPosition(const ScrollBar& bar, int16_t delta) {
    const int64_t half = bar.page / 2;
    // With page 200 and position 300, a delta of -120 gives 400 and +120 gives 200.
    return ClampToInt(delta < 0 ? bar.position + half : bar.position - half);
}

CalloutLayout LayoutCallout(Point d, int32_t labelPosition) {
    // The offsets are taken in 64 bits and kept within the int range: a draw point may lie at
    // its very end.
    auto at = [d](int32_t dx, int32_t dy) {
        return Point{ClampToInt(static_cast<int64_t>(d.x) + dx), ClampToInt(static_cast<int64_t>(d.y) + dy)};
    };
    // Draw point (100, 100) with position 1 gives callout (92, 108) and icon (100, 116); the image
    // number equals the position used.
    switch (labelPosition) {
    case 1: return {1, at(-8, 8), at(0, 16)};
    case 2: return {2, at(-24, -8), at(-16, 0)};
    case 3: return {3, at(8, -8), at(16, 0)};
    default: return {0, at(-8, -24), at(0, -16)};
    }
}

Point DrawPoint(Point picture, float scaleX, float scaleY) {
    // A link's pixel comes from the map file as it stands, anywhere in the int range.
    return {
        ClampToInt(static_cast<int64_t>(TruncToInt(static_cast<double>(static_cast<float>(picture.x) * scaleX))) - 8),
        ClampToInt(static_cast<int64_t>(TruncToInt(static_cast<double>(static_cast<float>(picture.y) * scaleY))) - 8)};
}

// Inclusive at both ends, so the box covers 17 pixels per axis; the far edge is formed in 64 bits.
bool InBox16(Point t, Point p) {
    return static_cast<int64_t>(p.x) >= t.x && static_cast<int64_t>(p.x) <= static_cast<int64_t>(t.x) + 16 &&
           static_cast<int64_t>(p.y) >= t.y && static_cast<int64_t>(p.y) <= static_cast<int64_t>(t.y) + 16;
}

// Later hits replace earlier ones, so among overlapping unselected markers the last wins; a
// selected marker ends the search.
int32_t HitMarker(std::span<const MarkerHit> markers, Point p) {
    int32_t hit = -1;
    for (size_t i = 0; i < markers.size(); ++i) {
        if (!InBox16(LayoutCallout(markers[i].draw, markers[i].labelPosition).icon, p)) continue;
        if (markers[i].selected) return static_cast<int32_t>(i);
        hit = static_cast<int32_t>(i);
    }
    return hit;
}

std::optional<int32_t> BarPositionFromPixel(int32_t pixel, int32_t size) {
    if (size <= 0) return std::nullopt;
    // Per ten thousand of the size: pixel 250 of size 500 gives 5000, which BarPixelFromPosition
    // maps back to 250.
    return ClampToInt(static_cast<int64_t>(pixel) * 10000 / size);
}

int32_t BarPixelFromPosition(int32_t position, int32_t size) {
    return ClampToInt(static_cast<int64_t>(position) * size / 10000);
}

Point BarLinkDrawPoint(int32_t kind, Point stored, const Rect& bar, int32_t mapWidth, int32_t mapHeight) {
    // 64 bits throughout: the stored position comes from the map file as it stands.
    const int64_t x = BarPixelFromPosition(stored.x, mapWidth);
    const int64_t y = BarPixelFromPosition(stored.y, mapHeight);
    // The bar's midpoint across it: for a left bar from x 0 to 20 it is 10, so a kind 1 link is
    // drawn at x 4.
    const int64_t acrossX = bar.left + (static_cast<int64_t>(bar.right) - bar.left) / 2;
    const int64_t acrossY = bar.top + (static_cast<int64_t>(bar.bottom) - bar.top) / 2;
    auto point = [](int64_t px, int64_t py) { return Point{ClampToInt(px), ClampToInt(py)}; };
    switch (kind) {
    case 1: return point(acrossX - 6, y - 8);
    case 2: return point(acrossX - 10, y - 8);
    case 3: return point(x - 8, acrossY - 6);
    default: return point(x - 8, acrossY - 10);
    }
}

ContainerLayout LayoutContainer(const Rect& f) {
    ContainerLayout l;
    // A frame of (0, 0, 400, 300) leaves the map (20, 20, 380, 280).
    l.map = {f.left + 20, f.top + 20, f.right - 20, f.bottom - 20};
    l.left = {f.left, f.top + 20, f.left + 20, f.bottom - 20};
    l.right = {f.right - 20, f.top + 20, f.right, f.bottom - 20};
    l.top = {f.left, f.top, f.right, f.top + 20};
    l.bottom = {f.left, f.bottom - 20, f.right, f.bottom};
    return l;
}

int32_t GradientComponent(int32_t i, int32_t n, int32_t from, int32_t to) {
    // Dividing by n + 1 keeps row n short of `to`: from 0 to 200 with n 3, rows 1 to 3 give 50,
    // 100 and 150.
    const int64_t value = from + static_cast<int64_t>(i) * (to - from) / (static_cast<int64_t>(n) + 1);
    return value > 255 ? 255 : ClampToInt(value);
}

}  // namespace mapmath

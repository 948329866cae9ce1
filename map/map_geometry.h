// The map view's arithmetic as pure functions over values: picture pixels and client points,
// latitude and longitude against pixels through a two-corner calibration, the zoom steps, the
// scroll bar updates and commands, the marker and link boxes, the bars' link positions and the
// layout of the map container. Nothing here touches a window, so every rule can be tested (and
// fuzzed) on its own; the window classes only read and apply the results.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace mapmath {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const Rect&) const = default;
};

// A double truncated toward zero into an int32: NaN gives 0, values beyond the range give the
// nearest end (a plain conversion of such values is undefined and traps in our build).
int32_t TruncToInt(double value);

// --- picture and client ---

// The picture pixel under a client point at the given scroll positions and scales, computed
// in single precision and truncated toward zero.
Point ClientToPicture(int32_t x, int32_t y, int32_t scrollX, int32_t scrollY, float scaleX, float scaleY);

// The picture edges of a calibrated map, in degrees + 180 (longitude) and + 90 (latitude).
struct Edges {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// True when the edges can convert between degrees and pixels: all finite and neither span 0.
bool EdgesUsable(const Edges& edges);

// (latitude + 90, longitude + 180) of a picture pixel of a W x H picture; (0, 0) for a
// picture of no size.
struct LatLon {
    double latitude90 = 0;
    double longitude180 = 0;
};
LatLon PixelToLonLat(Point picture, int32_t width, int32_t height, const Edges& edges);

// The picture pixel of a latitude and longitude in degrees: each axis truncated toward zero,
// -1 in an axis beyond the picture's far edge, negative values as they are (so a point left
// of or above the picture is negative). Nothing for a picture of no size, when the edges are
// not usable or when a value is not finite.
std::optional<Point> LonLatToPixel(double latitude, double longitude, int32_t width, int32_t height,
                                   const Edges& edges);

// One axis of the calibration: the values at pixel 0 and at pixel `size`, extrapolated on the
// straight line through the two corners (pixel, value). Both 0 when the pixels coincide.
struct AxisEdges {
    double low = 0;
    double high = 0;
};
AxisEdges ExtrapolateAxis(int32_t pixel1, double value1, int32_t pixel2, double value2, int32_t size);

// --- zoom ---

struct Zoom {
    float zoomX = 100;
    float zoomY = 100;
    int32_t step = 10;
};

// The zoom (percent) that fits a W x H picture into a client area, keeping proportions: the
// smaller of the two axes' ratios, truncated, and never below 1.
int32_t FitZoom(int32_t clientWidth, int32_t clientHeight, int32_t width, int32_t height);

// One zoom-in: false (nothing changed) when zoom x + 10 reaches 1000; else the step grows by
// 10 and is added to both zooms.
bool ZoomInStep(Zoom& zoom);

// One zoom-out against the fit zoom: the step shrinks by 10 (never below 10) and is taken
// from both zooms; true when the result lies below the fit zoom, so the caller fits instead.
bool ZoomOutStep(Zoom& zoom, int32_t fitX, int32_t fitY);

// The picture size at a zoom (percent): width x scale, truncated, kept within the int range.
int32_t ScaledSize(int32_t size, float scale);

// --- scroll bars ---

struct ScrollBar {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t page = 0;
    int32_t position = 0;
    bool operator==(const ScrollBar&) const = default;
};

// The bar after the picture (scaled size) or the window (client size) changed: range 0 to
// scaled - c + c / 2 - 1, page c / 2, and the position carried over in proportion (64 bits),
// or the middle when the old bar had no range or its page covered it.
ScrollBar UpdatedScrollBar(const ScrollBar& old, int32_t scaled, int32_t client);

// The position a scroll command asks for (SB_LINEUP ... SB_BOTTOM; thumb position and track
// take the thumb position given, which the caller reads with SIF_TRACKPOS). The result is not
// clamped to the range: the window system does that.
int32_t ScrollCodePosition(const ScrollBar& bar, int32_t code, int32_t thumb);

// The position after one wheel message: half a page down for a negative delta, else up.
int32_t WheelPosition(const ScrollBar& bar, int16_t delta);

// --- markers and links ---

// Where a marker's callout and logger icon lie around its draw point D for a label position
// (0 above, 1 below, 2 left, 3 right; other values count as 0), kept within the int range.
struct CalloutLayout {
    int32_t image = 0;  // callout image; its outline is image + 4
    Point callout;
    Point icon;
};
CalloutLayout LayoutCallout(Point draw, int32_t labelPosition);

// The draw point of a picture pixel at a scale: pixel x scale - 8 in each axis, kept within
// the int range (a link's pixel is read from the map file as it stands).
Point DrawPoint(Point picture, float scaleX, float scaleY);

// Bounds-inclusive 16 x 16 box test at a top-left point.
bool InBox16(Point topLeft, Point p);

struct MarkerHit {
    Point draw;
    int32_t labelPosition = 0;
    bool selected = false;
};
// The marker under a point (client point + scroll positions): a selected marker hit is taken
// at once, otherwise the last hit in list order; -1 when none.
int32_t HitMarker(std::span<const MarkerHit> markers, Point p);

// --- bars ---

// A client coordinate as a bar position 0 to 10000 of the map's client size; nothing for a
// size of 0 or less.
std::optional<int32_t> BarPositionFromPixel(int32_t pixel, int32_t size);
// A bar position back to a pixel of the client size (64 bits, truncating).
int32_t BarPixelFromPosition(int32_t position, int32_t size);

// The draw point of a bar link of a kind (1 left, 2 right, 3 top, 4 bottom) in a bar of the
// given client rectangle, for a map window client of mw x mh, kept within the int range.
Point BarLinkDrawPoint(int32_t kind, Point stored, const Rect& bar, int32_t mapWidth, int32_t mapHeight);

// --- the container ---

struct ContainerLayout {
    Rect map, left, right, top, bottom;
};
// The five windows inside the map frame's client rectangle: 20-pixel bars around the map.
ContainerLayout LayoutContainer(const Rect& frame);

// --- the gradient ---

// The colour component of row i of n going from `from` to `to`: from + i x (to - from) / (n + 1),
// truncated toward zero and capped at 255.
int32_t GradientComponent(int32_t i, int32_t n, int32_t from, int32_t to);

}  // namespace mapmath

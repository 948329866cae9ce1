#include "map/map_geometry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace mapmath;

TEST(MapZoom, ZoomInAcceleratesAndStopsBelowOneThousand) {
    Zoom zoom;
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ZoomInStep(zoom));
        seen.push_back(zoom.zoomX);
    }
    EXPECT_EQ(seen, (std::vector<float>{120, 150, 190}));
    EXPECT_EQ(zoom.step, 40);

    Zoom high{980, 980, 20};
    ASSERT_TRUE(ZoomInStep(high));
    EXPECT_EQ(high.step, 30);
    EXPECT_EQ(high.zoomX, 1010);
    EXPECT_FALSE(ZoomInStep(high));
    EXPECT_EQ(high.zoomX, 1010);
    EXPECT_EQ(high.step, 30);
}

TEST(MapZoom, ZoomOutDeceleratesToStepsOfTenAndFitsBelowTheFit) {
    Zoom zoom{190, 190, 40};
    std::vector<float> seen;
    while (!ZoomOutStep(zoom, 100, 100)) seen.push_back(zoom.zoomX);
    EXPECT_EQ(seen, (std::vector<float>{160, 140, 130, 120, 110, 100}));
    EXPECT_EQ(zoom.step, 10);
    EXPECT_EQ(zoom.zoomX, 90);  // below the fit: the caller fits instead
}

TEST(MapZoom, FitZoomIsNeverBelowOneAndKeepsProportions) {
    struct Case {
        int cw, ch, w, h, fit;
    };
    const Case cases[] = {
        {400, 300, 800, 300, 50},  // the width decides
        {400, 300, 200, 600, 50},  // the height decides
        {400, 300, 400, 300, 100},
        {5, 5, 4000, 4000, 1},  // 0.125 % would be 0: kept at 1, so a zoom-out never divides by 0
        {0, 0, 100, 100, 1},
        {1000, 1000, 3, 3, 33333},
    };
    for (const Case& c : cases) EXPECT_EQ(FitZoom(c.cw, c.ch, c.w, c.h), c.fit) << c.cw << "x" << c.ch;
    // A fit of 1 and a zoom of 1: a zoom-out goes below the fit and fits again, never to 0.
    Zoom zoom{1, 1, 10};
    EXPECT_TRUE(ZoomOutStep(zoom, 1, 1));
}

TEST(MapScroll, UpdateCarriesThePositionOverInSixtyFourBits) {
    // 300000 x 200000 overflows 32 bits; the proportion is kept.
    const ScrollBar old{0, 300000, 500, 200000};
    const ScrollBar next = UpdatedScrollBar(old, 601000, 1000);
    EXPECT_EQ(next.minimum, 0);
    EXPECT_EQ(next.maximum, 601000 - 1000 + 500 - 1);
    EXPECT_EQ(next.page, 500);
    EXPECT_EQ(next.position, static_cast<int32_t>(int64_t{200000} * next.maximum / 300000));
}

TEST(MapScroll, UpdateCentresWhenTheOldBarHadNoRange) {
    const ScrollBar noRange{0, 0, 0, 7};
    EXPECT_EQ(UpdatedScrollBar(noRange, 2000, 400).position, (2000 - 400 + 200 - 1) / 2);
    const ScrollBar pageCovers{0, 100, 100, 50};
    EXPECT_EQ(UpdatedScrollBar(pageCovers, 2000, 400).position, (2000 - 400 + 200 - 1) / 2);
    // A negative page compared as unsigned is huge: centred too.
    const ScrollBar negativePage{0, 100, -1, 50};
    EXPECT_EQ(UpdatedScrollBar(negativePage, 2000, 400).position, 899);
}

TEST(MapScroll, CommandsMoveWithinTheRangeAndTheThumbPassesBeyondSixteenBits) {
    const ScrollBar bar{0, 200000, 1000, 150000};
    struct Case {
        int32_t code;
        ScrollBar bar;
        int32_t thumb;
        int32_t expected;
    };
    const Case cases[] = {
        {SB_LINEUP, bar, 0, 149999},
        {SB_LINEUP, {0, 10, 2, 0}, 0, 0},
        {SB_LINEDOWN, bar, 0, 150001},
        {SB_LINEDOWN, {0, 10, 2, 10}, 0, 10},
        {SB_PAGEUP, bar, 0, 149000},
        {SB_PAGEUP, {0, 10, 4, 3}, 0, 0},
        {SB_PAGEDOWN, bar, 0, 151000},
        {SB_PAGEDOWN, {0, 10, 4, 8}, 0, 10},
        {SB_THUMBPOSITION, bar, 123456, 123456},  // past 65535: from SIF_TRACKPOS
        {SB_THUMBTRACK, bar, 70000, 70000},
        {SB_TOP, bar, 0, 0},
        {SB_TOP, {0, 10, 2, 0}, 0, 0},
        {SB_BOTTOM, bar, 0, 200000},
        {SB_ENDSCROLL, bar, 99, 150000},
    };
    for (const Case& c : cases) EXPECT_EQ(ScrollCodePosition(c.bar, c.code, c.thumb), c.expected) << "code " << c.code;
}

TEST(MapScroll, WheelMovesHalfAPage) {
    const ScrollBar bar{0, 1000, 200, 500};
    EXPECT_EQ(WheelPosition(bar, -120), 600);  // towards the user: down
    EXPECT_EQ(WheelPosition(bar, 120), 400);
    const ScrollBar distant{0, 0, 200, std::numeric_limits<int32_t>::max()};
    EXPECT_EQ(WheelPosition(distant, -120), std::numeric_limits<int32_t>::max());
}

TEST(MapCoordinates, LonLatToPixelEdges) {
    // Left 0.5 W of degrees: longitude -2.5 .. -1.5 (+180), latitude 52.5 .. 51.5 (+90) top to bottom.
    const Edges e{177.5, 142.5, 178.5, 141.5};
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double lat, lon;
        Edges edges;
        bool converts;
        Point p;
        int32_t width = 1000;
        int32_t height = 1000;
    };
    const Case cases[] = {
        {52.0, -2.0, e, true, {500, 500}},
        {52.5, -2.5, e, true, {0, 0}},
        {51.5, -1.5, e, true, {1000, 1000}},    // exactly on the far edge: placed
        {51.4989, -1.4989, e, true, {-1, -1}},  // beyond the far edge
        {52.5, -2.5005, e, true, {0, 0}},       // -0.5 truncates to 0: placed
        {52.75, -2.75, e, true, {-250, -250}},  // left of and above: negative
        {nan, -2.0, e, false, {}},
        {52.0, inf, e, false, {}},
        {52.0, -2.0, {177.5, 142.5, 177.5, 141.5}, false, {}},  // corners coincide: zero span
        {52.0, -2.0, {nan, 142.5, 178.5, 141.5}, false, {}},
        {52.0, -2.0, {-inf, 142.5, inf, 141.5}, false, {}},
        {52.0, 1e300, e, true, {-1, 500}},  // far beyond: no int overflow
        {52.0, -1e300, e, true, {std::numeric_limits<int32_t>::min(), 500}},
        {52.0, -2.0, e, false, {}, 0, 1000},  // a picture of no size: nothing to place on
        {52.0, -2.0, e, false, {}, 1000, 0},
        {52.0, -2.0, e, false, {}, -1000, -1000},
    };
    for (const Case& c : cases) {
        const std::optional<Point> p = LonLatToPixel(c.lat, c.lon, c.width, c.height, c.edges);
        ASSERT_EQ(p.has_value(), c.converts) << c.lat << " " << c.lon << " in " << c.width << " x " << c.height;
        if (p) {
            EXPECT_EQ(*p, c.p) << c.lat << " " << c.lon;
        }
    }
}

TEST(MapCoordinates, CalibrationExtrapolatesBothCornersToTheEdges) {
    // Corners at pixels 100 and 300 with values 10 and 20: 0.05 per pixel.
    AxisEdges edges = ExtrapolateAxis(100, 10.0, 300, 20.0, 400);
    EXPECT_DOUBLE_EQ(edges.low, 5.0);
    EXPECT_DOUBLE_EQ(edges.high, 25.0);
    // The corner order does not matter.
    edges = ExtrapolateAxis(300, 20.0, 100, 10.0, 400);
    EXPECT_DOUBLE_EQ(edges.low, 5.0);
    EXPECT_DOUBLE_EQ(edges.high, 25.0);
    // Coinciding pixels give no edges.
    edges = ExtrapolateAxis(50, 1.0, 50, 2.0, 400);
    EXPECT_EQ(edges.low, 0.0);
    EXPECT_EQ(edges.high, 0.0);
    // Extreme pixels from a damaged file do not overflow.
    edges = ExtrapolateAxis(std::numeric_limits<int32_t>::min(), 1.0, std::numeric_limits<int32_t>::max(), 2.0, 10);
    EXPECT_TRUE(std::isfinite(edges.low));
    // A round trip through the pixels.
    const Edges e{ExtrapolateAxis(100, 10.0, 300, 20.0, 400).low, 0, 25.0, 1};
    EXPECT_EQ(PixelToLonLat({300, 0}, 400, 1, e).longitude180, 20.0);
}

TEST(MapCoordinates, ClientToPictureTruncatesTowardZeroAtTheZoom) {
    EXPECT_EQ(ClientToPicture(10, 20, 0, 0, 1.0f, 1.0f), (Point{10, 20}));
    EXPECT_EQ(ClientToPicture(15, 15, 100, 200, 2.0f, 0.5f), (Point{57, 430}));
    EXPECT_EQ(ClientToPicture(-3, -3, 0, 0, 2.0f, 2.0f), (Point{-1, -1}));
}

TEST(MapMarkers, HitPrefersTheSelectedMarkerElseTheLast) {
    // Two overlapping markers at the same point above (icon box [0,16] x [-16,0] for D = (0,0)).
    std::vector<MarkerHit> markers = {{{0, 0}, 0, false}, {{4, 0}, 0, true}, {{8, 0}, 0, false}};
    EXPECT_EQ(HitMarker(markers, {8, -8}), 1);   // all three hit: the selected one
    EXPECT_EQ(HitMarker(markers, {22, -8}), 2);  // only the last
    markers[1].selected = false;
    EXPECT_EQ(HitMarker(markers, {8, -8}), 2);  // none selected: the last hit
    EXPECT_EQ(HitMarker(markers, {100, 100}), -1);
    // Each label position puts the box on the logger icon.
    struct Case {
        int32_t label;
        Point inside, outside;
    };
    const Case cases[] = {
        {0, {16, -16}, {8, 1}}, {1, {0, 32}, {8, 15}}, {2, {-16, 16}, {1, 8}},
        {3, {32, 0}, {15, 8}},  {7, {0, 0}, {8, 1}},  // unknown positions count as above
    };
    for (const Case& c : cases) {
        const MarkerHit one[] = {{{0, 0}, c.label, false}};
        EXPECT_EQ(HitMarker(one, c.inside), 0) << "label " << c.label;
        EXPECT_EQ(HitMarker(one, c.outside), -1) << "label " << c.label;
    }
}

TEST(MapMarkers, CalloutLayoutAndDrawPoint) {
    EXPECT_EQ(DrawPoint({100, 50}, 1.5f, 2.0f), (Point{142, 92}));
    const CalloutLayout below = LayoutCallout({100, 100}, 1);
    EXPECT_EQ(below.image, 1);
    EXPECT_EQ(below.callout, (Point{92, 108}));
    EXPECT_EQ(below.icon, (Point{100, 116}));
    EXPECT_EQ(LayoutCallout({100, 100}, 3).callout, (Point{108, 92}));
    EXPECT_EQ(LayoutCallout({100, 100}, 2).icon, (Point{84, 100}));
}

// Link positions come from the map file as they stand: at the ends of the int range the draw
// points, callouts and boxes stop at the range's ends instead of running past them.
TEST(MapMarkers, DrawPointsOfPixelsAtTheEndsOfTheIntRangeStayInRange) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        Point picture;
        float scale;
        Point draw;
    };
    const Case cases[] = {
        {{kMin + 7, kMin + 7}, 1.0f, {kMin, kMin}},
        {{kMin, 100}, 0.5f, {-1073741832, 42}},
        {{kMax, 0}, 10.1f, {kMax - 8, -8}},
        {{kMin, kMax}, 10.1f, {kMin, kMax - 8}},
        {{-7, 8}, 1.0f, {-15, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawPoint(c.picture, c.scale, c.scale), c.draw) << c.picture.x << "," << c.picture.y;
    }
    const CalloutLayout low = LayoutCallout({kMin, kMin + 10}, 2);
    EXPECT_EQ(low.callout, (Point{kMin, kMin + 2}));
    EXPECT_EQ(low.icon, (Point{kMin, kMin + 10}));
    const CalloutLayout high = LayoutCallout({kMax, kMax - 10}, 1);
    EXPECT_EQ(high.callout, (Point{kMax - 8, kMax - 2}));
    EXPECT_EQ(high.icon, (Point{kMax, kMax}));
    const CalloutLayout above = LayoutCallout({kMin + 3, kMin + 3}, 0);
    EXPECT_EQ(above.callout, (Point{kMin, kMin}));
    EXPECT_EQ(above.icon, (Point{kMin + 3, kMin}));
    // A marker drawn at the end of the range is still hit on its icon.
    const MarkerHit marker[] = {{{kMin, kMin}, 0, false}};
    EXPECT_EQ(HitMarker(marker, {kMin, kMin}), 0);
    // A bar link stored at the low end of a wide map window.
    EXPECT_EQ(BarLinkDrawPoint(3, {kMin + 7, 0}, {0, 0, 300, 20}, 20000, 160), (Point{kMin, 4}));
    EXPECT_EQ(BarLinkDrawPoint(1, {0, kMin + 7}, {0, 0, 20, 160}, 260, 20000), (Point{4, kMin}));
    EXPECT_EQ(BarLinkDrawPoint(4, {kMax, 0}, {0, 0, 300, 20}, 20000, 160), (Point{kMax - 8, 0}));
}

TEST(MapBars, PositionsAndLayout) {
    EXPECT_EQ(BarPositionFromPixel(80, 160), 5000);
    EXPECT_FALSE(BarPositionFromPixel(80, 0).has_value());  // no size: no link, no division
    EXPECT_EQ(BarPixelFromPosition(5000, 160), 80);
    // A left-bar link at 5000 of a map 160 high, in a 20-pixel bar: (4, 72).
    EXPECT_EQ(BarLinkDrawPoint(1, {0, 5000}, {0, 0, 20, 160}, 260, 160), (Point{4, 72}));
    EXPECT_EQ(BarLinkDrawPoint(2, {0, 5000}, {0, 0, 20, 160}, 260, 160), (Point{0, 72}));
    EXPECT_EQ(BarLinkDrawPoint(3, {5000, 0}, {0, 0, 300, 20}, 260, 160), (Point{122, 4}));
    EXPECT_EQ(BarLinkDrawPoint(4, {5000, 0}, {0, 0, 300, 20}, 260, 160), (Point{122, 0}));

    const ContainerLayout l = LayoutContainer({0, 0, 300, 200});
    EXPECT_EQ(l.map, (Rect{20, 20, 280, 180}));
    EXPECT_EQ(l.left, (Rect{0, 20, 20, 180}));
    EXPECT_EQ(l.right, (Rect{280, 20, 300, 180}));
    EXPECT_EQ(l.top, (Rect{0, 0, 300, 20}));
    EXPECT_EQ(l.bottom, (Rect{0, 180, 300, 200}));
}

TEST(MapPaint, GradientComponents) {
    EXPECT_EQ(GradientComponent(0, 10, 222, 255), 222);
    EXPECT_EQ(GradientComponent(9, 10, 222, 255), 222 + 9 * 33 / 11);
    EXPECT_EQ(GradientComponent(5, 10, 255, 222), 255 - 5 * 33 / 11);
    EXPECT_EQ(GradientComponent(20, 1, 250, 400), 255);  // capped
}

TEST(MapMath, TruncationKeepsToTheIntRange) {
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncToInt(-1e20), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TruncToInt(-0.9), 0);
    EXPECT_EQ(ScaledSize(16384, 1e6f), std::numeric_limits<int32_t>::max());
}

}  // namespace

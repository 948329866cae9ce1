// The scripted user's steps on a pick dialog's map view: the map window and its four link
// bars, found inside the dialog's map frame by where they lie, driven with posted mouse and
// wheel messages. The cursor is put where the mouse is first: Wine sends the windows moves of
// the real pointer, which would otherwise take the tip and the drags elsewhere.
#include <windows.h>

#include <vector>

#include "testing/scripted_user.h"

namespace testkit {
namespace {

constexpr int kMapFrameId = 4060;

// Casting each coordinate to short keeps negative client coordinates intact in the 16-bit halves,
// so a point left of or above the window survives packing.
LPARAM Pack(POINT p) { return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)); }

// Handles filled by FindMapWindows; any left null was not found, and callers treat a null handle
// as "not there yet".
struct MapWindows {
    HWND map = nullptr;
    // Indexed by MapPart value minus one, so the order here must match the order of PartName's
    // names after "map".
    HWND bars[4] = {};  // left, right, top, bottom
};

// EnumChildWindows visits every descendant, not just direct children, so hidden windows are
// dropped here and FindMapWindows drops grandchildren itself.
BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    auto* children = reinterpret_cast<std::vector<HWND>*>(param);
    if (IsWindowVisible(child)) children->push_back(child);
    return TRUE;
}

// The map is the largest window inside the frame; each bar lies on one side of it.
MapWindows FindMapWindows(HWND active) {
    MapWindows found;
    const HWND frame = ScriptedUser::FindControl(active, kMapFrameId);
    // Without the frame every handle stays null, and MapStep reports the part as missing.
    if (!frame) return found;
    std::vector<HWND> children;
    EnumChildWindows(frame, CollectChild, reinterpret_cast<LPARAM>(&children));
    // Starting below zero lets even a zero-sized child become the map; on equal areas the first
    // child found keeps the place.
    long largest = -1;
    RECT mapRect{};
    for (HWND child : children) {
        if (GetParent(child) != frame) continue;
        RECT r{};
        GetWindowRect(child, &r);
        // A 400x300 child gives 120000 and beats a 20x300 bar's 6000.
        const long area = (r.right - r.left) * (r.bottom - r.top);
        if (area > largest) {
            largest = area;
            found.map = child;
            mapRect = r;
        }
    }
    for (HWND child : children) {
        if (child == found.map || GetParent(child) != frame) continue;
        RECT r{};
        GetWindowRect(child, &r);
        // The sides are tried in this order, so a window lying both left of and above the map
        // counts as the left bar; one overlapping the map's span on every side is ignored, and a
        // later window on a side replaces an earlier one.
        if (r.right <= mapRect.left) {
            found.bars[0] = child;
        } else if (r.left >= mapRect.right) {
            found.bars[1] = child;
        } else if (r.bottom <= mapRect.top) {
            found.bars[2] = child;
        } else if (r.top >= mapRect.bottom) {
            found.bars[3] = child;
        }
    }
    return found;
}

// The point is in the window's client coordinates; SetCursorPos needs screen coordinates, hence
// the conversion.
void PutCursor(HWND window, POINT client) {
    POINT screen = client;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
}

const char* PartName(MapPart part) {
    // Indexed by MapPart's value, so Map must be 0 and the four bars 1 to 4 in the order left,
    // right, top, bottom.
    static const char* const kNames[] = {"map", "left bar", "right bar", "top bar", "bottom bar"};
    return kNames[static_cast<int>(part)];
}

std::string At(POINT p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

HWND ScriptedUser::MapWindow(HWND active, MapPart part) {
    // The windows are searched afresh on each call, so a map rebuilt between steps is still found.
    const MapWindows windows = FindMapWindows(active);
    return part == MapPart::Map ? windows.map : windows.bars[static_cast<int>(part) - 1];
}

ScriptedUser& ScriptedUser::MapStep(const std::string& what, MapPart part, std::function<void(HWND)> act) {
    // The action runs only when no menu or message box covers the dialog and the part exists and
    // is visible; otherwise the step reports why it cannot act yet.
    return Add(what + " on the " + PartName(part), [this, part, act](HWND active) {
        if (IsMenu(active) || IsMessageBox(active)) return NotYet("a menu or message box is open");
        const HWND window = MapWindow(active, part);
        if (!window || !IsWindowVisible(window)) return NotYet(std::string("there is no visible ") + PartName(part));
        act(window);
        return true;
    });
}

ScriptedUser& ScriptedUser::MapClick(PointSource at, MapPart part) {
    // The point source is called when the step runs, not when it is queued, so it can depend on
    // the window's size at that moment.
    return MapStep("click", part, [at](HWND window) { PostClick(window, at()); });
}

ScriptedUser& ScriptedUser::MapDoubleClick(PointSource at, MapPart part) {
    return MapStep("double-click", part, [at](HWND window) { PostDoubleClick(window, at()); });
}

ScriptedUser& ScriptedUser::MapRightClick(PointSource at, MapPart part) {
    return MapStep("right-click", part, [at](HWND window) { PostClick(window, at(), WM_RBUTTONDOWN); });
}

ScriptedUser& ScriptedUser::MapClick(POINT at, MapPart part) {
    // Wraps the fixed point in a source that always returns it.
    return MapClick([at] { return at; }, part);
}

ScriptedUser& ScriptedUser::MapDoubleClick(POINT at, MapPart part) {
    return MapDoubleClick([at] { return at; }, part);
}

ScriptedUser& ScriptedUser::MapRightClick(POINT at, MapPart part) {
    return MapRightClick([at] { return at; }, part);
}

ScriptedUser& ScriptedUser::MapDrag(POINT from, POINT to) {
    return MapStep("drag from " + At(from) + " to " + At(to), MapPart::Map, [from, to](HWND window) {
        // The cursor goes to the drag's end, so any move the real pointer produces lands where the
        // drag finishes, not elsewhere.
        PutCursor(window, to);
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, Pack(from));
        // The first move starts the drag, the next ones move the picture.
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, Pack(from));
        // Integer halves: from (10, 20) to (31, 60) gives a middle of (20, 40).
        const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, Pack(middle));
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, Pack(to));
        // No MK_LBUTTON on release: the button is up by then.
        PostMessageA(window, WM_LBUTTONUP, 0, Pack(to));
    });
}

ScriptedUser& ScriptedUser::MapWheel(int delta, bool leftHeld) {
    return MapStep("wheel " + std::to_string(delta), MapPart::Map, [delta, leftHeld](HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        // The wheel always turns over the centre of the map's client area, whatever the point of
        // the other steps.
        POINT screen{client.right / 2, client.bottom / 2};
        ClientToScreen(window, &screen);
        SetCursorPos(screen.x, screen.y);
        const WPARAM keys = leftHeld ? MK_LBUTTON : 0;
        // Unlike the other mouse messages, WM_MOUSEWHEEL carries a screen point; the delta sits
        // signed in the high word, for example -120 for one notch toward the user.
        PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<short>(delta)), Pack(screen));
    });
}

ScriptedUser& ScriptedUser::MapHover(PointSource at, unsigned milliseconds, MapPart part) {
    // Queued as its own step: it moves the pointer once without buttons, and the wait after it
    // gives the map time to show its tip.
    MapStep("rest the mouse", part, [at](HWND window) {
        const POINT point = at();
        PutCursor(window, point);
        PostMessageA(window, WM_MOUSEMOVE, 0, Pack(point));
    });
    // The hover's result is the wait step's chain, so both steps are queued and in this order.
    return WaitMs(milliseconds);
}

ScriptedUser& ScriptedUser::MapHover(POINT at, unsigned milliseconds, MapPart part) {
    return MapHover([at] { return at; }, milliseconds, part);
}

}  // namespace testkit

/*
 * Measures two floors that the benchmark compares against. ReadDatabaseFiles times plain
 * sequential reads of every file of one database. FillBareTree times filling and sorting a bare
 * tree view that has the pick tree's shape. In both, the setup work (finding files, creating
 * windows and the image list) happens before the stopwatch starts, so only the reads, inserts and
 * sorts are timed.
 */
#include "bench/floor_measures.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/stopwatch.h"
#include "classlib/cimage_list.h"
#include "host/host_files.h"
#include "storage/hostside/standard_images.h"

RawRead ReadDatabaseFiles(const std::string& folder, const char* name) {
    // Paths are gathered before the stopwatch starts, so the directory search is not part of the
    // time; directories that match the pattern are skipped.
    std::vector<std::string> paths;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(JoinPath(folder, std::string(name) + ".*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                paths.push_back(JoinPath(folder, found.cFileName));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RawRead read;
    // Read in pieces of at most a megabyte, so the floor's own memory stays small whatever the
    // size of the largest file.
    constexpr DWORD kPiece = 1024 * 1024;
    std::vector<char> buffer(kPiece);
    Stopwatch watch;
    for (const std::string& path : paths) {
        // FILE_SHARE_WRITE lets a file open even while another handle has it open for writing. A
        // file that does not open is skipped and is left out of `files`.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        DWORD got = 0;
        while (ReadFile(file, buffer.data(), kPiece, &got, nullptr) && got > 0) read.bytes += got;
        CloseHandle(file);
        ++read.files;
    }
    read.ms = watch.Ms();
    return read;
}

double FillBareTree(int zones, int perZone) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // The frame has no WS_VISIBLE, so the tree lives in a window that is never shown.
    HWND frame = CreateWindowExA(0, "STATIC", "bare tree", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                                WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                    TVS_SHOWSELALWAYS | TVS_NOTOOLTIPS | TVS_FULLROWSELECT,
                                0, 0, 400, 600, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
    // The pick tree's image list and styles.
    std::unique_ptr<CImageList> images = CreateStandardImageList();
    // The image list stays owned by `images` until the function returns, which comes after
    // DestroyWindow has destroyed the tree along with its frame.
    if (images) SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images->GetSafeHandle()));
    Stopwatch watch;
    // Turning redraw off keeps painting out of the timed inserts; it is turned back on just before
    // the stopwatch is read.
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    TVINSERTSTRUCTA insert{};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    char text[128];
    // One insert struct and one text buffer serve every item; only the parent, the text and the
    // lParam change between inserts.
    insert.item.pszText = text;
    insert.hParent = TVI_ROOT;
    std::snprintf(text, sizeof text, "C:\\site");
    HTREEITEM root =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    insert.hParent = root;
    std::snprintf(text, sizeof text, "Zones and locations");
    HTREEITEM modeNode =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    std::vector<HTREEITEM> zoneNodes;
    for (int z = 0; z < zones; ++z) {
        insert.hParent = modeNode;
        // z % 100 keeps the two-digit form, so zone index 105 gives "Z05  :  District 106". The
        // fill inserts zones × (perZone + 1) + 2 items in all.
        std::snprintf(text, sizeof text, "Z%02d  :  District %d", z % 100, z + 1);
        insert.item.lParam = 1281;
        HTREEITEM zone =
            reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        zoneNodes.push_back(zone);
        insert.hParent = zone;
        insert.item.lParam = 1282;
        for (int l = 0; l < perZone; ++l) {
            std::snprintf(text, sizeof text, "%04d  :  Station %d of district %d", l + 1, l + 1, z + 1);
            SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        }
    }
    // Passing 0 as wParam sorts only the direct children of each item: first the locations within
    // each zone, then the zones under the mode node.
    for (HTREEITEM zone : zoneNodes) SendMessageA(tree, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(zone));
    SendMessageA(tree, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(modeNode));
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    const double ms = watch.Ms();
    DestroyWindow(frame);
    return ms;
}

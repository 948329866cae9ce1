// The window forms of CDC: CPaintDC, CClientDC and CWindowDC.
#include "classlib/cclient_dc.h"
#include "classlib/cpaint_dc.h"
#include "classlib/cwindow_dc.h"
#include "classlib/cwnd.h"

// The window must not be null, because its m_hWnd is read directly; BeginPaint fills m_ps, which
// EndPaint needs again.
CPaintDC::CPaintDC(CWnd* window) : window_(window->m_hWnd) { Attach(::BeginPaint(window_, &m_ps)); }
CPaintDC::~CPaintDC() {
    // The DC is detached first, so this object no longer holds it when EndPaint ends it.
    Detach();
    ::EndPaint(window_, &m_ps);
}

CClientDC::CClientDC(CWnd* window) : window_(SafeHwnd(window)) { Attach(::GetDC(window_)); }
// Detach hands back the DC that GetDC gave, so ReleaseDC gets the same window and DC pair.
CClientDC::~CClientDC() { ::ReleaseDC(window_, Detach()); }

CWindowDC::CWindowDC(CWnd* window) : window_(SafeHwnd(window)) { Attach(::GetWindowDC(window_)); }
// GetWindowDC's DC covers the whole window, frame included, and it too goes back through
// ReleaseDC.
CWindowDC::~CWindowDC() { ::ReleaseDC(window_, Detach()); }

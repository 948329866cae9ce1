// CGdiObject: the owner of one GDI object (pen, brush, font, bitmap, palette). The object is
// deleted with its owner unless it was detached first.
#pragma once

#include <windows.h>

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // Takes ownership of a handle (FALSE when one is held already).
    BOOL Attach(HGDIOBJ object) {
        if (m_hObject || !object) return FALSE;
        m_hObject = object;
        return TRUE;
    }
    HGDIOBJ Detach() {
        HGDIOBJ object = m_hObject;
        m_hObject = nullptr;
        return object;
    }
    BOOL DeleteObject() {
        if (!m_hObject) return FALSE;
        const BOOL deleted = ::DeleteObject(Detach());
        return deleted;
    }
    int GetObject(int size, void* buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
};

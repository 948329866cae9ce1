// The per-call frame that every export but the version query runs around its work: the word
// table and the user's rights for the length of the outermost call, the parent window of the
// call, the nesting count and the Farsi date switch. Nested calls (an export called again on
// the same thread while a dialog of an outer call is open) share it; when a nested call ends,
// the outer call gets its own database object and parent window back.
#pragma once

#include <cstdint>

class CWnd;
class UserRights;

// Opens a call. The export has installed its database object (SetCurrentDatabase) first.
// On the outermost call: loads the word table ("stupword" words 788-2166, "gnrlword" words
// 0-787) and copies the rights table whole into the rights copy (null: everything allowed);
// a nested call leaves both alone and ignores its rights. Every call: counts itself, makes
// `parent` the parent window of the call, and turns Farsi dates on when the settings ask.
void BeginExportCall(const uint8_t* rights, CWnd* parent);
// Closes the call opened last: when no call is left open, frees the word table and the rights
// copy; otherwise puts back the database object and parent window of the call still open.
// Always releases the Farsi date table, which the next Farsi date reads again.
void EndExportCall();

// A call opened for the lifetime of an export's frame: BeginExportCall at construction,
// EndExportCall at End, or at destruction when an exception leaves the frame early, so that no
// fault leaves a call open.
class ExportCallScope {
public:
    ExportCallScope(const uint8_t* rights, CWnd* parent) { BeginExportCall(rights, parent); }
    ~ExportCallScope() { End(); }
    ExportCallScope(const ExportCallScope&) = delete;
    ExportCallScope& operator=(const ExportCallScope&) = delete;
    void End() {
        if (!open_) return;
        open_ = false;
        EndExportCall();
    }

private:
    bool open_ = true;
};

// The parent window of the open call (null between calls and for the database check).
CWnd* CallParentWindow();
// The rights copy of the open calls (null between calls).
UserRights* CallUserRights();
// The number of export calls currently open.
int ExportNestingCount();

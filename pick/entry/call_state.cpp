#include "pick/entry/call_state.h"

#include <memory>
#include <vector>

#include "storage/loggerdata/farsi_dates.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/user_rights.h"
#include "storage/hostside/word_table.h"

namespace {

// What one open call installed, so that an outer call gets it back when a nested one ends.
struct OpenCall {
    HostDatabase* database;
    CWnd* parent;
};

struct CallState {
    int nesting = 0;
    CWnd* parent = nullptr;
    std::unique_ptr<CWordTable> words;
    std::unique_ptr<UserRights> rights;
    std::vector<OpenCall> open;
};

CallState& State() {
    static CallState state;
    return state;
}

constexpr WordGroup kWordGroups[] = {kSetupWordGroup, kGeneralWordGroup};

}  // namespace

void BeginExportCall(const uint8_t* rights, CWnd* parent) {
    CallState& state = State();
    if (!state.words) {
        state.words = std::make_unique<CWordTable>();
        // A missing or damaged word file does not stop the call: missing words show as "*****".
        state.words->LoadWordTable(kWordGroups);
        SetCurrentWordTable(state.words.get());
        state.rights = std::make_unique<UserRights>();
        state.rights->SetTable(rights, 0, -1);
    }
    ++state.nesting;
    state.parent = parent;
    state.open.push_back({CurrentDatabase(), parent});
    const HostDatabase* database = CurrentDatabase();
    if (database && database->Settings().FarsiDates() == 1) EnableFarsiDates();
}

void EndExportCall() {
    CallState& state = State();
    // An end without a matching begin does not push the count below zero, so it cannot free
    // the words of a later call early.
    if (state.nesting > 0) --state.nesting;
    if (!state.open.empty()) state.open.pop_back();
    if (state.nesting <= 0) {
        if (state.words) {
            SetCurrentWordTable(nullptr);
            state.words.reset();
            state.rights.reset();
        }
        state.parent = nullptr;
    } else if (!state.open.empty()) {
        // The call still open goes on with its own objects, not the nested call's.
        SetCurrentDatabase(state.open.back().database);
        state.parent = state.open.back().parent;
    }
    ReleaseFarsiDates();
}

CWnd* CallParentWindow() { return State().parent; }

UserRights* CallUserRights() { return State().rights.get(); }

int ExportNestingCount() { return State().nesting; }

// Makes the pick dialog of a variant for an export call or a nested pick. A variant that is
// not built yet gives no dialog: the caller then ends as a dialog that could not be shown
// (result 0, nothing written back). Tests put a factory of their own in place.
#pragma once

#include <functional>
#include <memory>

#include "pick/entry/pick_call_dialog.h"

// The variant's dialog, constructed (no window yet), or null when the variant does not exist.
std::unique_ptr<PickCallDialog> MakePickDialog(PickVariant variant, const PickDialogArgs& args);

using PickDialogFactory = std::function<std::unique_ptr<PickCallDialog>(PickVariant, const PickDialogArgs&)>;

// Puts a factory in place of the built-in one for the life of the object (tests).
class ScopedPickDialogFactory {
public:
    explicit ScopedPickDialogFactory(PickDialogFactory factory);
    ~ScopedPickDialogFactory();
    ScopedPickDialogFactory(const ScopedPickDialogFactory&) = delete;
    ScopedPickDialogFactory& operator=(const ScopedPickDialogFactory&) = delete;

private:
    PickDialogFactory previous_;
};

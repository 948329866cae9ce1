/*
 * Picks the dialog object for a pick variant. A factory installed by ScopedPickDialogFactory takes
 * precedence; otherwise a switch over the seven built-in variants is used. The override lives in
 * one function-local static, and every read and swap goes through Override().
 */
#include "pick/entry/pick_dialog_factory.h"

#include <utility>

#include "pick/datasets/pick_data_dlg.h"
#include "pick/datasets/pick_data_gen_dlg.h"
#include "pick/variants/pick_configuration_dlg.h"
#include "pick/variants/pick_function_dlg.h"
#include "pick/variants/pick_location_dlg.h"
#include "pick/variants/pick_lookup_table_dlg.h"
#include "pick/variants/pick_zone_dlg.h"

namespace {

PickDialogFactory& Override() {
    static PickDialogFactory factory;
    return factory;
}

// The variants of the library. Each variant adds its case here when it is built, e.g.
//   case PickVariant::Location: return MakePickLocationDlg(args);
std::unique_ptr<PickCallDialog> BuiltInPickDialog(PickVariant variant, const PickDialogArgs& args) {
    switch (variant) {
    case PickVariant::Location: return MakePickLocationDlg(args);
    case PickVariant::Zone: return MakePickZoneDlg(args);
    case PickVariant::Function: return MakePickFunctionDlg(args);
    case PickVariant::LookupTable: return MakePickLookupTableDlg(args);
    case PickVariant::Data: return MakePickDataDlg(args);
    case PickVariant::DataGeneration: return MakePickDataGenDlg(args);
    case PickVariant::Configuration: return MakePickConfigurationDlg(args);
    }
    // A value outside the seven enum cases yields null, which callers treat as a dialog that could
    // not be shown.
    return nullptr;
}

}  // namespace

std::unique_ptr<PickCallDialog> MakePickDialog(PickVariant variant, const PickDialogArgs& args) {
    // An empty std::function tests false, so until a factory is installed the built-in switch
    // answers.
    if (Override()) return Override()(variant, args);
    return BuiltInPickDialog(variant, args);
}

// std::exchange stores the factory it replaces, and the destructor puts it back, so nested scopes
// unwind in reverse order.
ScopedPickDialogFactory::ScopedPickDialogFactory(PickDialogFactory factory)
    : previous_(std::exchange(Override(), std::move(factory))) {}

ScopedPickDialogFactory::~ScopedPickDialogFactory() { Override() = std::move(previous_); }

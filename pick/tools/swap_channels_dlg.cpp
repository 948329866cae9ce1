/*
 * Keeps a location ID for a confirmation dialog whose OK calls SwapDataChannels. A kSwapped status
 * ends the dialog with IDOK; any other status shows the outcome's message.
 */
#include "pick/tools/swap_channels_dlg.h"

#include "resources/resource_ids.h"
#include "storage/hostside/error_box.h"
#include "storage/locations/location_record.h"
#include "storage/loggerdata/channel_swap.h"

CSwapChannelsDlg::CSwapChannelsDlg(const char* locationId, CWnd* parent)
    : CDialog(IDD_SWAP_CHANNELS, parent), m_strLocationId(CString(locationId).Left(LocationRecord::kIdLength)) {}

CSwapChannelsDlg::~CSwapChannelsDlg() = default;

void CSwapChannelsDlg::OnOK() {
    const ChannelSwapOutcome outcome = SwapDataChannels(m_strLocationId);
    if (outcome.status == ChannelSwapStatus::kSwapped) {
        EndDialog(IDOK);
    } else {
        ShowErrorText(ErrorBoxOwner(this), outcome.message);
    }
}

// Cancel does not return IDOK, so false means no swap was made.
bool RunSwapChannelsDialog(const char* locationId, CWnd* parent) {
    CSwapChannelsDlg dialog(locationId, parent);
    return dialog.DoModal() == IDOK;
}

/*
 * Out-of-line parts of the settings block: bounded text reads, the range-checked office-flag
 * lookup, and three setters, each writing one field of the image in place at its fixed position.
 */
#include "storage/hostside/host_settings.h"

#include "storage/recdb/byte_image.h"

CString HostSettings::Text(size_t position, size_t width) const {
    return CString(image::GetTextView(image_, position, width));
}

uint8_t HostSettings::ChosenOffice(int office) const {
    // A negative or too-large index answers 0 instead of reading a byte past the office flags.
    if (office < 0 || office >= kOfficeCount) return 0;
    return Field<uint8_t>(kChosenOffices + static_cast<size_t>(office));
}

void HostSettings::SetFtpOffline(uint8_t value) { image::Put<uint8_t>(image_, kFtpOffline, value); }

void HostSettings::SetSkipLoadConfirmation(uint16_t value) {
    image::Put<uint16_t>(image_, kSkipLoadConfirmation, value);
}

void HostSettings::SetSkipDataPeriod(uint16_t value) { image::Put<uint16_t>(image_, kSkipDataPeriod, value); }

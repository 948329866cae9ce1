/*
 * Reads the stored proxy record field by field into values. The four address octets are rebuilt as
 * dotted IPv4 text.
 */
#include "storage/remote/proxy_settings.h"

#include "storage/recdb/byte_image.h"

ProxySettings ProxySettings::Decode(const uint8_t* record) {
    ProxySettings p;
    p.type = image::Get<uint8_t>(record, kType);
    p.port = image::Get<int32_t>(record, kPort);
    // The octets are stored last first; each is unsigned (0-255).
    p.address.Format("%d.%d.%d.%d", image::Get<uint8_t>(record, kAddress + 3),
                     image::Get<uint8_t>(record, kAddress + 2), image::Get<uint8_t>(record, kAddress + 1),
                     image::Get<uint8_t>(record, kAddress));
    p.loginRequired = image::Get<uint8_t>(record, kLogin);
    // User and password each come from their own text field of kTextWidth bytes.
    p.user = CString(image::GetTextView(record, kUser, kTextWidth));
    p.password = CString(image::GetTextView(record, kPassword, kTextWidth));
    return p;
}

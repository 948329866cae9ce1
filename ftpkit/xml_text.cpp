/*
 * Escapes each byte for XML in one pass. Markup characters become entities, disallowed control
 * bytes become '?', ASCII passes through, and higher bytes are converted from code page 1252 to
 * UTF-8.
 */
#include "ftpkit/xml_text.h"

#include <windows.h>

std::string XmlText(std::string_view ansiText) {
    std::string escaped;
    // Reserved at the input size, because each input byte yields at least one output byte.
    escaped.reserve(ansiText.size());
    for (char ch : ansiText) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default:
            if (byte < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
                escaped += '?';
            } else if (byte == 0x7F) {
                escaped += '?';
            } else if (byte < 0x80) {
                escaped += ch;
            } else {
                wchar_t wide = 0;
                char utf8[4];
                // One 1252 byte maps to one UTF-16 unit, which takes at most three UTF-8 bytes, so
                // utf8[4] is enough. A failed step gives n = 0 and a '?'.
                const int n = MultiByteToWideChar(1252, 0, &ch, 1, &wide, 1) == 1
                                  ? WideCharToMultiByte(CP_UTF8, 0, &wide, 1, utf8, sizeof utf8, nullptr, nullptr)
                                  : 0;
                if (n > 0) escaped.append(utf8, static_cast<size_t>(n));
                else escaped += '?';
            }
        }
    }
    return escaped;
}

// Texts of the program (Windows-1252 bytes) made fit for an XML document in UTF-8: markup
// characters become entities, and characters that XML 1.0 does not allow (control characters
// other than tab, LF and CR) become '?', so the document stays well-formed whatever a server
// sent.
#pragma once

#include <string>
#include <string_view>

std::string XmlText(std::string_view ansiText);

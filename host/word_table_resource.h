// The English word table that the host program carries as a resource
// (resources/words/english.txt), as text for the word-file compiler.
#pragma once

#include <string>

// The word table's text from the running program's resources; false when it has none.
bool LoadWordTableResource(std::string& text, std::string& error);

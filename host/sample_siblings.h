// The sample site's configuration of the stand-in sibling libraries ("siblings\siblings.ini"):
// every function of kestrin.dll and welvor.dll answers as a real library would when the user
// goes ahead, and the zone, location and function-group changes are carried out on the site,
// so that trying the item menus in the host shows a new zone, an edited location and so on.
// Part of MakeSampleSite.
#pragma once

#include <string>

// Writes "<site>\siblings\siblings.ini". False with the reason.
bool WriteSampleSiblings(const std::string& site, std::string& error);

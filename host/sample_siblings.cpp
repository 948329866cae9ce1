#include "host/sample_siblings.h"

#include "host/host_files.h"
#include "host/sibling_call_log.h"
#include "siblings/standin/standin_config.h"

namespace {

constexpr char kSampleConfiguration[] =
    "; What the stand-ins of kestrin.dll and welvor.dll do when the library calls them. One\r\n"
    "; section per function, read afresh on every call:\r\n"
    ";   result = N       the value returned (0: nothing done, the dialog changes nothing)\r\n"
    ";   text = T         the text written into the function's out-buffer (a code or description)\r\n"
    ";   terminate = 0    fill the whole out-buffer with the text, without a terminator\r\n"
    ";   code = C         the code or the whole ID of the record handed back\r\n"
    ";   number = N       a new location's number in the zone it is given\r\n"
    ";   name = N         the name of the record handed back\r\n"
    ";   logger-type = T  the logger type of the location handed back\r\n"
    ";   apply = 1        also make the change on the site's databases\r\n"
    "; A new location starts from the site's new-record defaults, an edited one from the record\r\n"
    "; the library passes; either then takes the code, number, name and logger type given.\r\n"
    "; Every call is logged in calls.log beside this file; dorvane-host call prints the new lines.\r\n"
    "\r\n"
    "[KestrinDLLCreateNewZone]\r\nresult = 1\r\ntext = CTR\r\nname = Central District\r\napply = 1\r\n\r\n"
    "[KestrinDLLEditZone]\r\nresult = 1\r\nname = Renamed District\r\napply = 1\r\n\r\n"
    "[KestrinDLLDeleteZone]\r\nresult = 1\r\napply = 1\r\n\r\n"
    "[KestrinDLLCreateNewLocation]\r\nresult = 1\r\nnumber = 0042\r\nname = New Reservoir\r\n"
    "logger-type = 1\r\napply = 1\r\n\r\n"
    "[KestrinDLLEditLocation]\r\nresult = 1\r\nname = Edited by the setup library\r\napply = 1\r\n\r\n"
    "[KestrinDLLDeleteLocation]\r\nresult = 1\r\napply = 1\r\n\r\n"
    "[KestrinDLLGlobalLocationUpdate]\r\nresult = 1\r\n\r\n"
    "[KestrinDLLSearchFunctionsForLocation]\r\nresult = 1\r\n\r\n"
    "[KestrinDLLLocationPowerWindows]\r\nresult = 1\r\n\r\n"
    "[KestrinDLLCreateNewFunction]\r\nresult = 1\r\n\r\n"
    "[KestrinDLLEditFunction]\r\nresult = 1\r\ntext = Described by the setup library\r\n\r\n"
    "[KestrinDLLDeleteFunction]\r\nresult = 1\r\n\r\n"
    "[KestrinDLLGlobalFunctionUpdate]\r\nresult = 1\r\n\r\n"
    "[KestrinDLLCreateNewFunctionGroup]\r\nresult = 1\r\ntext = FLOWS\r\nname = Flows\r\napply = 1\r\n\r\n"
    "[KestrinDLLEditFunctionGroup]\r\nresult = 1\r\nname = Renamed group\r\napply = 1\r\n\r\n"
    "[KestrinDLLDeleteFunctionGroup]\r\nresult = 1\r\napply = 1\r\n\r\n"
    "[KestrinDLLCreateNewLookupTable]\r\nresult = 1\r\n\r\n"
    "[KestrinDLLEditLookupTable]\r\nresult = 1\r\ntext = Described by the setup library\r\n\r\n"
    "[KestrinDLLDeleteLookupTable]\r\nresult = 1\r\n\r\n"
    "; A map corner is confirmed at the coordinates the map offers (longitude = X and latitude = Y,\r\n"
    "; in seconds of arc, east and north positive, would confirm another place).\r\n"
    "[KestrinDLLMapCalibration]\r\nresult = 1\r\n\r\n"
    "[WelvorWizardDownload]\r\nresult = 1\r\n\r\n"
    "[WelvorWizardUpload]\r\nresult = 1\r\n\r\n"
    "[WelvorAdvancedDownload]\r\nresult = 1\r\n\r\n"
    "[WelvorDisplayLastKnownParams]\r\nresult = 1\r\n\r\n"
    "[WelvorDisplayParamsFromDataHeaderFile]\r\nresult = 1\r\n";

}  // namespace

// The file goes to kStandInConfigFile inside <site>\<kSiteSiblingsFolder>. MakeFolder must succeed
// before the whole text is written.
bool WriteSampleSiblings(const std::string& site, std::string& error) {
    const std::string folder = JoinPath(site, kSiteSiblingsFolder);
    return MakeFolder(folder, error) &&
           WriteWholeFile(JoinPath(folder, kStandInConfigFile), kSampleConfiguration, error);
}

/*
 * Builds the host's objects from a site's settings, then makes the site current: its folder, its
 * two word-file groups in the caller's table, and the objects' database.
 */
#include "bench/site_for_measures.h"

#include <windows.h>

#include "host/host_objects.h"
#include "host/word_compiler.h"
#include "storage/hostside/word_table.h"

namespace {

// Registers both groups' ranges in the table first, then loads each group's file; the first group
// that fails ends it with false.
bool LoadSiteWords(const std::string& site, CWordTable& words) {
    words.LoadWordTable({{kGeneralWords.name, kGeneralWords.first, kGeneralWords.count},
                         {kSetupWords.name, kSetupWords.first, kSetupWords.count}});
    for (const WordFileGroup& group : {kGeneralWords, kSetupWords}) {
        if (words.LoadWordFile(site.c_str(), group.name, group.first, group.count) != kWordsLoaded) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<HostObjects> OpenSiteForMeasures(const std::string& site, CWordTable& words,
                                                 std::vector<std::string>& problems) {
    auto host = std::make_unique<HostObjects>();
    std::string error;
    if (!host->Load(site, error)) {
        problems.push_back(error);
        return nullptr;
    }
    SetCurrentDirectoryA(site.c_str());
    // A word-file failure is only recorded: the objects are still made current and returned.
    if (!LoadSiteWords(site, words)) problems.push_back("the site's word files do not load");
    SetCurrentDatabase(&host->Database());
    SetCurrentWordTable(&words);
    return host;
}

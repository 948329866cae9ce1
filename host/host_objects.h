// HostObjects: the objects a host program hands to the library's exports, built from a site's
// settings file: the settings block, the 64-byte database object pointing at it (with the
// second block and the two template buffers), the host context, the rights table and the four
// result texts. They live as long as the host keeps them, across calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boundary/host_context.h"
#include "boundary/rights_table.h"
#include "classlib/cstring.h"
#include "host/settings_file.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/host_settings.h"

class HostObjects {
public:
    static constexpr size_t kAuxBlockSize = 512;

    HostObjects();
    HostObjects(const HostObjects&) = delete;
    HostObjects& operator=(const HostObjects&) = delete;

    // Reads "<site>\host-settings.ini" and builds every object from it. False with the reason.
    bool Load(const std::string& siteFolder, std::string& error);

    HostDatabase& Database() { return database_; }
    HostSettings& Settings() { return *settings_; }
    HostContext& Context() { return context_; }
    // The rights table, or null when the settings deny nothing (everything allowed).
    const uint8_t* Rights() const { return rights_.empty() ? nullptr : rights_.data(); }
    // The four result texts (PickResultTexts).
    CString* Texts() { return texts_.data(); }
    const HostOptions& Options() const { return options_; }

private:
    std::unique_ptr<HostSettings> settings_;
    std::vector<uint8_t> auxBlock_;
    std::vector<uint8_t> templateLocation_;
    std::vector<uint8_t> templateSetup_;
    std::string configFolder_;
    HostOptions options_;
    HostContext context_{};
    std::vector<uint8_t> rights_;
    std::array<CString, 4> texts_;
    HostDatabase database_;
};

/*
 * Builds the host objects in two steps: the constructor points the database object at the settings
 * block, the second block and the two template buffers, and Load then fills them from the site's
 * settings file, resetting the second block, config folder, context words, rights and texts on
 * every call.
 */
#include "host/host_objects.h"

#include "host/host_files.h"

HostObjects::HostObjects()
    : settings_(std::make_unique<HostSettings>()),
      auxBlock_(kAuxBlockSize, 0),
      templateLocation_(HostDatabase::kTemplateLocationSize, 0),
      templateSetup_(HostDatabase::kTemplateSetupSize, 0) {
    database_.SetSettings(settings_.get());
    database_.SetAuxBlock(auxBlock_.data());
    database_.SetTemplateBuffers(templateLocation_.data(), templateSetup_.data());
}

bool HostObjects::Load(const std::string& siteFolder, std::string& error) {
    if (!ReadSettingsFile(JoinPath(siteFolder, kSettingsFileName), *settings_, options_, error)) return false;

    auxBlock_.assign(kAuxBlockSize, 0);
    auxBlock_[HostDatabase::kAuxLoadStoredText] = options_.loadStoredText;
    configFolder_ = options_.configFolder;
    database_.SetConfigFolder(configFolder_.empty() ? nullptr : configFolder_.c_str());
    for (int i = 0; i < 5; ++i) context_.words[i] = options_.context[i];

    rights_.clear();
    if (options_.rightsTable) {
        rights_.assign(rights_table::kSize, 1);
        // A denied pair zeroes one byte at group * 1000 + item, so group 2, item 15 clears byte
        // 2015.
        for (const auto& [group, item] : options_.deniedRights) rights_[static_cast<size_t>(group) * 1000 + item] = 0;
    }
    for (CString& text : texts_) text.Empty();
    return true;
}

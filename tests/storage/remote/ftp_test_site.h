// The host's settings naming a remote site on the FTP test server (pyftpdlib): its host, user,
// password, port and root folder, passive transfers, and the data folder the site's copy is
// fetched into.
#pragma once

#include <cstdint>
#include <string>

#include "storage/hostside/host_settings.h"
#include "storage/recdb/byte_image.h"
#include "tests/ftpkit/ftp_test_servers.h"

namespace ftptest {

inline void NameTheTestSite(HostSettings& settings, const Servers& servers, const std::string& dataFolder,
                            const std::string& root) {
    uint8_t* s = settings.Image();
    image::PutText(s, HostSettings::kDataFolder, HostSettings::kDataFolderWidth, dataFolder);
    s[HostSettings::kRemoteSite] = 1;
    image::PutText(s, HostSettings::kFtpHost, HostSettings::kFtpHostWidth, "127.0.0.1");
    image::PutText(s, HostSettings::kFtpUser, HostSettings::kFtpUserWidth, servers.user);
    image::PutText(s, HostSettings::kFtpPassword, HostSettings::kFtpPasswordWidth, servers.password);
    image::PutText(s, HostSettings::kFtpRoot, HostSettings::kFtpRootWidth, root);
    s[HostSettings::kPassiveFtp] = 1;
    image::Put<int32_t>(s, HostSettings::kFtpPort, servers.pyftpdPort);
}

}  // namespace ftptest

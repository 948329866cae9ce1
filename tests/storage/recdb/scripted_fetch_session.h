// Test-side session of the database open's remote fetch: it answers from a script, logs every
// call, and stands for a site whose copy is current, one whose download replaces files, or one
// whose connection or download fails.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/hostside/host_database.h"
#include "storage/recdb/byte_image.h"
#include "storage/remote/database_fetch.h"
#include "storage/remote/fetch_swap.h"
#include "testing/temp_folder.h"
#include "tests/support/words_for_test.h"

namespace dbtest {

struct SessionScript {
    std::vector<bool> connects;   // one per Connect, in order; missing answers are true
    std::vector<bool> downloads;  // one per DownloadDatabase: false fails it; missing answers are true
    std::vector<std::string> calls;
    // Runs as each download begins (the time a download takes).
    std::function<void()> downloading;
    // The files a download that does not fail replaces; none: the site's copy is current. The
    // session asks before it replaces them, and only once it may, `fetch` puts them in place.
    std::vector<std::string> replaces;
    std::function<void(const char* folder)> fetch;
    // One per ask: false, the files cannot all be put in place, so none is and the fetch's swap
    // gives back what the caller renamed to get ready; missing answers are true.
    std::vector<bool> placed;
    // When given, every replacement runs the fetch's real swap with these steps: the new copies
    // wait beside the old files, and what the swap gives is the download's result.
    FetchSwapSteps swapSteps;
    std::vector<FetchSwap> swaps;                      // what each real swap gave
    std::vector<std::vector<std::string>> asked;       // the names of each ask
    std::vector<bool> agreed;                          // the answer of each ask
    std::vector<std::vector<fetchswap::Rename>> undo;  // the renames each ask named to the swap's start
    int built = 0;
    int destroyed = 0;
};

class ScriptedFetchSession : public DatabaseFetchSession {
public:
    explicit ScriptedFetchSession(SessionScript& script) : s_(script) { ++s_.built; }
    ~ScriptedFetchSession() override { ++s_.destroyed; }
    bool Connect() override {
        s_.calls.push_back("connect");
        return Next(s_.connects, connects_);
    }
    DatabaseDownload DownloadDatabase(const char* folder, const char* name,
                                      const BeforeReplacingFiles& beforeReplacing) override {
        s_.calls.push_back(std::string("download ") + name + " to " + folder);
        if (s_.downloading) s_.downloading();
        if (!Next(s_.downloads, downloads_)) return DatabaseDownload::Failed;
        if (s_.replaces.empty()) return DatabaseDownload::Current;
        std::vector<CString> names;
        for (const std::string& file : s_.replaces) names.emplace_back(file.c_str());
        s_.asked.push_back(s_.replaces);
        // Files that cannot all be put in place: the new copies wait beside the old files, and
        // none of them can take its name, so the fetch's real swap gives back everything.
        const bool placed = Next(s_.placed, placed_);
        std::unique_ptr<FetchedFilesSwap> swap;
        if (s_.swapSteps.rename || s_.swapSteps.remove || !placed) {
            for (const std::string& file : s_.replaces) {
                EXPECT_TRUE(testkit::WriteFileBytes(std::string(folder) + "\\FTPPART-" + file, "new " + file));
            }
            FetchSwapSteps steps = s_.swapSteps;
            if (!placed) {
                steps.rename = [](const char* from, const char* to) {
                    return std::string(from).find("\\FTPPART-") == std::string::npos &&
                           MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0;
                };
            }
            swap = std::make_unique<FetchedFilesSwap>(folder, name, names, steps);
        }
        const BeginReplacement begin = [&](const std::vector<fetchswap::Rename>& renames) {
            s_.undo.push_back(renames);
            return !swap || swap->Begin(renames);
        };
        const bool agreed = !beforeReplacing || beforeReplacing(names, begin);
        s_.agreed.push_back(agreed);
        if (swap) {
            EXPECT_TRUE(swap->Begun() || swap->Begin());
            s_.swaps.push_back(agreed ? swap->Finish() : swap->Abandon());
            if (!placed) {
                EXPECT_EQ(s_.swaps.back(), FetchSwap::RolledBack);
            }
            return agreed && s_.swaps.back() == FetchSwap::Replaced ? DatabaseDownload::Replaced
                                                                    : DatabaseDownload::Failed;
        }
        if (!agreed) return DatabaseDownload::Failed;
        if (s_.fetch) s_.fetch(folder);
        return DatabaseDownload::Replaced;
    }
    void Disconnect() override { s_.calls.push_back("disconnect"); }

private:
    static bool Next(const std::vector<bool>& answers, size_t& i) { return i < answers.size() ? answers[i++] : true; }
    SessionScript& s_;
    size_t connects_ = 0;
    size_t downloads_ = 0;
    size_t placed_ = 0;
};

// The call's database while a test runs: a remote site (FTP on) whose data folder is given to
// Start, with the fetch's words; the previous database comes back at Stop.
class RemoteSiteHost {
public:
    void Start(const std::string& dataFolder) {
        host.SetSettings(&settings);
        image::PutText(settings.Image(), HostSettings::kDataFolder, HostSettings::kDataFolderWidth, dataFolder);
        settings.Image()[HostSettings::kRemoteSite] = 1;
        previous_ = CurrentDatabase();
        SetCurrentDatabase(&host);
        words_.With(testwords::kRemoteFetchWords);
    }
    void Stop() { SetCurrentDatabase(previous_); }

    HostSettings settings;
    HostDatabase host;

private:
    HostDatabase* previous_ = nullptr;
    testwords::WordsForTest words_;
};

}  // namespace dbtest

// The fixture of the tests that copy a record file wherever a write into it was stopped: after each
// stop the file (named as a data set's header, so that every route takes it) is copied by every
// route of record_copy_routes.h; each copy must read as the original reads, and take the next
// write, which settles it, leaving the original's records with the new one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testing/temp_folder.h"
#include "tests/storage/recdb/record_copy_routes.h"
#include "tests/storage/recdb/record_stop_fixture.h"

namespace recordfile {

class RecordCopyTest : public RecordStopTest {
protected:
    static constexpr char kSetId[] = "A0001";

    RecordCopyTest() { name_ = "A0001001.D1H"; }

    std::string AfterStop(const std::vector<std::pair<int, int>>& keys) override {
        const View original = ReadView(name_.c_str(), keys);
        for (const CopyRouteName& route : CopyRoutes()) {
            const std::string folder = copies_.File(route.what);
            ::CreateDirectoryA(folder.c_str(), nullptr);
            if (std::string failed = CopyByRoute(route.route, Dir(), folder, {name_}, kSetId); !failed.empty()) {
                return std::string(route.what) + ": " + failed;
            }
            const std::string copy = folder + "\\" + name_;
            const View seen = ReadView(copy.c_str(), keys);
            if (seen != original) {
                return std::string("a copy by ") + route.what + " reads " + Describe(seen) + ", the original " +
                       Describe(original);
            }
            if (WriteNext(copy.c_str()) != 1) return std::string("a copy by ") + route.what + " refuses the next write";
            const View next = ReadView(copy.c_str(), keys);
            if (next != WithNextWrite(original)) {
                return std::string("after the next write a copy by ") + route.what + " reads " + Describe(next);
            }
        }
        return {};
    }

    testkit::TempFolder copies_;
};

}  // namespace recordfile

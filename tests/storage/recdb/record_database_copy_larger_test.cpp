// A database folder copied whole after a record's replacement by a larger one (appended behind its
// journal, the old record let go) was stopped at any point reads and writes as the original does.
#include <gtest/gtest.h>

#include "tests/storage/recdb/database_copy_check.h"

namespace dbtest {
namespace {

TEST_F(DatabaseCopyTest, LargerRewriteStoppedAnywhereCopiesAsTheOriginalReads) {
    ExpectEveryCopyReadsAsTheOriginal("a record replaced by a larger one");
}

}  // namespace
}  // namespace dbtest

// A database folder copied whole after a rewrite in place by a smaller record, or of a key's
// spelling and description, was stopped at any point reads and writes as the original does.
#include <gtest/gtest.h>

#include "tests/storage/recdb/database_copy_check.h"

namespace dbtest {
namespace {

TEST_F(DatabaseCopyTest, SmallerRewriteStoppedAnywhereCopiesAsTheOriginalReads) {
    ExpectEveryCopyReadsAsTheOriginal("a record replaced by a smaller one");
}

TEST_F(DatabaseCopyTest, RenameStoppedAnywhereCopiesAsTheOriginalReads) {
    ExpectEveryCopyReadsAsTheOriginal("a key's spelling and description changed");
}

}  // namespace
}  // namespace dbtest

// A database folder copied whole after an append under a new key or a delete was stopped at any
// point reads and writes as the original does.
#include <gtest/gtest.h>

#include "tests/storage/recdb/database_copy_check.h"

namespace dbtest {
namespace {

TEST_F(DatabaseCopyTest, NewKeyStoppedAnywhereCopiesAsTheOriginalReads) {
    ExpectEveryCopyReadsAsTheOriginal("a new key appended");
}

TEST_F(DatabaseCopyTest, DeleteStoppedAnywhereCopiesAsTheOriginalReads) {
    ExpectEveryCopyReadsAsTheOriginal("a key deleted");
}

}  // namespace
}  // namespace dbtest

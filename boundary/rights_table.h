// RightsTable: the user's rights as the host passes them to every export but the version query
// and as the library passes its copy to the sibling libraries: 12 groups of 1000 flag bytes,
// byte [group * 1000 + item] non-zero when the user may do item of group; a null table allows
// everything (dorvane_records.h).
#pragma once

#include "boundary/dorvane_records.h"

namespace rights_table {
inline constexpr int kGroups = DORVANE_RIGHTS_GROUPS;
inline constexpr int kItemsPerGroup = DORVANE_RIGHTS_PER_GROUP;
inline constexpr int kSize = DORVANE_RIGHTS_SIZE;
}  // namespace rights_table

static_assert(rights_table::kGroups == 12 && rights_table::kItemsPerGroup == 1000 &&
              rights_table::kSize == rights_table::kGroups * rights_table::kItemsPerGroup);

/*
 * One shared placement record, made on first use; forgetting restores its default value.
 */
#include "pick/helpers/remembered_placement.h"

RememberedPlacement& GetRememberedPlacement() {
    static RememberedPlacement placement;
    return placement;
}

void ForgetRememberedPlacement() { GetRememberedPlacement() = RememberedPlacement{}; }

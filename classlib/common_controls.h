// The common controls (list, tree, tab, extended combo box, date-time picker, tooltips) are
// registered once per process before the first dialog or control that uses them is made.
#pragma once

void EnsureCommonControls();

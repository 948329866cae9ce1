// Removing the files of one data set from a location folder: the set's exact file names are
// listed first, then each is removed; a file that cannot be removed (locked, say) does not stop
// the others.
#pragma once

// 1 when every file of the set was removed (or it had none), 0 when a removal failed. A set ID
// that is not a data-set ID removes nothing and gives 0.
int DeleteDataSetFiles(const char* locationFolder, const char* setId);

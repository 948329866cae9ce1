// Whole-folder file operations of the mirror transfer: delete a folder's files, delete a folder
// with one level of subfolders, and copy a folder's files (not its subfolders) into another
// under upper-cased names. Only names that do not begin with '.' and carry an extension count
// as a location's files. None shows a message; each reports through its result.
#pragma once

// Deletes every file of the folder whose name does not begin with '.' and has an extension
// (a '.' followed by at least one character). Subfolders and names without an extension are
// left. 1 when every such file is gone, 0 when one could not be deleted.
int DeleteFolderFiles(const char* folder);

// Deletes the folder's files and the folder. When it still exists, every subfolder (one level)
// has its files deleted and is removed, files without an extension are deleted, and the folder
// is removed again. 1 when the folder is gone (or was never there), 0 when it still exists.
int DeleteFolderTree(const char* folder);

// Makes the target folder and copies into it every file of the source folder that has an
// extension, under its upper-cased name (read-only cleared), then deletes the target's other
// files (as DeleteFolderFiles would). Each copy is written whole under a staged name ("~cp~" and
// the name), flushed to the disk and renamed over the target's file, so a copy stopped at any
// moment leaves every file of the target as it was or as copied, never a part of one. Subfolders
// are not copied. 1 when all went well; 0 when a delete or copy failed or the target folder could
// not be made.
int CopyFolderFiles(const char* source, const char* target);

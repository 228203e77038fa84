// File-system steps around the save file: private directories and files, and moving an unreadable
// save out of the way without ever overwriting or deleting anything.
#pragma once
#include <string>

namespace bv::prefs_file {

// True when something (a file, a directory, a dangling link) is at the path.
bool Exists(const std::string& path);

// Creates every missing directory above `path` with mode 0700.
bool EnsureParentDirectory(const std::string& path, std::string* error);

// Creates an empty file with mode 0600 and makes its directory entry durable. An existing file is
// left as it is and counts as success.
bool CreatePrivateFile(const std::string& path, std::string* error);

// Narrows an existing save file to 0600 when others could read it; never through a symbolic link.
void MakePrivate(const std::string& path);

// Whether `path` can be a save: nothing there yet, or a regular file (possibly behind a symbolic
// link) that this user can read. Otherwise false with the reason ("d is a directory, not a save
// file"); nothing is touched either way.
bool CheckSavePath(const std::string& path, std::string* error);

// Takes the exclusive lock of a save for as long as the returned descriptor stays open: the file
// `<path>.lock` (0600), locked with flock and holding the locking process's id. Returns -1 with
// "PATH is in use by another barkvale (pid N)" when another process holds it.
int LockSave(const std::string& path, std::string* error);
// Lets go of the lock and removes its file.
void UnlockSave(const std::string& path, int fd);

// Renames `path` to `<path>.corrupt-<YYYYmmdd-HHMMSS>` (with `-2`, `-3`... when that name is taken),
// taking its -wal, -shm and -journal companions along. Returns the new name, or empty with `error`
// set; on failure the main file is either untouched or already moved with its companions left behind
// (the caller then must not create a new store there).
std::string MoveAside(const std::string& path, std::string* error);

}  // namespace bv::prefs_file

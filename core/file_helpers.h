// Taking paths apart, testing for files, the program's folder, refusing
// unsuitable output folders and emptying result folders.
//
// Paths are native UTF-8 text: '/' is the only folder separator and '.' the
// extension separator; a backslash is an ordinary character (stored Windows
// paths are converted when they are read, see platform/paths.h). Since a
// UTF-8 continuation byte never equals '/' or '.', a byte-wise search never
// splits a character. Trimming removes the C locale's single-byte white
// space (blank, tab, LF, VT, FF, CR) at both ends.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The text after the last '/'; the whole path when it has none; empty when
// the path ends with '/'.
std::string GetFileNamePart(std::string_view path);
// The file name part, cut before its last dot unless keepExtension is set.
std::string GetFileTitle(std::string_view path, bool keepExtension);
// The text after the last dot of the file name part (case kept); empty when
// the name has no dot.
std::string GetFileExtension(std::string_view path);
// The text before the last '/'; the whole path when it has none (so a path
// that begins with its only '/' gives the empty string).
std::string GetFolderOfPath(std::string_view path);

// The text with single-byte white space removed at both ends.
std::string TrimWhiteSpace(std::string_view text);

// True when the trimmed path names a regular file that can be opened for
// reading. (A file that another process holds open counts as present:
// Linux has no exclusive open that would tell.)
bool FileExists(std::string_view path);

// The folder of the running program file (no trailing '/').
std::filesystem::path GetModuleFolder();

// True when the folder must not be used as an output folder: it contains the
// program's folder as text (a plain substring test), or it is "/", the
// user's home folder itself, or a system folder (/usr, /etc, /bin, /sbin,
// /lib, /lib64, /boot, /proc, /sys, /dev) or lies inside one. Empty or
// blank text gives false (it stands for the data file's own folder).
bool IsReservedFolder(std::string_view folder);

// Removes the regular files directly inside `folder` whose names `match`
// accepts: never a symbolic link, a subfolder or what lies in one. A file
// that cannot be removed is skipped. The number of files removed.
int RemoveMatchingFiles(const std::filesystem::path& folder,
                        const std::function<bool(const std::string&)>& match);

// Deletes the regular files directly inside `folder` whose names match one
// of the fnmatch patterns (for example "G*.dat"), and nothing else. With
// removeTree it also descends into real subfolders, deletes their matching
// files, removes each subfolder that ends up empty and finally tries to
// remove `folder` itself.
//
// Symbolic links are never followed, entered or deleted. The folder "/",
// the home folder, the program's folder and any folder that contains the
// program's folder are refused, as is a folder that is itself a symbolic
// link. Failed deletions of single files are skipped silently.
//
// Returns false for an empty, missing or refused folder; otherwise true
// without removeTree, and with it whether `folder` itself was removed.
bool DeleteFolderTree(const std::filesystem::path& folder,
                      const std::vector<std::string>& patterns, bool removeTree);

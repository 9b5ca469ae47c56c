// What an interrupted run cleans up. SIGINT (Ctrl-C), SIGTERM (kill, a
// batch scheduler, a service manager) and SIGHUP (the terminal closed) end
// tidemill as an error does: the temporary files of the result writes in
// progress are removed, the reader process of the netCDF library is ended,
// one line says that the run was interrupted, and tidemill ends with the
// signal's own status (killed by it, as a shell and MORVANE read it).
// SIGQUIT keeps its default.
//
// The cleanup runs on the main thread: another thread that gets one of
// these signals passes it on to the main thread, where it waits while the
// main thread creates a temporary file. What it cleans up is held in fixed
// slots that it reads with async-signal-safe calls only.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace fio {

// Creates `path` exclusively (open with O_CREAT | O_EXCL, `flags` and mode
// 0666 less the umask) and holds it for removal by an interrupt until
// ReleaseTemporary. Returns the descriptor, or -1 with errno set; `slot` is
// the hold (-1 when every slot is taken: the file is then only not removed
// by an interrupt).
int CreateHeldTemporary(const std::filesystem::path& path, int flags, int& slot);

// The temporary file of `slot` has been renamed or removed: an interrupt no
// longer removes it. A slot of -1 is ignored.
void ReleaseTemporary(int& slot);

// The child process that an interrupt kills and reaps (0: none).
void HoldChildProcess(pid_t pid);

// Installs the handlers of SIGINT, SIGTERM and SIGHUP (one that is ignored
// stays ignored). Called by tidemill's main.
void CleanUpOnInterrupt();

}  // namespace fio

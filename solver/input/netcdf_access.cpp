#include "solver/input/netcdf_access.h"

#include <fcntl.h>
#include <netcdf.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>

#include "platform/cp932.h"
#include "solver/fio/interrupt_cleanup.h"
#include "solver/input/netcdf_header.h"
#include "solver/setup/setup_report.h"

extern char** environ;

namespace tidemill {

namespace {

constexpr const char* kReaderFlag = "--netcdf-reader-process";
constexpr std::uint32_t kMagic = 0x544D4E43u;  // "TMNC"
constexpr std::uint32_t kVersion = 2;

// The statuses with which the reader process ends, saying what failed.
enum ReaderExit : int {
  kServed = 0,        // its channel closed: the run needs it no more
  kBadRequest = 2,    // arguments or a request it does not take
  kOutOfMemory = 3,   // the values asked for cannot be allocated
  kShortValues = 4,   // the values to write ended early
  kAnswerFailed = 5,  // the answer cannot be written
  kOrphaned = 6,      // the process that started it had ended
};

// The longest names a request carries.
constexpr std::uint32_t kMostVariableBytes = 4096;
constexpr std::uint32_t kMostPathBytes = 65536;

std::filesystem::path& ReaderProgram() {
  static std::filesystem::path program;
  return program;
}

ReaderClock& ClockNow() {
  static ReaderClock now = &std::chrono::steady_clock::now;
  return now;
}

// The first bytes of a file of a classic format ("CDF" and 1, 2 or 5);
// true also for a file that cannot be opened (the library cannot open it
// either, and says so).
bool ClassicOrUnreadable(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return true;
  unsigned char magic[4] = {};
  const bool classic = IsClassicNetcdfMagic(magic, std::fread(magic, 1, 4, f));
  std::fclose(f);
  return classic;
}

// Bytes to send: a request or an answer.
class Message {
 public:
  template <typename T>
  void Put(T value) {
    const auto* p = reinterpret_cast<const char*>(&value);
    m_bytes.append(p, sizeof value);
  }
  void PutText(const std::string& text) { m_bytes += text; }
  const std::string& bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// The fixed head of a request; the variable's name and the file's path
// follow, then the values to write.
struct RequestHead {
  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  std::int32_t write = 0;
  std::int32_t type = 0;
  std::uint64_t count = 0;
  double seconds = 0;  // the limit of running time
  std::uint32_t variableBytes = 0;
  std::uint32_t pathBytes = 0;
};
static_assert(sizeof(RequestHead) == 40, "the head of a request has no padding");

// The fixed head of the answer.
struct AnswerHead {
  std::uint32_t magic = 0;
  std::uint32_t version = 0;
  std::int32_t failedStep = 0;
  std::int32_t status = 0;
  std::int32_t fileDimensionsStatus = 0;
  std::int32_t valuesDone = 0;
  std::uint64_t fileDimensions[2] = {0, 0};
  std::uint64_t rank = 0;
};
static_assert(sizeof(AnswerHead) == 48, "the head of the answer has no padding");

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Reads n bytes; returns the number read, fewer at the end of the input
// or on an error.
std::size_t ReadUpTo(int fd, char* p, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::read(fd, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

bool ReadAll(int fd, char* p, std::size_t n) { return ReadUpTo(fd, p, n) == n; }

// True when the process is stopped (SIGSTOP, SIGTSTP, or traced).
bool ProcessStopped(pid_t pid) {
  char name[40];
  std::snprintf(name, sizeof name, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  // The state follows the command name, which ends with the last ')'.
  const char* end = std::strrchr(text, ')');
  return end != nullptr && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

// The running time of a reader process on one request: the time on the
// clock while neither the reader nor this process was stopped. A stop of
// the process group (MORVANE's pause) stops this process too: the step of
// the clock across it is counted as one wait of the poll at most.
class RunningTime {
 public:
  RunningTime(pid_t pid, double limit) : m_pid(pid), m_limit(limit), m_last(ClockNow()()) {}

  // Takes a reading; false once the limit has been used up.
  bool Left() {
    const auto now = ClockNow()();
    const double step = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    if (step > 0 && !ProcessStopped(m_pid)) m_counted += std::min(step, kLongestStep);
    return m_counted < m_limit;
  }
  // The wait of one poll, in milliseconds.
  static constexpr int kPollMilliseconds = 50;

 private:
  static constexpr double kLongestStep = 0.25;
  pid_t m_pid;
  double m_limit;
  std::chrono::steady_clock::time_point m_last;
  double m_counted = 0;
};

enum class Transfer { kDone, kEnded, kTimedOut, kFailed };

// The reader process of the run: started at the first file that needs it,
// asked over one socket (its standard input and output) for every file
// after that, and ended at the end of the run, when it failed, or when
// this process ends.
class ReaderProcess {
 public:
  ~ReaderProcess() { End(); }

  bool running() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }

  bool Start(const std::filesystem::path& program, std::string& error) {
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
      error = std::strerror(errno);
      return false;
    }
    m_channel = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The reader keeps ignoring the interrupts that this process ignores (a
    // Ctrl-C to the process group of a run started with SIGINT ignored must
    // not end it); those that this process handles reach it as defaults.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGXCPU}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> all = {program.string(), kReaderFlag, std::to_string(::getpid())};
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&m_pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
      m_pid = -1;
      ::close(m_channel);
      m_channel = -1;
      error = std::strerror(rc);
      return false;
    }
    fio::HoldChildProcess(m_pid);
    return true;
  }

  // Sends or receives n bytes while the running time lasts.
  Transfer Send(const char* p, std::size_t n, RunningTime& time) {
    return Move(const_cast<char*>(p), n, time, true);
  }
  Transfer Receive(char* p, std::size_t n, RunningTime& time) { return Move(p, n, time, false); }

  // Waits for the process, which has closed its end, to end while the
  // running time lasts; -1 when it had to be killed.
  int Wait(RunningTime& time) {
    for (;;) {
      int status = 0;
      const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
      if (r == m_pid) {
        Forget();
        return status;
      }
      if (r < 0 && errno != EINTR) {
        Forget();
        return -1;
      }
      if (!time.Left()) {
        End();
        return -1;
      }
      ::poll(nullptr, 0, 1);
    }
  }

  // Kills the process and reaps it.
  void End() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      int status = 0;
      while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
    Forget();
  }

 private:
  Transfer Move(char* p, std::size_t n, RunningTime& time, bool out) {
    while (n > 0) {
      if (!time.Left()) return Transfer::kTimedOut;
      pollfd pfd{m_channel, static_cast<short>(out ? POLLOUT : POLLIN), 0};
      const int ready = ::poll(&pfd, 1, RunningTime::kPollMilliseconds);
      if (ready < 0 && errno != EINTR) return Transfer::kFailed;
      if (ready <= 0) continue;
      const ssize_t r = out ? ::send(m_channel, p, n, MSG_NOSIGNAL | MSG_DONTWAIT)
                            : ::recv(m_channel, p, n, MSG_DONTWAIT);
      if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (r < 0 && (errno == EPIPE || errno == ECONNRESET)) return Transfer::kEnded;
      if (r < 0) return Transfer::kFailed;
      if (r == 0) return Transfer::kEnded;
      p += r;
      n -= static_cast<std::size_t>(r);
    }
    return Transfer::kDone;
  }
  void Forget() {
    if (m_channel >= 0) ::close(m_channel);
    m_channel = -1;
    m_pid = -1;
    fio::HoldChildProcess(0);
  }

  pid_t m_pid = -1;
  int m_channel = -1;
};

ReaderProcess& Reader() {
  static ReaderProcess reader;
  return reader;
}

// Why a reader process that ended before its answer was whole failed.
std::string EndedReason(int status, const NetcdfRequest& request, double seconds) {
  const std::string process = "the reader process of the netCDF library ";
  if (WIFEXITED(status)) {
    switch (WEXITSTATUS(status)) {
      case kServed:
        return process + "ended before its answer was whole (a short answer)";
      case kBadRequest:
        return process + "refused its arguments or request (bad arguments)";
      case kOutOfMemory:
        return process + "ran out of memory asking for " + std::to_string(request.count * 4) +
               " bytes for the values";
      case kShortValues:
        return process + "was handed fewer values to write than asked";
      case kAnswerFailed:
        return process + "could not write its answer";
      case kOrphaned:
        return process + "found another parent than this process";
      default:
        return "the netCDF library failed on the file in its reader process (status " +
               std::to_string(WEXITSTATUS(status)) + "; a damaged file)";
    }
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    if (signal == SIGXCPU)
      return "the netCDF library used up the processor time of its reader process (" +
             std::string(text) + " s) on the file (a damaged file)";
    const char* name = ::strsignal(signal);
    const std::string named =
        "signal " + std::to_string(signal) + (name ? std::string(", ") + name : std::string());
    // Only the signals of a crash say something of the file; any other
    // came from outside the library.
    switch (signal) {
      case SIGSEGV:
      case SIGBUS:
      case SIGFPE:
      case SIGILL:
      case SIGABRT:
      case SIGSYS:
      case SIGTRAP:
        return "the netCDF library crashed on the file in its reader process (" + named +
               "; a damaged file)";
      default:
        return process + "was killed (" + named + ")";
    }
  }
  return process + "ended in a way that cannot be told";
}

// Asks the reader process of the run; returns false with the reason when
// it failed (the process is then ended).
bool AskReaderProcess(const std::filesystem::path& file, const NetcdfRequest& request,
                      NetcdfVariableFacts& facts, std::string& reason) {
  const std::filesystem::path& program = ReaderProgram();
  if (program.empty()) {
    reason = "this program has no reader process for the netCDF library";
    return false;
  }
  // One request at a time over the one channel.
  static std::mutex asking;
  const std::lock_guard<std::mutex> lock(asking);
  ReaderProcess& reader = Reader();
  if (!reader.running()) {
    std::string error;
    if (!reader.Start(program, error)) {
      reason = "the reader process of the netCDF library cannot be started: " + error;
      return false;
    }
  }
  std::error_code ec;
  const std::uintmax_t fileBytes = std::filesystem::file_size(file, ec);
  const double seconds = NetcdfReaderSeconds(ec ? 0 : fileBytes, request.count);
  const std::size_t valueBytes = request.count * 4;

  RequestHead head;
  head.magic = kMagic;
  head.version = kVersion;
  head.write = request.write ? 1 : 0;
  head.type = static_cast<std::int32_t>(request.type);
  head.count = request.count;
  head.seconds = seconds;
  head.variableBytes = static_cast<std::uint32_t>(request.variable.size());
  head.pathBytes = static_cast<std::uint32_t>(file.native().size());
  Message message;
  message.Put(head);
  message.PutText(request.variable);
  message.PutText(file.native());

  RunningTime time(reader.pid(), seconds);
  Transfer moved = reader.Send(message.bytes().data(), message.bytes().size(), time);
  if (moved == Transfer::kDone && request.write)
    moved = reader.Send(static_cast<const char*>(request.values), valueBytes, time);
  // The answer, held to what was asked before anything is kept.
  AnswerHead answer;
  bool asked = true;
  if (moved == Transfer::kDone) {
    moved = reader.Receive(reinterpret_cast<char*>(&answer), sizeof answer, time);
    asked = moved != Transfer::kDone ||
            (answer.magic == kMagic && answer.version == kVersion &&
             answer.failedStep >= NetcdfVariableFacts::kNone &&
             answer.failedStep <= NetcdfVariableFacts::kClose && answer.rank <= NC_MAX_VAR_DIMS);
  }
  if (moved == Transfer::kDone && asked) {
    facts.failedStep = answer.failedStep;
    facts.status = answer.status;
    facts.fileDimensionsStatus = answer.fileDimensionsStatus;
    facts.fileDimensions[0] = answer.fileDimensions[0];
    facts.fileDimensions[1] = answer.fileDimensions[1];
    facts.lengths.assign(static_cast<std::size_t>(answer.rank), 0);
    facts.valuesDone = answer.valuesDone != 0;
    if (!facts.lengths.empty())
      moved = reader.Receive(reinterpret_cast<char*>(facts.lengths.data()),
                             facts.lengths.size() * sizeof(std::uint64_t), time);
  }
  std::uint64_t valueCount = 0;
  if (moved == Transfer::kDone && asked)
    moved = reader.Receive(reinterpret_cast<char*>(&valueCount), sizeof valueCount, time);
  if (moved == Transfer::kDone && asked) {
    // Values only when they were read, and then exactly those asked for.
    const bool done = facts.valuesDone;
    asked = done == (request.count > 0 && facts.Total() == request.count &&
                     facts.Passed(NetcdfVariableFacts::kValues)) &&
            valueCount == (done && !request.write ? request.count : 0);
  }
  if (moved == Transfer::kDone && asked && valueCount > 0)
    moved = reader.Receive(static_cast<char*>(request.values), valueBytes, time);
  if (moved == Transfer::kDone && asked) return true;

  int status = -1;
  if (moved == Transfer::kEnded) status = reader.Wait(time);
  if (moved == Transfer::kTimedOut || (moved == Transfer::kEnded && status == -1)) {
    reader.End();
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    reason = "the netCDF library did not finish with the file within " + std::string(text) +
             " s of running time in its reader process (a damaged file)";
    return false;
  }
  reader.End();
  if (moved == Transfer::kEnded)
    reason = EndedReason(status, request, seconds);
  else if (moved == Transfer::kFailed)
    reason = std::string("the reader process of the netCDF library cannot be asked: ") +
             std::strerror(errno);
  else
    reason = "the reader process of the netCDF library answered what was not asked";
  return false;
}

// Sets the limit of processor time of the reader process to what it has
// used so far and `seconds` more: past it the process gets SIGXCPU, which
// ends it. The hard limit stays, so that the next request can raise it.
void LimitProcessorTime(double seconds) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double used = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  rlimit limit{};
  if (::getrlimit(RLIMIT_CPU, &limit) != 0) return;
  rlim_t wanted = static_cast<rlim_t>(std::ceil(used + seconds)) + 1;
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  limit.rlim_cur = wanted;
  ::setrlimit(RLIMIT_CPU, &limit);
}

// Serves one request read from standard input; false at the end of the
// input. Ends the process with what failed otherwise.
bool ServeRequest() {
  RequestHead head;
  const std::size_t got = ReadUpTo(STDIN_FILENO, reinterpret_cast<char*>(&head), sizeof head);
  if (got == 0) return false;
  if (got != sizeof head || head.magic != kMagic || head.version != kVersion ||
      (head.write != 0 && head.write != 1) ||
      (head.type != static_cast<std::int32_t>(NetcdfValues::Float) &&
       head.type != static_cast<std::int32_t>(NetcdfValues::Int)) ||
      head.count > std::numeric_limits<std::size_t>::max() / 4 ||
      (head.write == 1 && head.type != static_cast<std::int32_t>(NetcdfValues::Float)) ||
      !(head.seconds > 0 && head.seconds < 1e9) || head.variableBytes == 0 ||
      head.variableBytes > kMostVariableBytes || head.pathBytes == 0 ||
      head.pathBytes > kMostPathBytes)
    _exit(kBadRequest);
  NetcdfRequest request;
  request.write = head.write == 1;
  request.type = static_cast<NetcdfValues>(head.type);
  request.count = static_cast<std::size_t>(head.count);
  std::string path(head.pathBytes, '\0');
  request.variable.assign(head.variableBytes, '\0');
  if (!ReadAll(STDIN_FILENO, request.variable.data(), request.variable.size()) ||
      !ReadAll(STDIN_FILENO, path.data(), path.size()) ||
      request.variable.find('\0') != std::string::npos || path.find('\0') != std::string::npos)
    _exit(kBadRequest);
  LimitProcessorTime(head.seconds);
  std::vector<std::int32_t> values;  // 4 bytes a value, float or int
  try {
    values.resize(request.count);
  } catch (const std::bad_alloc&) {
    _exit(kOutOfMemory);
  }
  request.values = values.data();
  if (request.write && !ReadAll(STDIN_FILENO, reinterpret_cast<char*>(values.data()), request.count * 4))
    _exit(kShortValues);
  const NetcdfVariableFacts facts = QueryNetcdfVariable(path, request);
  AnswerHead answer;
  answer.magic = kMagic;
  answer.version = kVersion;
  answer.failedStep = facts.failedStep;
  answer.status = facts.status;
  answer.fileDimensionsStatus = facts.fileDimensionsStatus;
  answer.valuesDone = facts.valuesDone ? 1 : 0;
  answer.fileDimensions[0] = facts.fileDimensions[0];
  answer.fileDimensions[1] = facts.fileDimensions[1];
  answer.rank = facts.lengths.size();
  Message out;
  out.Put(answer);
  for (std::uint64_t n : facts.lengths) out.Put(n);
  const std::uint64_t valueCount = facts.valuesDone && !request.write ? request.count : 0;
  out.Put(valueCount);
  if (!WriteAll(STDOUT_FILENO, out.bytes().data(), out.bytes().size()) ||
      !WriteAll(STDOUT_FILENO, reinterpret_cast<const char*>(values.data()), valueCount * 4))
    _exit(kAnswerFailed);
  return true;
}

}  // namespace

std::uint64_t NetcdfVariableFacts::Total() const {
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t total = 1;
  for (std::uint64_t n : lengths) total = n != 0 && total > kMost / n ? kMost : total * n;
  return total;
}

NetcdfVariableFacts QueryNetcdfVariable(const std::filesystem::path& file,
                                        const NetcdfRequest& request) {
  NetcdfVariableFacts facts;
  const auto fail = [&](NetcdfVariableFacts::Step step, int status) {
    facts.failedStep = step;
    facts.status = status;
  };
  int id = 0;
  int status = nc_open(file.c_str(), request.write ? NC_WRITE : NC_NOWRITE, &id);
  if (status != NC_NOERR) {
    fail(NetcdfVariableFacts::kOpen, status);
    return facts;
  }
  int var = 0;
  status = nc_inq_varid(id, request.variable.c_str(), &var);
  if (status != NC_NOERR) {
    fail(NetcdfVariableFacts::kVariable, status);
  } else {
    std::size_t length = 0;
    int dimension = nc_inq_dimlen(id, 0, &length);
    facts.fileDimensions[0] = length;
    if (dimension == NC_NOERR) {
      dimension = nc_inq_dimlen(id, 1, &length);
      facts.fileDimensions[1] = length;
    }
    facts.fileDimensionsStatus = dimension;
    int rank = 0;
    status = nc_inq_varndims(id, var, &rank);
    if (status == NC_NOERR && (rank < 0 || rank > NC_MAX_VAR_DIMS)) status = NC_EMAXDIMS;
    std::vector<int> dimensions(static_cast<std::size_t>(status == NC_NOERR ? rank : 0));
    if (status != NC_NOERR) {
      fail(NetcdfVariableFacts::kRank, status);
    } else if (rank > 0 &&
               (status = nc_inq_vardimid(id, var, dimensions.data())) != NC_NOERR) {
      fail(NetcdfVariableFacts::kDimensions, status);
    } else {
      facts.lengths.assign(dimensions.size(), 0);
      for (std::size_t d = 0; d < dimensions.size() && facts.failedStep == NetcdfVariableFacts::kNone;
           ++d) {
        status = nc_inq_dimlen(id, dimensions[d], &length);
        if (status != NC_NOERR)
          fail(NetcdfVariableFacts::kLength, status);
        else
          facts.lengths[d] = length;
      }
    }
    if (facts.failedStep == NetcdfVariableFacts::kNone && request.count > 0 &&
        facts.Total() == request.count) {
      if (request.write)
        status = nc_put_var_float(id, var, static_cast<const float*>(request.values));
      else if (request.type == NetcdfValues::Int)
        status = nc_get_var_int(id, var, static_cast<int*>(request.values));
      else
        status = nc_get_var_float(id, var, static_cast<float*>(request.values));
      if (status != NC_NOERR)
        fail(NetcdfVariableFacts::kValues, status);
      else
        facts.valuesDone = true;
    }
  }
  status = nc_close(id);
  if (status != NC_NOERR && facts.failedStep == NetcdfVariableFacts::kNone)
    fail(NetcdfVariableFacts::kClose, status);
  return facts;
}

double NetcdfReaderSeconds(std::uint64_t fileBytes, std::uint64_t count) {
  constexpr double kBaseSeconds = 5.0;
  constexpr double kBytesPerSecond = 2.0 * 1024 * 1024;
  return kBaseSeconds +
         (static_cast<double>(fileBytes) + 8.0 * static_cast<double>(count)) / kBytesPerSecond;
}

NetcdfVariableFacts AccessNetcdfVariable(const std::filesystem::path& file,
                                         const NetcdfRequest& request,
                                         const std::string& shownPath, const std::string& what) {
  if (ClassicOrUnreadable(file)) return QueryNetcdfVariable(file, request);
  NetcdfVariableFacts facts;
  std::string reason;
  if (AskReaderProcess(file, request, facts, reason)) return facts;
  ConsoleLine();
  ConsoleLine("DATA ERROR : " + platform::cp932::ToUtf8Lenient(shownPath));
  if (!what.empty()) ConsoleLine(" " + platform::cp932::ToUtf8Lenient(what));
  ConsoleLine(" " + reason);
  StopRun("netCDF reader process failed: " + shownPath);
}

void ServeNetcdfReader(int argc, char** argv) {
  if (argc < 2 || argv == nullptr || argv[1] == nullptr || std::strcmp(argv[1], kReaderFlag) != 0) {
    ReaderProgram() = "/proc/self/exe";
    return;
  }
  if (argc != 3) _exit(kBadRequest);
  const std::string_view parentText = argv[2];
  pid_t parent = 0;
  const auto parsed =
      std::from_chars(parentText.data(), parentText.data() + parentText.size(), parent);
  // Process 1 is a real parent where tidemill is the first process of a PID
  // namespace (a container's command).
  if (parsed.ec != std::errc() || parsed.ptr != parentText.data() + parentText.size() || parent < 1)
    _exit(kBadRequest);
  // The reader ends when tidemill ends, also when tidemill ended before
  // this was set.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) _exit(kOrphaned);
  // A library that crashes or runs out of processor time leaves no core
  // file in the case folder.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  while (ServeRequest()) {
  }
  _exit(kServed);
}

void EndNetcdfReader() { Reader().End(); }

void SetNetcdfReaderClock(ReaderClock now) {
  ClockNow() = now != nullptr ? now : &std::chrono::steady_clock::now;
}

void SetNetcdfReaderProgram(const std::filesystem::path& program) {
  Reader().End();
  ReaderProgram() = program;
}

}  // namespace tidemill

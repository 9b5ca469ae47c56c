#include "solver/input/netcdf_access.h"

#include <fcntl.h>
#include <netcdf.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <thread>

#include "platform/cp932.h"
#include "solver/input/netcdf_header.h"
#include "solver/setup/setup_report.h"

extern char** environ;

namespace tidemill {

namespace {

constexpr const char* kReaderFlag = "--netcdf-reader-process";
constexpr std::uint32_t kMagic = 0x544D4E43u;  // "TMNC"
constexpr std::uint32_t kVersion = 1;

std::filesystem::path& ReaderProgram() {
  static std::filesystem::path program;
  return program;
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

// The answer of the reader process: the facts, then the values read.
class Answer {
 public:
  template <typename T>
  void Put(T value) {
    const auto* p = reinterpret_cast<const char*>(&value);
    m_bytes.append(p, sizeof value);
  }
  const std::string& bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};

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

bool ReadAll(int fd, char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

using Clock = std::chrono::steady_clock;

// The reader process: started, read from while it runs, and always
// reaped; killed when it has not ended by the deadline.
class ReaderProcess {
 public:
  ~ReaderProcess() {
    if (m_out >= 0) ::close(m_out);
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      Reap();
    }
  }

  bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
             int input, std::string& error) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      error = std::strerror(errno);
      return false;
    }
    m_out = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
      posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> all;
    all.push_back(program.string());
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&m_pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
      m_pid = -1;
      error = std::strerror(rc);
      return false;
    }
    return true;
  }

  void SetDeadline(Clock::time_point deadline) { m_deadline = deadline; }
  bool timedOut() const { return m_timedOut; }

  // Reads exactly n bytes of the answer; false at its end, on an error or
  // at the deadline.
  bool Read(char* p, std::size_t n) {
    while (n > 0) {
      const ssize_t r = Next(p, n);
      if (r <= 0) return false;
      p += r;
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }
  // Stops reading: a process still writing gets a broken pipe.
  void CloseAnswer() {
    if (m_out >= 0) ::close(m_out);
    m_out = -1;
  }
  // True when the answer ends here.
  bool AtEnd() {
    char extra = 0;
    return Next(&extra, 1) == 0 && !m_timedOut;
  }

  // Waits for the process to end, until the deadline; kills it then.
  // Returns the wait status, or -1 when it was killed for the deadline.
  int Wait() {
    for (;;) {
      int status = 0;
      const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
      if (r == m_pid) {
        m_pid = -1;
        return status;
      }
      if (r < 0 && errno != EINTR) {
        m_pid = -1;
        return -1;
      }
      if (Clock::now() >= m_deadline) {
        m_timedOut = true;
        ::kill(m_pid, SIGKILL);
        Reap();
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  // One read of at most n bytes while the deadline has not passed: the
  // bytes read, 0 at the end of the answer, -1 on an error or at the
  // deadline.
  ssize_t Next(char* p, std::size_t n) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
      if (left.count() <= 0) {
        m_timedOut = true;
        return -1;
      }
      pollfd pfd{m_out, POLLIN, 0};
      const int ready = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
      if (ready < 0 && errno != EINTR) return -1;
      if (ready <= 0) continue;
      const ssize_t r = ::read(m_out, p, n);
      if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return r;
    }
  }
  void Reap() {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
  }

  pid_t m_pid = -1;
  int m_out = -1;
  Clock::time_point m_deadline = Clock::now();
  bool m_timedOut = false;
};

// Closes a descriptor when it goes.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Asks the reader process; returns false with the reason when it failed.
bool AskReaderProcess(const std::filesystem::path& file, const NetcdfRequest& request,
                      NetcdfVariableFacts& facts, std::string& reason) {
  const std::filesystem::path& program = ReaderProgram();
  if (program.empty()) {
    reason = "this program has no reader process for the netCDF library";
    return false;
  }
  const std::size_t valueBytes = request.count * 4;
  Descriptor input;
  if (request.write) {
    // The values to write are handed over in memory, whole before the
    // process starts: nothing waits on the other side of a pipe.
    input.fd = ::memfd_create("tidemill-netcdf-values", MFD_CLOEXEC);
    if (input.fd < 0 ||
        !WriteAll(input.fd, static_cast<const char*>(request.values), valueBytes) ||
        ::lseek(input.fd, 0, SEEK_SET) != 0) {
      reason = std::string("the values cannot be handed to the reader process: ") +
               std::strerror(errno);
      return false;
    }
  }
  std::error_code ec;
  const std::uintmax_t fileBytes = std::filesystem::file_size(file, ec);
  const double seconds = NetcdfReaderSeconds(ec ? 0 : fileBytes, request.count);

  ReaderProcess process;
  std::string error;
  const std::vector<std::string> args = {
      kReaderFlag, request.write ? "write" : "read",
      request.type == NetcdfValues::Int ? "int" : "float", std::to_string(request.count),
      request.variable, file.string()};
  if (!process.Start(program, args, input.fd, error)) {
    reason = "the reader process of the netCDF library cannot be started: " + error;
    return false;
  }
  process.SetDeadline(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(seconds)));
  // The answer, held to what was asked before anything is kept.
  AnswerHead head;
  bool answered = process.Read(reinterpret_cast<char*>(&head), sizeof head) &&
                  head.magic == kMagic && head.version == kVersion &&
                  head.failedStep >= NetcdfVariableFacts::kNone &&
                  head.failedStep <= NetcdfVariableFacts::kClose && head.rank <= NC_MAX_VAR_DIMS;
  if (answered) {
    facts.failedStep = head.failedStep;
    facts.status = head.status;
    facts.fileDimensionsStatus = head.fileDimensionsStatus;
    facts.fileDimensions[0] = head.fileDimensions[0];
    facts.fileDimensions[1] = head.fileDimensions[1];
    facts.lengths.assign(static_cast<std::size_t>(head.rank), 0);
    facts.valuesDone = head.valuesDone != 0;
    answered = facts.lengths.empty() ||
               process.Read(reinterpret_cast<char*>(facts.lengths.data()),
                            facts.lengths.size() * sizeof(std::uint64_t));
  }
  std::uint64_t valueCount = 0;
  if (answered) answered = process.Read(reinterpret_cast<char*>(&valueCount), sizeof valueCount);
  if (answered) {
    // Values only when they were read, and then exactly those asked for.
    const bool done = facts.valuesDone;
    answered = done == (request.count > 0 && facts.Total() == request.count &&
                        facts.Passed(NetcdfVariableFacts::kValues)) &&
               valueCount == (done && !request.write ? request.count : 0);
  }
  if (answered && valueCount > 0)
    answered = process.Read(static_cast<char*>(request.values), valueBytes);
  if (answered) answered = process.AtEnd();
  if (!answered) process.CloseAnswer();
  const int status = process.Wait();
  if (process.timedOut()) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    reason = "the netCDF library did not finish with the file within " + std::string(text) +
             " s in its reader process (a damaged file)";
    return false;
  }
  // A process cut off from a pipe no longer read has answered badly.
  const bool cutOff = !answered && status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
  if (status != -1 && WIFSIGNALED(status) && !cutOff) {
    const int signal = WTERMSIG(status);
    const char* name = ::strsignal(signal);
    reason = "the netCDF library crashed on the file in its reader process (signal " +
             std::to_string(signal) + (name ? std::string(", ") + name : std::string()) +
             "; a damaged file)";
    return false;
  }
  if (!cutOff && (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
    reason = "the netCDF library failed on the file in its reader process (status " +
             std::to_string(status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
             "; a damaged file)";
    return false;
  }
  if (!answered) {
    reason = "the reader process of the netCDF library answered what was not asked";
    return false;
  }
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
  if (argc != 7) _exit(2);
  NetcdfRequest request;
  const std::string_view mode = argv[2], type = argv[3], count = argv[4];
  if ((mode != "read" && mode != "write") || (type != "float" && type != "int")) _exit(2);
  request.write = mode == "write";
  request.type = type == "int" ? NetcdfValues::Int : NetcdfValues::Float;
  const auto parsed = std::from_chars(count.data(), count.data() + count.size(), request.count);
  if (parsed.ec != std::errc() || parsed.ptr != count.data() + count.size() ||
      request.count > std::numeric_limits<std::size_t>::max() / 4 || (request.write && type != "float"))
    _exit(2);
  request.variable = argv[5];
  std::vector<std::int32_t> values;  // 4 bytes a value, float or int
  try {
    values.resize(request.count);
  } catch (const std::bad_alloc&) {
    _exit(3);
  }
  request.values = values.data();
  if (request.write && !ReadAll(STDIN_FILENO, reinterpret_cast<char*>(values.data()), request.count * 4))
    _exit(4);
  const NetcdfVariableFacts facts = QueryNetcdfVariable(argv[6], request);
  AnswerHead head;
  head.magic = kMagic;
  head.version = kVersion;
  head.failedStep = facts.failedStep;
  head.status = facts.status;
  head.fileDimensionsStatus = facts.fileDimensionsStatus;
  head.valuesDone = facts.valuesDone ? 1 : 0;
  head.fileDimensions[0] = facts.fileDimensions[0];
  head.fileDimensions[1] = facts.fileDimensions[1];
  head.rank = facts.lengths.size();
  Answer out;
  out.Put(head);
  for (std::uint64_t n : facts.lengths) out.Put(n);
  const std::uint64_t valueCount = facts.valuesDone && !request.write ? request.count : 0;
  out.Put(valueCount);
  const bool written =
      WriteAll(STDOUT_FILENO, out.bytes().data(), out.bytes().size()) &&
      WriteAll(STDOUT_FILENO, reinterpret_cast<const char*>(values.data()), valueCount * 4);
  _exit(written ? 0 : 5);
}

void SetNetcdfReaderProgram(const std::filesystem::path& program) { ReaderProgram() = program; }

}  // namespace tidemill

// Test support: temporary folders, and the stand-in update service
// (testdata/update_server.py) on loopback with a certificate made at test
// time. Header-only; included by the tests of this folder.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/subprocess.h"
#include "platform/test_temp_dir.h"

// Declared for posix_spawnp, which hands the server process this test's own environment.
extern char** environ;

namespace pellwick::testing {

namespace fs = std::filesystem;

// Scratch folders: the tree's one helper.
using TempDir = platform::testing_support::TempDir;

// Creates or truncates the file, and throws when the stream has failed after the write, so a test
// does not go on with a half-written file.
inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string, not an error.
inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes a self-signed certificate for 127.0.0.1 with the openssl command.
inline void MakeCertificate(const fs::path& cert, const fs::path& key) {
  platform::ProcessLaunch process;
  process.program = "openssl";
  process.arguments = {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key.string(), "-out", cert.string()};
  process.standardInput = "/dev/null";
  const platform::ProcessResult r = platform::RunProcess(process);
  // Not starting openssl and a non-zero exit both throw, and Start turns the throw into the
  // suite's error text.
  if (!r.started || r.exitCode != 0)
    throw std::runtime_error("openssl could not make a certificate: " + r.error);
}

// One request as the server recorded it.
struct RecordedRequest {
  std::string scheme, method, path, authorization;  // authorization "-" when absent
};

// The stand-in service; one per test suite. Start() in SetUpTestSuite and
// Check() in SetUp, so that a server that cannot start fails every test
// instead of skipping them.
class UpdateServer {
 public:
  // Makes two certificates, the one the server presents and one it does not, empties the log, then
  // starts the server script under python3. It then waits up to 20 seconds for the script to print
  // its two ports on standard output.
  UpdateServer() {
    m_cert = m_dir / "cert.pem";
    m_key = m_dir / "key.pem";
    m_otherCert = m_dir / "other.pem";
    m_log = m_dir / "requests.log";
    MakeCertificate(m_cert, m_key);
    MakeCertificate(m_otherCert, m_dir / "other-key.pem");
    WriteFile(m_log, "");

#ifdef PELLWICK_TEST_DATA
    const fs::path data = PELLWICK_TEST_DATA;
#else
    // Without a built-in path, the data folder is MORVANE_TEST_DATA/testdata, or ./testdata when
    // that variable is unset.
    const char* source = std::getenv("MORVANE_TEST_DATA");
    const fs::path data = fs::path(source ? source : ".") / "testdata";
#endif
    const fs::path script = data / "update_server.py";
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to the write end of the pipe, and the child's copy of the
    // read end is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"python3", script.string(), "--cert", m_cert.string(),
                                     "--key", m_key.string(), "--log", m_log.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so read returns 0 once the child closes its output, which
    // ends the wait early.
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      throw std::runtime_error("cannot start python3");
    }
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A port that is still 0 means its line has not been read yet.
    while ((m_httpPort == 0 || m_httpsPort == 0) && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      // A poll with no data after 200 ms, or a poll error, only loops back to check the deadline.
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[256];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      // Only complete lines count: a read may end inside a number.
      std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
      // Each complete line is a word and a port, such as "HTTP 8080". Any word other than HTTP
      // sets the HTTPS port. The whole text is read again on each pass, which only sets the same
      // values again.
      std::string word;
      int port;
      while (lines >> word >> port) (word == "HTTP" ? m_httpPort : m_httpsPort) = port;
    }
    close(out[0]);
    // A server that did not report both ports is stopped before the throw.
    if (m_httpPort == 0 || m_httpsPort == 0) {
      Stop();
      throw std::runtime_error("the test server did not start: " + text);
    }
  }
  ~UpdateServer() { Stop(); }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  std::string HttpsUrl(const std::string& testCase) const {
    return "https://127.0.0.1:" + std::to_string(m_httpsPort) + "/check?case=" + testCase;
  }
  std::string HttpUrl(const std::string& testCase) const {
    return "http://127.0.0.1:" + std::to_string(m_httpPort) + "/check?case=" + testCase;
  }
  // The certificate the server presents (to trust) and another one.
  const fs::path& Certificate() const { return m_cert; }
  const fs::path& OtherCertificate() const { return m_otherCert; }

  // Requests recorded since the last call.
  std::vector<RecordedRequest> TakeRequests() {
    // Reads the whole log on each call and returns only the lines past m_seen, the count returned
    // so far.
    std::vector<RecordedRequest> all;
    std::istringstream in(ReadFile(m_log));
    std::string line;
    while (std::getline(in, line)) {
      RecordedRequest r;
      std::istringstream fields(line);
      std::getline(fields, r.scheme, '\t');
      std::getline(fields, r.method, '\t');
      std::getline(fields, r.path, '\t');
      // The fields are separated by tabs, in the order scheme, method, path, authorization.
      std::getline(fields, r.authorization, '\t');
      all.push_back(r);
    }
    // min keeps the start in range when the log has fewer lines than m_seen.
    std::vector<RecordedRequest> fresh(all.begin() + static_cast<long>(std::min(m_seen, all.size())),
                                       all.end());
    m_seen = all.size();
    return fresh;
  }

  // Turns a constructor exception into a null pointer plus its message, so the suite's setup does
  // not throw.
  static std::unique_ptr<UpdateServer> Start(std::string& error) {
    try {
      return std::make_unique<UpdateServer>();
    } catch (const std::exception& e) {
      error = e.what();
      return nullptr;
    }
  }

  // "Basic " + base64 of "halvern:quorv7".
  static std::string DefaultAuthorization() { return "Basic aGFsdmVybjpxdW9ydjc="; }

 private:
  // Sends SIGTERM, then a blocking waitpid reaps the child; setting m_pid to -1 makes a second
  // Stop do nothing.
  void Stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status;
      waitpid(m_pid, &status, 0);
      m_pid = -1;
    }
  }

  TempDir m_dir;
  fs::path m_cert, m_key, m_otherCert, m_log;
  pid_t m_pid = -1;
  int m_httpPort = 0;
  int m_httpsPort = 0;
  // Number of log lines that TakeRequests has already returned.
  std::size_t m_seen = 0;
};

}  // namespace pellwick::testing

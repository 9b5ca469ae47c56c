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

extern char** environ;

namespace pellwick::testing {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pellwick-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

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
  UpdateServer() {
    cert_ = dir_ / "cert.pem";
    key_ = dir_ / "key.pem";
    otherCert_ = dir_ / "other.pem";
    log_ = dir_ / "requests.log";
    MakeCertificate(cert_, key_);
    MakeCertificate(otherCert_, dir_ / "other-key.pem");
    WriteFile(log_, "");

#ifdef PELLWICK_TEST_DATA
    const fs::path data = PELLWICK_TEST_DATA;
#else
    const char* source = std::getenv("MORVANE_TEST_DATA");
    const fs::path data = fs::path(source ? source : ".") / "testdata";
#endif
    const fs::path script = data / "update_server.py";
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"python3", script.string(), "--cert", cert_.string(),
                                     "--key", key_.string(), "--log", log_.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      throw std::runtime_error("cannot start python3");
    }
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((httpPort_ == 0 || httpsPort_ == 0) && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[256];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
      // Only complete lines count: a read may end inside a number.
      std::istringstream lines(text.substr(0, text.rfind('\n') + 1));
      std::string word;
      int port;
      while (lines >> word >> port) (word == "HTTP" ? httpPort_ : httpsPort_) = port;
    }
    close(out[0]);
    if (httpPort_ == 0 || httpsPort_ == 0) {
      Stop();
      throw std::runtime_error("the test server did not start: " + text);
    }
  }
  ~UpdateServer() { Stop(); }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  std::string HttpsUrl(const std::string& testCase) const {
    return "https://127.0.0.1:" + std::to_string(httpsPort_) + "/check?case=" + testCase;
  }
  std::string HttpUrl(const std::string& testCase) const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + "/check?case=" + testCase;
  }
  // The certificate the server presents (to trust) and another one.
  const fs::path& Certificate() const { return cert_; }
  const fs::path& OtherCertificate() const { return otherCert_; }

  // Requests recorded since the last call.
  std::vector<RecordedRequest> TakeRequests() {
    std::vector<RecordedRequest> all;
    std::istringstream in(ReadFile(log_));
    std::string line;
    while (std::getline(in, line)) {
      RecordedRequest r;
      std::istringstream fields(line);
      std::getline(fields, r.scheme, '\t');
      std::getline(fields, r.method, '\t');
      std::getline(fields, r.path, '\t');
      std::getline(fields, r.authorization, '\t');
      all.push_back(r);
    }
    std::vector<RecordedRequest> fresh(all.begin() + static_cast<long>(std::min(seen_, all.size())),
                                       all.end());
    seen_ = all.size();
    return fresh;
  }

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
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

  TempDir dir_;
  fs::path cert_, key_, otherCert_, log_;
  pid_t pid_ = -1;
  int httpPort_ = 0;
  int httpsPort_ = 0;
  std::size_t seen_ = 0;
};

}  // namespace pellwick::testing

#include "updater/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/message_box.h"
#include "platform/subprocess.h"
#include "updater/test_support.h"

namespace {

namespace fs = std::filesystem;
using pellwick::DialogData;
using pellwick::DialogOutcome;
using pellwick::RunResult;
using pellwick::testing::ReadFile;
using pellwick::testing::TempDir;
using pellwick::testing::UpdateServer;
using pellwick::testing::WriteFile;

TEST(PellwickCommandLine, SplitsOnSingleBlanks) {
  using V = std::vector<std::string>;
  EXPECT_EQ(pellwick::SplitCommandLine("A1 x"), (V{"A1", "x"}));
  EXPECT_EQ(pellwick::SplitCommandLine("  A1   x "), (V{"A1", "x"}));
  EXPECT_EQ(pellwick::SplitCommandLine("A1 x  "), (V{"A1", "x", ""}));
  EXPECT_EQ(pellwick::SplitCommandLine("A1\tx"), (V{"A1\tx"}));
  EXPECT_EQ(pellwick::SplitCommandLine("A1"), (V{"A1"}));
  const char* argv[] = {"Pellwick", "A1", "x y", "FROMUSER"};
  EXPECT_EQ(pellwick::JoinArguments(4, argv), "A1 x y FROMUSER");
  EXPECT_EQ(pellwick::JoinArguments(1, argv), "");
}

TEST(PellwickCommandLine, StartedByUserInAnyCaseAndPlace) {
  EXPECT_TRUE(pellwick::IsStartedByUser({"A1", "x", "fromuser"}));
  EXPECT_TRUE(pellwick::IsStartedByUser({"FROMUSER", "x"}));
  EXPECT_TRUE(pellwick::IsStartedByUser({"A1", "x", "-WAIT5", "FromUser"}));
  EXPECT_FALSE(pellwick::IsStartedByUser({"A1", "x", "FROMUSERS"}));
  EXPECT_FALSE(pellwick::IsStartedByUser({"A1", "x"}));
}

TEST(PellwickCommandLine, WaitTime) {
  const struct {
    std::vector<std::string> tokens;
    std::uint32_t ms;
  } cases[] = {
      {{"A1", "x", "fromuser", "-wait0x10"}, 16},
      {{"A1", "x", "-WAIT250"}, 250},
      {{"A1", "x", "-WAIT010"}, 8},
      {{"A1", "x", "-WAIT+7"}, 7},
      {{"A1", "x", "-WAIT2147483647"}, 2147483647u},
      {{"A1", "x", "-WAIT"}, 0},
      {{"A1", "x", "-WAIT-5"}, 0},
      {{"A1", "x", "-WAIT5s"}, 0},
      {{"A1", "x", "-WAIT08"}, 0},
      {{"A1", "x", "-WAIT0x"}, 0},
      {{"A1", "x", "-WAIT99999999999"}, 0},
      {{"A1", "x", "-WAIT2147483648"}, 0},
      {{"A1", "x", "-WAIT10", "-WAIT5000"}, 10},
      {{"A1", "x", "-WAITabc", "-WAIT100"}, 0},
      {{"A1", "x", "-WAI", "WAIT5"}, 0},
      {{"-WAIT3", "x"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tokens.back());
    EXPECT_EQ(pellwick::GetWaitMilliseconds(c.tokens), c.ms);
  }
}

// A whole run against the stand-in service, with the dialog replaced.
class PellwickRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = UpdateServer::Start(serverError_); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server_) << serverError_;
    for (const char* sub : {"program", "config", "cache"}) fs::create_directory(root_ / sub);
    services_.folders = {root_ / "program", root_ / "config", root_ / "cache"};
    services_.sleep = [this](std::uint32_t ms) { slept_.push_back(ms); };
    services_.showDialog = [this](const DialogData& d) {
      shown_ = d;
      return outcome_;
    };
    WriteIni("");
    server_->TakeRequests();
  }

  void WriteLocal(const std::string& testCase) { WriteLocalUrl(server_->HttpsUrl(testCase)); }
  void WriteLocalUrl(const std::string& url) {
    WriteFile(root_ / "program" / "current_version.txt",
              R"({"softdata":{"tag":"A1","softname":"MORVANE","ver":"1.2","url":")" + url +
                  R"(/"}})");
  }
  void WriteIni(const std::string& property, const std::string& timeout = "20") {
    WriteFile(root_ / "config" / "Pellwick.ini",
              property + "[connection]\nca_file=" + server_->Certificate().string() +
                  "\ntimeout=" + timeout + "\n");
  }
  RunResult Run(const std::string& commandLine) {
    return pellwick::RunUpdateCheck(commandLine, services_);
  }

  static std::unique_ptr<UpdateServer> server_;
  static std::string serverError_;
  TempDir root_;
  pellwick::RunServices services_;
  std::vector<std::uint32_t> slept_;
  std::optional<DialogData> shown_;
  DialogOutcome outcome_ = DialogOutcome::Closed;
};

std::unique_ptr<UpdateServer> PellwickRun::server_;
std::string PellwickRun::serverError_;

struct ExitCase {
  const char* name;
  std::string commandLine;
  const char* testCase;  // nullptr: no local version file
  std::string ignoreSetting;
  DialogOutcome outcome;
  int exit, code;
  std::size_t requests;
};

TEST_F(PellwickRun, EveryWayOutHasItsExitCode) {
  const ExitCase cases[] = {
      {"empty command line", "", "newer", "", DialogOutcome::Ok, 1, 0, 0},
      {"blank command line", " ", "newer", "", DialogOutcome::Ok, 2, 0, 0},
      {"one token", "A1", "newer", "", DialogOutcome::Ok, 2, 0, 0},
      {"no local file", "A1 x -WAIT100", nullptr, "", DialogOutcome::Ok, 3, 0, 0},
      {"unknown tag", "B2 x", "newer", "", DialogOutcome::Ok, 3, 0, 0},
      {"same version", "A1 x", "same", "", DialogOutcome::Ok, 5, 0, 1},
      {"failed request", "A1 x", "html", "", DialogOutcome::Ok, 5, 0, 1},
      {"broken-off transfer", "A1 x", "cut", "", DialogOutcome::Ok, 5, 0, 1},
      {"ignored version", "A1 x", "newer", "notify_ignore_version=1.3\n", DialogOutcome::Ok, 6, 0,
       1},
      {"offer accepted", "A1 x", "newer", "", DialogOutcome::Ok, 7, 1, 1},
      {"offer closed", "A1 x", "newer", "", DialogOutcome::Closed, 8, 0, 1},
      {"up to date, user", "A1 x FROMUSER", "same", "", DialogOutcome::Closed, 8, 0, 1},
      {"no display", "A1 x", "newer", "", DialogOutcome::NotShown, 8, 2, 1},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root_ / "program" / "current_version.txt");
    if (c.testCase) WriteLocal(c.testCase);
    WriteIni(c.ignoreSetting.empty() ? "" : "[property]\n" + c.ignoreSetting);
    slept_.clear();
    shown_.reset();
    outcome_ = c.outcome;
    const RunResult r = Run(c.commandLine);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(server_->TakeRequests().size(), c.requests);
    EXPECT_EQ(shown_.has_value(), c.exit >= 7);
    if (c.exit <= 3) {
      EXPECT_TRUE(slept_.empty());
    }
  }
}

TEST_F(PellwickRun, UnwritableAnswerFileEndsWithoutDialog) {
  WriteLocal("newer");
  services_.folders.cache = root_ / "cache" / "missing";
  const RunResult r = Run("A1 x FROMUSER");
  EXPECT_EQ(r.exit, 4);
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(shown_);
}

TEST_F(PellwickRun, OfferHandsBothDescriptionsToTheDialog) {
  WriteLocal("newer");
  const RunResult r = Run("A1 sky-1 -WAIT0x10");
  EXPECT_EQ(r.exit, 8);
  EXPECT_EQ(slept_, std::vector<std::uint32_t>{16});
  ASSERT_TRUE(shown_);
  EXPECT_EQ(shown_->local.ver, "1.2");
  EXPECT_EQ(shown_->local.softname, "MORVANE");
  EXPECT_EQ(shown_->local.url, server_->HttpsUrl("newer"));  // trailing "/" removed
  EXPECT_EQ(shown_->answer.ver, "1.3");
  EXPECT_EQ(shown_->answer.url, "https://example.invalid/download");
  EXPECT_TRUE(shown_->newer);
  EXPECT_FALSE(shown_->answerInvalid);
  EXPECT_FALSE(shown_->ignored);
  EXPECT_FALSE(shown_->fromUser);
  EXPECT_EQ(shown_->iniPath, root_ / "config" / "Pellwick.ini");
  EXPECT_EQ(shown_->connectionSection.get<std::string>("timeout"), "20");
  const auto requests = server_->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/check?case=newer&sky=sky-1");
  EXPECT_EQ(requests[0].authorization, UpdateServer::DefaultAuthorization());
  EXPECT_FALSE(ReadFile(root_ / "cache" / "tmp.txt").empty());
}

TEST_F(PellwickRun, UserStartedChecksShowUpToDateOrFailure) {
  const struct {
    const char* testCase;
    bool answerInvalid;
  } cases[] = {{"same", false},        {"missing", true}, {"empty", true},
               {"unauthorized", true}, {"cut", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.testCase);
    WriteLocal(c.testCase);
    shown_.reset();
    EXPECT_EQ(Run("A1 x fromUser").exit, 8);
    ASSERT_TRUE(shown_);
    EXPECT_FALSE(shown_->newer);
    EXPECT_TRUE(shown_->fromUser);
    EXPECT_EQ(shown_->answerInvalid, c.answerInvalid);
  }
}

TEST_F(PellwickRun, IgnoredVersion) {
  WriteLocal("newer");
  WriteIni("[property]\nnotify_ignore_version=1.3\n");
  EXPECT_EQ(Run("A1 x").exit, 6);

  EXPECT_EQ(Run("A1 x FROMUSER").exit, 8);
  ASSERT_TRUE(shown_);
  EXPECT_TRUE(shown_->ignored);

  // A necessary update is offered even when ignored, with the box unticked.
  WriteLocal("necessary");
  shown_.reset();
  EXPECT_EQ(Run("A1 x").exit, 8);
  ASSERT_TRUE(shown_);
  EXPECT_FALSE(shown_->ignored);

  // Another ignored version does not hide this one.
  WriteLocal("newer");
  WriteIni("[property]\nnotify_ignore_version=1.2\n");
  shown_.reset();
  EXPECT_EQ(Run("A1 x").exit, 8);
  ASSERT_TRUE(shown_);
  EXPECT_FALSE(shown_->ignored);
}

TEST_F(PellwickRun, BadSettingsFileIsReportedOnceAndIgnored) {
  // Plain HTTP: the connection settings of the bad file are lost as well.
  WriteLocalUrl(server_->HttpUrl("newer"));
  const fs::path ini = root_ / "config" / "Pellwick.ini";
  WriteFile(ini, "[property]\nnotify_ignore_version=1.3\nthis line is no INI\n");
  platform::ScopedMessageBoxHook hook;
  const RunResult r = Run("A1 x");
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, ini.string() + " file format is incorrect.");
  EXPECT_EQ(hook.Shown()[0].caption, "Pellwick");
  EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::Ok);
  // The flow goes on as if no version were ignored.
  EXPECT_EQ(r.exit, 8);
  ASSERT_TRUE(shown_);
  EXPECT_FALSE(shown_->ignored);
  EXPECT_TRUE(shown_->newer);
}

TEST_F(PellwickRun, MarkerFileReplacesTheSkyValue) {
  WriteLocal("same");
  fs::create_directory(root_ / "program" / "HALVERN_USER");
  Run("A1 x");
  auto requests = server_->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/check?case=same&sky=x");

  fs::remove(root_ / "program" / "HALVERN_USER");
  WriteFile(root_ / "program" / "HALVERN_USER", "");
  Run("A1 x");
  requests = server_->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/check?case=same&sky=HALVERN_USER");
}

TEST_F(PellwickRun, StalledServiceIsAFailedRequest) {
  WriteLocal("stalled");
  WriteIni("", "3");
  EXPECT_EQ(Run("A1 x").exit, 5);
  EXPECT_FALSE(shown_);
  const RunResult r = Run("A1 x FROMUSER");
  EXPECT_EQ(r.exit, 8);
  ASSERT_TRUE(shown_);
  EXPECT_FALSE(shown_->newer);
  EXPECT_TRUE(shown_->answerInvalid);
}

TEST_F(PellwickRun, LoginInAPlainLocalAddressIsNeverSent) {
  const std::string http = server_->HttpUrl("newer");
  WriteLocalUrl("http://halvern:quorv7@" + http.substr(std::string("http://").size()));
  const RunResult r = Run("A1 x FROMUSER");
  EXPECT_TRUE(server_->TakeRequests().empty());
  EXPECT_EQ(r.exit, 8);
  ASSERT_TRUE(shown_);
  EXPECT_TRUE(shown_->answerInvalid);
}

TEST_F(PellwickRun, SlowServiceTimesOutByTheSetting) {
  WriteLocal("slow");
  WriteIni("", "1");
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = Run("A1 x FROMUSER");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_EQ(r.exit, 8);
  ASSERT_TRUE(shown_);
  EXPECT_TRUE(shown_->answerInvalid);
}

#ifdef PELLWICK_EXECUTABLE
// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(PellwickRun, TheProgramRunsAsAProcess) {
  WriteLocal("same");
  fs::create_directories(root_ / "xdg-config" / "pellwick");
  fs::copy_file(root_ / "config" / "Pellwick.ini",
                root_ / "xdg-config" / "pellwick" / "Pellwick.ini");
  ScopedEnv program(pellwick::kProgramFolderVariable, (root_ / "program").string());
  ScopedEnv config("XDG_CONFIG_HOME", (root_ / "xdg-config").string());
  ScopedEnv cache("XDG_CACHE_HOME", (root_ / "xdg-cache").string());
  ScopedEnv noDisplay("DISPLAY", "");

  platform::ProcessLaunch process;
  process.program = PELLWICK_EXECUTABLE;
  process.standardInput = "/dev/null";
  process.arguments = {"A1", "x"};
  platform::ProcessResult r = platform::RunProcess(process);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(server_->TakeRequests().size(), 1u);
  EXPECT_NE(ReadFile(root_ / "xdg-cache" / "pellwick" / "tmp.txt").find("\"1.2\""),
            std::string::npos);

  process.arguments = {"A1"};
  r = platform::RunProcess(process);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(server_->TakeRequests().empty());
}

TEST_F(PellwickRun, AnUnexpectedErrorEndsWithTheFailureCode) {
  WriteLocal("same");
  // The per-user cache folder cannot be made under a file.
  WriteFile(root_ / "not-a-folder", "");
  ScopedEnv program(pellwick::kProgramFolderVariable, (root_ / "program").string());
  ScopedEnv config("XDG_CONFIG_HOME", (root_ / "xdg-config").string());
  ScopedEnv cache("XDG_CACHE_HOME", (root_ / "not-a-folder" / "cache").string());
  ScopedEnv noDisplay("DISPLAY", "");

  platform::ProcessLaunch process;
  process.program = PELLWICK_EXECUTABLE;
  process.standardInput = "/dev/null";
  process.arguments = {"A1", "x"};
  const platform::ProcessResult r = platform::RunProcess(process);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, pellwick::kFailureExitCode);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(server_->TakeRequests().empty());
}
#endif

}  // namespace

/*
 * Drives RunUpdateCheck and its command-line helpers through every way out, with the test update
 * service on loopback and with recorders in place of the dialog and the sleep. The PellwickRun
 * fixture starts one server process for the whole suite. It gives each test fresh program, config
 * and cache folders under a temporary root, plus a Pellwick.ini whose connection section trusts
 * the server's certificate. Each test writes a case name into the local description's URL; the
 * server answers by that case and logs every request, and TakeRequests reads back only the
 * requests since its previous call. Builds that define PELLWICK_EXECUTABLE also start the real
 * program as a process.
 */
#include "updater/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/message_box.h"
#include "platform/subprocess.h"
#include "updater/dialog_model.h"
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
  // Unlike the leading and repeated blanks above, which make no tokens, two trailing blanks leave
  // one empty last token.
  EXPECT_EQ(pellwick::SplitCommandLine("A1 x  "), (V{"A1", "x", ""}));
  // Only U+0020 separates tokens, so a tab stays inside the token.
  EXPECT_EQ(pellwick::SplitCommandLine("A1\tx"), (V{"A1\tx"}));
  EXPECT_EQ(pellwick::SplitCommandLine("A1"), (V{"A1"}));
  const char* argv[] = {"Pellwick", "A1", "x y", "FROMUSER"};
  // argv[0] is left out and the rest is joined without quoting, so the single argument "x y" later
  // splits into two tokens.
  EXPECT_EQ(pellwick::JoinArguments(4, argv), "A1 x y FROMUSER");
  // With only argv[0] the joined line is empty, which is the case the run reports as exit 1.
  EXPECT_EQ(pellwick::JoinArguments(1, argv), "");
}

TEST(PellwickCommandLine, StartedByUserInAnyCaseAndPlace) {
  EXPECT_TRUE(pellwick::IsStartedByUser({"A1", "x", "fromuser"}));
  EXPECT_TRUE(pellwick::IsStartedByUser({"FROMUSER", "x"}));
  EXPECT_TRUE(pellwick::IsStartedByUser({"A1", "x", "-WAIT5", "FromUser"}));
  // The whole token must match, so a longer word that starts with FROMUSER does not count.
  EXPECT_FALSE(pellwick::IsStartedByUser({"A1", "x", "FROMUSERS"}));
  EXPECT_FALSE(pellwick::IsStartedByUser({"A1", "x"}));
}

TEST(PellwickCommandLine, WaitTime) {
  // The expected values follow base-0 parsing: "0x10" is hexadecimal 16 and "010" is octal 8. "08"
  // (8 is no octal digit), "0x" with no digits, "5s" with a trailing letter, "-5", and 2147483648
  // (one past INT_MAX) all give 0. Only the first -WAIT token is read, so 10 wins over 5000, and a
  // malformed first token gives 0 even when a valid one follows.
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
    // The last token of each row labels a failing row in the test output.
    SCOPED_TRACE(c.tokens.back());
    EXPECT_EQ(pellwick::GetWaitMilliseconds(c.tokens), c.ms);
  }
}

// A whole run against the stand-in service, with the dialog replaced.
class PellwickRun : public ::testing::Test {
 protected:
  // One server serves every test; Start stores its error text instead of throwing, so each test
  // then fails in SetUp with that text.
  static void SetUpTestSuite() { m_server = UpdateServer::Start(m_serverError); }
  static void TearDownTestSuite() { m_server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(m_server) << m_serverError;
    // m_root is a new TempDir for each test, so the three folders start empty.
    for (const char* sub : {"program", "config", "cache"}) fs::create_directory(m_root / sub);
    m_services.folders = {m_root / "program", m_root / "config", m_root / "cache"};
    // The sleep only records the wait, so -WAIT costs no time and can be checked.
    m_services.sleep = [this](std::uint32_t ms) { m_slept.push_back(ms); };
    // The dialog keeps a copy of what it was given and returns the outcome the test chose, which
    // is Closed unless a test sets another.
    m_services.showDialog = [this](const DialogData& d) {
      m_shown = d;
      return m_outcome;
    };
    // An empty property part still writes the connection section, with the server's certificate
    // and a timeout of 20.
    WriteIni("");
    // Drops the requests of earlier tests, so each test counts only its own.
    m_server->TakeRequests();
  }

  void WriteLocal(const std::string& testCase) { WriteLocalUrl(m_server->HttpsUrl(testCase)); }
  void WriteLocalUrl(const std::string& url) {
    // The URL gets a trailing "/", which the local reader strips;
    // OfferHandsBothDescriptionsToTheDialog checks this.
    WriteFile(m_root / "program" / "current_version.txt",
              R"({"softdata":{"tag":"A1","softname":"MORVANE","ver":"1.2","url":")" + url +
                  R"(/"}})");
  }
  // property is written before the connection section; it is either empty or a whole "[property]"
  // section with its lines.
  void WriteIni(const std::string& property, const std::string& timeout = "20") {
    WriteFile(m_root / "config" / "Pellwick.ini",
              property + "[connection]\nca_file=" + m_server->Certificate().string() +
                  "\ntimeout=" + timeout + "\n");
  }
  RunResult Run(const std::string& commandLine) {
    return pellwick::RunUpdateCheck(commandLine, m_services);
  }

  // Static because gtest makes a new fixture object for every test, while the server lives for the
  // whole suite.
  static std::unique_ptr<UpdateServer> m_server;
  static std::string m_serverError;
  TempDir m_root;
  pellwick::RunServices m_services;
  std::vector<std::uint32_t> m_slept;
  // Stays empty until showDialog runs, so has_value tells whether the run reached the dialog.
  std::optional<DialogData> m_shown;
  DialogOutcome m_outcome = DialogOutcome::Closed;
};

std::unique_ptr<UpdateServer> PellwickRun::m_server;
std::string PellwickRun::m_serverError;

// One row of the exit table; requests is the number of requests the server must log during that
// run.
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
    // Removes the file first, so that a row with a null testCase really has no local description.
    fs::remove(m_root / "program" / "current_version.txt");
    if (c.testCase) WriteLocal(c.testCase);
    // Rows with a setting get their own "[property]" section, and other rows reset the file to the
    // connection section alone.
    WriteIni(c.ignoreSetting.empty() ? "" : "[property]\n" + c.ignoreSetting);
    m_slept.clear();
    m_shown.reset();
    m_outcome = c.outcome;
    const RunResult r = Run(c.commandLine);
    EXPECT_EQ(r.exit, c.exit);
    // Only "offer accepted" (exit 7) gives code 1, and NotShown gives exit 8 with code 2, which is
    // kFailureExitCode.
    EXPECT_EQ(r.code, c.code);
    // Runs that end at exits 1 to 3 make no request, and each later exit makes exactly one.
    EXPECT_EQ(m_server->TakeRequests().size(), c.requests);
    // Exits 7 and 8 are the only ones that reach the dialog.
    EXPECT_EQ(m_shown.has_value(), c.exit >= 7);
    // A run that stops before it has a local description does not wait, even with -WAIT100 on its
    // line.
    if (c.exit <= 3) {
      EXPECT_TRUE(m_slept.empty());
    }
  }
}

TEST_F(PellwickRun, UnwritableAnswerFileEndsWithoutDialog) {
  WriteLocal("newer");
  // Points the cache at a folder that does not exist, so the answer file cannot be written. The
  // run then ends at exit 4 with code 0 and no dialog, even though the user started the check.
  m_services.folders.cache = m_root / "cache" / "missing";
  const RunResult r = Run("A1 x FROMUSER");
  EXPECT_EQ(r.exit, 4);
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(m_shown);
}

TEST_F(PellwickRun, OfferHandsBothDescriptionsToTheDialog) {
  WriteLocal("newer");
  // -WAIT0x10 is read as hexadecimal, so the recorded wait is 16 ms.
  const RunResult r = Run("A1 sky-1 -WAIT0x10");
  EXPECT_EQ(r.exit, 8);
  EXPECT_EQ(m_slept, std::vector<std::uint32_t>{16});
  ASSERT_TRUE(m_shown);
  EXPECT_EQ(m_shown->local.ver, "1.2");
  EXPECT_EQ(m_shown->local.softname, "MORVANE");
  EXPECT_EQ(m_shown->local.url, m_server->HttpsUrl("newer"));  // trailing "/" removed
  EXPECT_EQ(m_shown->answer.ver, "1.3");
  EXPECT_EQ(m_shown->answer.url, "https://example.invalid/download");
  EXPECT_TRUE(m_shown->newer);
  EXPECT_FALSE(m_shown->answerInvalid);
  EXPECT_FALSE(m_shown->ignored);
  EXPECT_FALSE(m_shown->fromUser);
  EXPECT_EQ(m_shown->iniPath, m_root / "config" / "Pellwick.ini");
  // 20 is the timeout that WriteIni put into the connection section; it reaches the dialog
  // unchanged.
  EXPECT_EQ(m_shown->connectionSection.get<std::string>("timeout"), "20");
  const auto requests = m_server->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  // The sky value is the second token of the command line, added to the query of the local URL.
  EXPECT_EQ(requests[0].path, "/check?case=newer&sky=sky-1");
  EXPECT_EQ(requests[0].authorization, UpdateServer::DefaultAuthorization());
  // The run keeps the service's answer in tmp.txt in the cache folder.
  EXPECT_FALSE(ReadFile(m_root / "cache" / "tmp.txt").empty());
}

TEST_F(PellwickRun, UserStartedChecksShowUpToDateOrFailure) {
  const struct {
    const char* testCase;
    bool answerInvalid;
  } cases[] = {{"same", false},        {"missing", true}, {"empty", true},
               {"unauthorized", true}, {"cut", true}};
  // Only "same" is a valid answer that is simply not newer. The other cases give no usable answer,
  // yet a check the user started still shows the dialog, with answerInvalid set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.testCase);
    WriteLocal(c.testCase);
    m_shown.reset();
    // The mixed-case "fromUser" still counts as started by the user.
    EXPECT_EQ(Run("A1 x fromUser").exit, 8);
    ASSERT_TRUE(m_shown);
    EXPECT_FALSE(m_shown->newer);
    EXPECT_TRUE(m_shown->fromUser);
    EXPECT_EQ(m_shown->answerInvalid, c.answerInvalid);
  }
}

// An error page that names a newer version is a failed access: no offer,
// and for a check the user started, the server-access failure notice.
TEST_F(PellwickRun, AnErrorStatusIsAFailedAccessNotAnOffer) {
  const struct {
    int status;
    bool offer;
  } cases[] = {{200, true}, {302, false}, {404, false}, {500, false}, {503, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // "&status=" is added to the case in the query and asks the server for that HTTP status, with
    // a body that names version 9.9.
    WriteLocal("status&status=" + std::to_string(c.status));
    m_shown.reset();
    // Without FROMUSER, only status 200 reaches the dialog; every other status ends at exit 5, as
    // if nothing were newer.
    EXPECT_EQ(Run("A1 x").exit, c.offer ? 8 : 5);
    EXPECT_EQ(m_shown.has_value(), c.offer);

    m_shown.reset();
    // With FROMUSER every status reaches the dialog, and BuildDialogContent turns it into either
    // an offer or the server-failure notice.
    EXPECT_EQ(Run("A1 x FROMUSER").exit, 8);
    ASSERT_TRUE(m_shown);
    const pellwick::DialogContent shown = pellwick::BuildDialogContent(*m_shown);
    EXPECT_EQ(shown.offer, c.offer);
    EXPECT_EQ(shown.showOk, c.offer);
    if (c.offer) {
      EXPECT_EQ(shown.versionLine, "（ ver1.2→ver9.9 ）");
    } else {
      EXPECT_EQ(shown.headline, pellwick::kServerFailure);
      EXPECT_EQ(shown.cancelLabel, pellwick::kCloseLabel);
      EXPECT_TRUE(m_shown->answerInvalid);
      // A failed access leaves the answer's url empty, so nothing from the error page can be
      // offered.
      EXPECT_EQ(m_shown->answer.url, "");
    }
    // Each status makes two runs, and each run makes one request.
    EXPECT_EQ(m_server->TakeRequests().size(), 2u);
  }
}

TEST_F(PellwickRun, IgnoredVersion) {
  WriteLocal("newer");
  WriteIni("[property]\nnotify_ignore_version=1.3\n");
  // 1.3 is the version that the "newer" case offers, and it is ignored, so a plain run stops at
  // exit 6.
  EXPECT_EQ(Run("A1 x").exit, 6);

  // A check the user started still shows the dialog, with the ignore box ticked.
  EXPECT_EQ(Run("A1 x FROMUSER").exit, 8);
  ASSERT_TRUE(m_shown);
  EXPECT_TRUE(m_shown->ignored);

  // A necessary update is offered even when ignored, with the box unticked.
  WriteLocal("necessary");
  m_shown.reset();
  // The "necessary" case is offered even though its version matches the ignore setting.
  EXPECT_EQ(Run("A1 x").exit, 8);
  ASSERT_TRUE(m_shown);
  EXPECT_FALSE(m_shown->ignored);

  // Another ignored version does not hide this one.
  WriteLocal("newer");
  // The ignore setting now names 1.2, the local version, not the offered 1.3.
  WriteIni("[property]\nnotify_ignore_version=1.2\n");
  m_shown.reset();
  EXPECT_EQ(Run("A1 x").exit, 8);
  ASSERT_TRUE(m_shown);
  EXPECT_FALSE(m_shown->ignored);
}

TEST_F(PellwickRun, BadSettingsFileIsReportedOnceAndIgnored) {
  // Plain HTTP: the connection settings of the bad file are lost as well.
  WriteLocalUrl(m_server->HttpUrl("newer"));
  const fs::path ini = m_root / "config" / "Pellwick.ini";
  // The last line is not INI, so the whole file is rejected; its ignore setting and its connection
  // section are both lost.
  WriteFile(ini, "[property]\nnotify_ignore_version=1.3\nthis line is no INI\n");
  // The hook collects message boxes instead of showing them, so the report can be counted and
  // checked.
  platform::ScopedMessageBoxHook hook;
  const RunResult r = Run("A1 x");
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, ini.string() + " file format is incorrect.");
  EXPECT_EQ(hook.Shown()[0].caption, "Pellwick");
  EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::Ok);
  // The flow goes on as if no version were ignored.
  EXPECT_EQ(r.exit, 8);
  ASSERT_TRUE(m_shown);
  EXPECT_FALSE(m_shown->ignored);
  EXPECT_TRUE(m_shown->newer);
}

TEST_F(PellwickRun, MarkerFileReplacesTheSkyValue) {
  WriteLocal("same");
  // A folder with the marker's name is not a file, so the sky value stays the token "x".
  fs::create_directory(m_root / "program" / "HALVERN_USER");
  Run("A1 x");
  auto requests = m_server->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/check?case=same&sky=x");

  fs::remove(m_root / "program" / "HALVERN_USER");
  // An empty file is enough, because the marker only has to exist as a file.
  WriteFile(m_root / "program" / "HALVERN_USER", "");
  Run("A1 x");
  requests = m_server->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/check?case=same&sky=HALVERN_USER");
}

TEST_F(PellwickRun, StalledServiceIsAFailedRequest) {
  WriteLocal("stalled");
  // A short timeout of 3 makes the request to the stalled service fail instead of hanging the
  // test.
  WriteIni("", "3");
  EXPECT_EQ(Run("A1 x").exit, 5);
  EXPECT_FALSE(m_shown);
  const RunResult r = Run("A1 x FROMUSER");
  EXPECT_EQ(r.exit, 8);
  ASSERT_TRUE(m_shown);
  EXPECT_FALSE(m_shown->newer);
  EXPECT_TRUE(m_shown->answerInvalid);
}

TEST_F(PellwickRun, LoginInAPlainLocalAddressIsNeverSent) {
  const std::string http = m_server->HttpUrl("newer");
  // Puts a user and password before the host of a plain http URL. The run must send no request at
  // all and report a failed access.
  WriteLocalUrl("http://halvern:quorv7@" + http.substr(std::string("http://").size()));
  const RunResult r = Run("A1 x FROMUSER");
  EXPECT_TRUE(m_server->TakeRequests().empty());
  EXPECT_EQ(r.exit, 8);
  ASSERT_TRUE(m_shown);
  EXPECT_TRUE(m_shown->answerInvalid);
}

TEST_F(PellwickRun, SlowServiceTimesOutByTheSetting) {
  WriteLocal("slow");
  // timeout=1 ends the wait long before the service answers.
  WriteIni("", "1");
  // The service answers a minute late: no answer is the time-out's doing.
  const RunResult r = Run("A1 x FROMUSER");
  EXPECT_EQ(r.exit, 8);
  ASSERT_TRUE(m_shown);
  EXPECT_TRUE(m_shown->answerInvalid);
}

#ifdef PELLWICK_EXECUTABLE
// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  // Saves any old value so that the destructor can restore it; setenv with overwrite 1 replaces a
  // value that is already set.
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  // Restores the saved value, or removes a variable that was not set before.
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  // Keeps the caller's pointer, not a copy, so the name must outlive the object; the tests pass
  // literals and constants.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST_F(PellwickRun, TheProgramRunsAsAProcess) {
  WriteLocal("same");
  // The process looks for its INI under XDG_CONFIG_HOME/pellwick, so the fixture's INI is copied
  // there.
  fs::create_directories(m_root / "xdg-config" / "pellwick");
  fs::copy_file(m_root / "config" / "Pellwick.ini",
                m_root / "xdg-config" / "pellwick" / "Pellwick.ini");
  ScopedEnv program(pellwick::kProgramFolderVariable, (m_root / "program").string());
  ScopedEnv config("XDG_CONFIG_HOME", (m_root / "xdg-config").string());
  ScopedEnv cache("XDG_CACHE_HOME", (m_root / "xdg-cache").string());
  ScopedEnv noDisplay("DISPLAY", "");

  platform::ProcessLaunch process;
  process.program = PELLWICK_EXECUTABLE;
  process.standardInput = "/dev/null";
  process.arguments = {"A1", "x"};
  platform::ProcessResult r = platform::RunProcess(process);
  ASSERT_TRUE(r.started) << r.error;
  // With "same" and no FROMUSER the run ends at exit 5, whose process code is 0.
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(m_server->TakeRequests().size(), 1u);
  // The answer under XDG_CACHE_HOME/pellwick must hold the service's version text "1.2".
  EXPECT_NE(ReadFile(m_root / "xdg-cache" / "pellwick" / "tmp.txt").find("\"1.2\""),
            std::string::npos);

  // A single token ends at exit 2 before any request, still with code 0.
  process.arguments = {"A1"};
  r = platform::RunProcess(process);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(m_server->TakeRequests().empty());
}

TEST_F(PellwickRun, AnUnexpectedErrorEndsWithTheFailureCode) {
  WriteLocal("same");
  // The per-user cache folder cannot be made under a file.
  WriteFile(m_root / "not-a-folder", "");
  ScopedEnv program(pellwick::kProgramFolderVariable, (m_root / "program").string());
  ScopedEnv config("XDG_CONFIG_HOME", (m_root / "xdg-config").string());
  // The cache home lies under a regular file, so its folder cannot be created; the process must
  // end with kFailureExitCode before it sends any request.
  ScopedEnv cache("XDG_CACHE_HOME", (m_root / "not-a-folder" / "cache").string());
  ScopedEnv noDisplay("DISPLAY", "");

  platform::ProcessLaunch process;
  process.program = PELLWICK_EXECUTABLE;
  process.standardInput = "/dev/null";
  process.arguments = {"A1", "x"};
  const platform::ProcessResult r = platform::RunProcess(process);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, pellwick::kFailureExitCode);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_TRUE(m_server->TakeRequests().empty());
}
#endif

}  // namespace

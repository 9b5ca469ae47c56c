#include "updater/update_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "updater/test_support.h"

namespace {

using pellwick::RequestOptions;
using pellwick::UpdateInfo;
using pellwick::testing::ReadFile;
using pellwick::testing::TempDir;
using pellwick::testing::UpdateServer;
using pellwick::testing::WriteFile;

class PellwickRequest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { m_server = UpdateServer::Start(m_serverError); }
  static void TearDownTestSuite() { m_server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(m_server) << m_serverError;
    m_options.answerFile = m_dir / "tmp.txt";
    m_options.caFile = m_server->Certificate().string();
    m_server->TakeRequests();
  }

  UpdateInfo Fetch(const std::string& url, const std::string& sky = "x",
                   const std::string& user = "halvern", const std::string& password = "quorv7") {
    UpdateInfo answer;
    EXPECT_TRUE(pellwick::FetchUpdateInfo(answer, url, user, password, sky, m_options));
    return answer;
  }

  static std::unique_ptr<UpdateServer> m_server;
  static std::string m_serverError;
  TempDir m_dir;
  RequestOptions m_options;
};

std::unique_ptr<UpdateServer> PellwickRequest::m_server;
std::string PellwickRequest::m_serverError;

TEST_F(PellwickRequest, HttpsSendsOneGetWithLoginAndEncodedSky) {
  const UpdateInfo a = Fetch(m_server->HttpsUrl("newer"), "x y&z%/日");
  EXPECT_EQ(a.ver, "1.3");
  EXPECT_EQ(a.msg, "一行目\n二行目\nthird line");
  EXPECT_EQ(a.url, "https://example.invalid/download");
  EXPECT_EQ(a.update_type, "optional");
  const auto requests = m_server->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].scheme, "https");
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/check?case=newer&sky=x%20y%26z%25%2F%E6%97%A5");
  EXPECT_EQ(requests[0].authorization, UpdateServer::DefaultAuthorization());
}

TEST_F(PellwickRequest, PlainHttpNeverSendsTheLogin) {
  const UpdateInfo a = Fetch(m_server->HttpUrl("newer"));
  EXPECT_EQ(a.ver, "1.3");
  const auto requests = m_server->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].scheme, "http");
  EXPECT_EQ(requests[0].authorization, "-");
}

TEST_F(PellwickRequest, AnswersOfTheService) {
  const struct {
    const char* testCase;
    UpdateInfo expected;
  } cases[] = {
      {"same", {"1.2", "", "https://example.invalid/same", "", ""}},
      {"necessary", {"1.3", "必須の更新", "https://example.invalid/necessary", "necessary", ""}},
      {"missing", {"", "no version here", "", "", ""}},
      {"nested", {"1.4", "", "https://example.invalid/nested", "", ""}},
      {"empty", {}},
      {"truncated", {"1.3", "", "https://example.invalid/t", "", ""}},
      {"html", {}},
      {"unauthorized", {}},
      {"redirect", {}},  // not followed: the redirect's own body holds nothing
      {"big", {}},       // beyond the size limit: aborted and discarded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.testCase);
    const UpdateInfo a = Fetch(m_server->HttpsUrl(c.testCase));
    EXPECT_EQ(a.ver, c.expected.ver);
    EXPECT_EQ(a.msg, c.expected.msg);
    EXPECT_EQ(a.url, c.expected.url);
    EXPECT_EQ(a.update_type, c.expected.update_type);
    EXPECT_EQ(m_server->TakeRequests().size(), 1u);
  }
  EXPECT_EQ(ReadFile(m_options.answerFile), "");  // the oversized body was not kept
}

// Only a successful status carries the service's answer. Every other
// answer here holds a body that offers 9.9 (a redirect's points at an
// answer with 1.3): none of them may be read, and none may be followed.
TEST_F(PellwickRequest, OnlyASuccessfulStatusIsAnAnswer) {
  const struct {
    int status;
    const char* ver;
  } cases[] = {
      {200, "9.9"}, {201, "9.9"}, {203, "9.9"},
      {204, ""},  // no content: nothing to offer
      {301, ""},    {302, ""},    {303, ""},    {304, ""}, {307, ""}, {308, ""},
      {400, ""},    {401, ""},    {403, ""},    {404, ""}, {410, ""},
      {500, ""},    {502, ""},    {503, ""},
  };
  for (const bool https : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.status) + (https ? " https" : " http"));
      const std::string testCase = "status&status=" + std::to_string(c.status);
      WriteFile(m_options.answerFile, R"({"ver":"8.8"})");
      const UpdateInfo a =
          Fetch(https ? m_server->HttpsUrl(testCase) : m_server->HttpUrl(testCase));
      EXPECT_EQ(a.ver, c.ver);
      EXPECT_EQ(a.url, *c.ver ? "https://example.invalid/status" : "");
      EXPECT_EQ(a.msg, *c.ver ? "from the status page" : "");
      // A failed access leaves no answer behind, neither its own nor an old one.
      if (!*c.ver) {
        EXPECT_EQ(ReadFile(m_options.answerFile), "");
      }
      EXPECT_EQ(m_server->TakeRequests().size(), 1u);
    }
  }
}

TEST_F(PellwickRequest, WrongLoginGetsNoAnswer) {
  const UpdateInfo a = Fetch(m_server->HttpsUrl("newer"), "x", "halvern", "wrong");
  EXPECT_EQ(a.ver, "");
  const auto requests = m_server->TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].authorization, UpdateServer::DefaultAuthorization());
}

TEST_F(PellwickRequest, UntrustedCertificateFails) {
  for (const std::string& ca : {std::string(), m_server->OtherCertificate().string()}) {
    SCOPED_TRACE("CA file: " + ca);
    m_options.caFile = ca;
    WriteFile(m_options.answerFile, R"({"ver":"9.9"})");
    const UpdateInfo a = Fetch(m_server->HttpsUrl("newer"));
    EXPECT_EQ(a.ver, "");
    EXPECT_EQ(ReadFile(m_options.answerFile), "");  // the previous answer is gone
    EXPECT_TRUE(m_server->TakeRequests().empty());
  }
}

// The service answers a minute late: the request was made, and no answer
// means that the time-out ended it.
TEST_F(PellwickRequest, SlowAnswerTimesOut) {
  m_options.timeoutMs = 1000;
  const UpdateInfo a = Fetch(m_server->HttpsUrl("slow"));
  EXPECT_EQ(a.ver, "");
  EXPECT_EQ(m_server->TakeRequests().size(), 1u);
}

// A body that promises more than arrives is no answer, whether the server
// stops sending (time-out: the rest would come a minute later) or closes
// the connection, and whether the part that came looks like a whole offer
// or not.
TEST_F(PellwickRequest, IncompleteTransferGivesNoAnswer) {
  // Long enough for the request to arrive on a loaded machine; the server
  // stalls for longer.
  m_options.timeoutMs = 3000;
  for (const char* testCase : {"stalled", "cut"}) {
    for (const bool https : {true, false}) {
      SCOPED_TRACE(std::string(testCase) + (https ? " https" : " http"));
      WriteFile(m_options.answerFile, R"({"ver":"9.9"})");
      const UpdateInfo a =
          Fetch(https ? m_server->HttpsUrl(testCase) : m_server->HttpUrl(testCase));
      EXPECT_EQ(a.ver, "");
      EXPECT_EQ(a.url, "");
      EXPECT_EQ(ReadFile(m_options.answerFile), "");
      EXPECT_EQ(m_server->TakeRequests().size(), 1u);
    }
  }
}

// User information in an address that is not HTTPS would send a login in
// the clear: such an address is not asked at all.
TEST_F(PellwickRequest, LoginInAPlainAddressIsNotSent) {
  const std::string http = m_server->HttpUrl("newer");  // http://127.0.0.1:port/...
  const std::string rest = http.substr(std::string("http://").size());
  for (const std::string& url :
       {"http://user:pass@" + rest, "http://user@" + rest, "http://:pass@" + rest,
        "HTTP://user:pass@" + rest, "user:pass@" + rest}) {
    SCOPED_TRACE(url);
    WriteFile(m_options.answerFile, R"({"ver":"9.9"})");
    EXPECT_TRUE(pellwick::HasPlainLogin(url));
    const UpdateInfo a = Fetch(url);
    EXPECT_EQ(a.ver, "");
    EXPECT_EQ(ReadFile(m_options.answerFile), "");
    EXPECT_TRUE(m_server->TakeRequests().empty());
  }
  // An "@" outside the authority is no login; HTTPS keeps its own.
  for (const std::string& url : {http + "&mail=a@b", m_server->HttpsUrl("newer")}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(pellwick::HasPlainLogin(url));
    EXPECT_EQ(Fetch(url).ver, "1.3");
    EXPECT_EQ(m_server->TakeRequests().size(), 1u);
  }
  EXPECT_FALSE(pellwick::HasPlainLogin("https://user:pass@example.invalid/check"));
}

TEST_F(PellwickRequest, BodyIsStoredWithCrLfAndReadsBackTheSame) {
  const UpdateInfo a = Fetch(m_server->HttpsUrl("nested"));
  EXPECT_EQ(a.ver, "1.4");
  const std::string stored = ReadFile(m_options.answerFile);
  EXPECT_NE(stored.find("},\r\n \"list\""), std::string::npos);
  EXPECT_EQ(stored.find("}\n"), std::string::npos);
}

TEST_F(PellwickRequest, NoServerLeavesAnEmptyAnswerFile) {
  WriteFile(m_options.answerFile, R"({"ver":"9.9"})");
  // A port that nothing listens on: the server's HTTP port after a bind
  // would be racy, so use the reserved port 1 on loopback.
  const UpdateInfo a = Fetch("http://127.0.0.1:1/check?case=newer");
  EXPECT_EQ(a.ver, "");
  EXPECT_EQ(ReadFile(m_options.answerFile), "");
}

TEST_F(PellwickRequest, UnwritableAnswerFileFailsWithoutReadingAnOldOne) {
  m_options.answerFile = m_dir / "no-such-folder" / "tmp.txt";
  UpdateInfo a;
  EXPECT_FALSE(pellwick::FetchUpdateInfo(a, m_server->HttpsUrl("newer"), "halvern", "quorv7", "x",
                                         m_options));
}

TEST(PellwickRequestUrl, AppendsTheEncodedSky) {
  EXPECT_EQ(pellwick::BuildRequestUrl("https://h/p?a=1", "x"), "https://h/p?a=1&sky=x");
  EXPECT_EQ(pellwick::BuildRequestUrl("https://h/p?a=1", "HALVERN_USER"),
            "https://h/p?a=1&sky=HALVERN_USER");
  EXPECT_EQ(pellwick::BuildRequestUrl("https://h/p?a=1", "a&b%c=d#e"),
            "https://h/p?a=1&sky=a%26b%25c%3Dd%23e");
  EXPECT_EQ(pellwick::BuildRequestUrl("https://h/p?a=1", ""), "https://h/p?a=1&sky=");
  EXPECT_TRUE(pellwick::IsHttpsUrl("HTTPS://h/"));
  EXPECT_FALSE(pellwick::IsHttpsUrl("http://h/"));
  EXPECT_FALSE(pellwick::IsHttpsUrl("h/?https://"));
}

}  // namespace

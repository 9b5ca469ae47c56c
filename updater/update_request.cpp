#include "updater/update_request.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/archive.h"
#include "platform/files.h"

namespace pellwick {

namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct Body {
  std::string bytes;
  std::size_t limit = 0;
  bool tooLarge = false;
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (n > body->limit - body->bytes.size()) {
    body->tooLarge = true;
    return 0;  // aborts the transfer with CURLE_WRITE_ERROR
  }
  body->bytes.append(data, n);
  return n;
}

// Adds the certificates of the CA file to the ones OpenSSL already trusts
// (the system's bundle), so that the file extends rather than replaces it.
CURLcode AddCaFile(CURL*, void* sslCtx, void* user) {
  const auto* caFile = static_cast<const std::string*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
  if (!store || X509_STORE_load_file(store, caFile->c_str()) != 1)
    return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Line feeds become CR LF, as the answer file has always been written.
std::string WithCrLf(const std::string& body) {
  std::string out;
  out.reserve(body.size() + body.size() / 16);
  for (const char c : body) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// A successful HTTP status (2xx), the only kind whose body is the
// service's answer.
bool IsSuccessStatus(long status) { return status >= 200 && status <= 299; }

}  // namespace

bool HasPlainLogin(const std::string& url) {
  InitCurlOnce();
  CURLU* parts = curl_url();
  if (!parts) return true;
  bool plainLogin = false;
  // An address without a scheme is sent as http, so it is read as one.
  if (curl_url_set(parts, CURLUPART_URL, url.c_str(),
                   CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* scheme = nullptr;
    char* user = nullptr;
    char* password = nullptr;
    curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0);
    const bool https = scheme && IsHttpsUrl(std::string(scheme) + "://");
    const bool hasUser = curl_url_get(parts, CURLUPART_USER, &user, 0) == CURLUE_OK;
    const bool hasPassword = curl_url_get(parts, CURLUPART_PASSWORD, &password, 0) == CURLUE_OK;
    plainLogin = !https && (hasUser || hasPassword);
    curl_free(scheme);
    curl_free(user);
    curl_free(password);
  }
  curl_url_cleanup(parts);
  return plainLogin;
}

std::string BuildRequestUrl(const std::string& serviceUrl, const std::string& sky) {
  InitCurlOnce();
  std::string url = serviceUrl + "&sky=";
  if (!sky.empty()) {
    char* escaped = curl_easy_escape(nullptr, sky.data(), static_cast<int>(sky.size()));
    if (escaped) {
      url += escaped;
      curl_free(escaped);
    }
  }
  return url;
}

bool IsHttpsUrl(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() < scheme.size()) return false;
  return std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

bool FetchUpdateInfo(UpdateInfo& answer, const std::string& serviceUrl,
                     const std::string& user, const std::string& password,
                     const std::string& sky, const RequestOptions& options) {
  InitCurlOnce();
  Body body;
  body.limit = options.maxBodyBytes;
  std::string caFile = options.caFile;

  const std::string url = BuildRequestUrl(serviceUrl, sky);
  // A login written into a plain-HTTP address would go out in the clear:
  // such an address is not asked at all.
  bool complete = false;
  if (CurlHandle curl{HasPlainLogin(url) ? nullptr : curl_easy_init()}) {
    CURL* h = curl.get();
    bool ready = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK;
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(1L, options.timeoutMs));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CollectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) {
      // A CA store cached across transfers would not see the extra file.
      curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
      if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &AddCaFile) == CURLE_OK) {
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &caFile);
      } else {
        // A TLS back end without that hook: trust the named file alone.
        ready = ready && curl_easy_setopt(h, CURLOPT_CAINFO, caFile.c_str()) == CURLE_OK;
      }
    }
    // The login goes only where the server proves who it is.
    if (IsHttpsUrl(url)) {
      curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
      curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
      curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    }
    if (ready && curl_easy_perform(h) == CURLE_OK) {
      // Only a successful status carries the service's answer. Anything
      // else (a redirect, which is never followed, a refused login, a
      // missing page, a server error) is a failed access, whatever its
      // page says.
      long status = 0;
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
      complete = IsSuccessStatus(status);
    }
  }
  // Only a whole body of a successful answer is an answer: an error status,
  // a transfer that timed out, broke off or grew too large leaves nothing,
  // as a request that failed outright does.
  if (!complete || body.tooLarge) body.bytes.clear();

  try {
    platform::WriteFileAtomically(options.answerFile, WithCrLf(body.bytes));
  } catch (const std::exception&) {
    // Never read back an answer that this request did not write.
    return false;
  }
  return ReadAnswerFile(answer, options.answerFile);
}

}  // namespace pellwick

// The one request to the update service: an HTTP(S) GET of the service
// address with "&sky=" and the (URL-encoded) sky value appended. The body
// is stored in the answer file and read back as the service's answer.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "updater/update_info.h"

namespace pellwick {

inline constexpr const char* kAnswerFileName = "tmp.txt";

struct RequestOptions {
  // Where the body is stored (emptied first; written even when the request
  // fails, so an old answer never survives).
  std::filesystem::path answerFile;
  // Extra CA certificates (PEM) trusted besides the system's; empty: none.
  std::string caFile;
  // Limit of the whole transfer, name look-up and connection included.
  long timeoutMs = 60000;
  // A larger body aborts the transfer and is discarded.
  std::size_t maxBodyBytes = std::size_t(1) << 20;
};

// The request address: `serviceUrl` + "&sky=" + `sky` percent-encoded.
std::string BuildRequestUrl(const std::string& serviceUrl, const std::string& sky);

// True when the address uses HTTPS (the only scheme that gets the login).
bool IsHttpsUrl(const std::string& url);

// True when the address carries user information (user, password or
// both) and is not HTTPS, so that the login would travel in the clear.
bool HasPlainLogin(const std::string& url);

// Sends the request and reads the answer file into `answer` (ver, msg,
// url, update_type). The login is sent only over HTTPS with the server's
// certificate and name verified; redirects are not followed; an address
// with user information that is not HTTPS is not asked. The body is kept
// only when the transfer completed with a successful status (2xx): any
// other status (a redirect, a refused login, an error page) and a failed,
// timed-out or broken-off transfer leave an empty answer, whatever the
// body held. False when the answer file could not be written or read back.
bool FetchUpdateInfo(UpdateInfo& answer, const std::string& serviceUrl,
                     const std::string& user, const std::string& password,
                     const std::string& sky, const RequestOptions& options);

}  // namespace pellwick

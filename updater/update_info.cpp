/*
 * Reads the two JSON descriptions of a product and compares their versions. ReadLocalVersion scans
 * the local file for the softdata entry whose tag matches and takes softname, ver and url from it.
 * ReadAnswerFile takes msg, ver, url and update_type from the service's answer. Both walk the
 * tokens of a Brask::JsonReader one at a time, and a key seen twice keeps its last value.
 * ParseVersion reads "major.minor" as two ints, and IsNewerVersion compares two such pairs as
 * numbers.
 */
#include "updater/update_info.h"

#include <climits>

#include "platform/number_format.h"
#include "updater/json_reader.h"

namespace pellwick {

namespace {

using Brask::JsonToken;
using Brask::JsonTokenKind;

// The next token's text (empty for anything but a string or a key).
// Returns false when the token was an error.
bool NextValue(Brask::JsonReader& reader, std::string& value) {
  JsonToken token;
  reader.NextToken(token);
  value = token.Text();
  return token.Kind() != JsonTokenKind::Error;
}

bool ParseInt(std::string_view text, std::size_t& pos, int& out) {
  std::size_t used = 0;
  const std::int64_t v = platform::ParseLeadingInteger(text.substr(pos), &used);
  // used 0 means no digits were found; a value outside the int range fails instead of being cut
  // down.
  if (used == 0 || v < INT_MIN || v > INT_MAX) return false;
  pos += used;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

bool ReadLocalVersion(UpdateInfo& info, const std::string& tag,
                      const std::filesystem::path& path,
                      const std::filesystem::path& programFolder) {
  // An empty path means the default file name in the program folder.
  const std::filesystem::path file =
      path.empty() ? programFolder / kLocalVersionFileName : path;
  Brask::FileReader source;
  if (!source.Open(file)) return false;
  Brask::JsonReader reader(source);
  JsonToken token;
  reader.NextToken(token);  // normally the opening brace of the file

  // Find the entry whose first member "tag" names our product.
  for (;;) {
    if (!reader.FindKey("softdata")) return false;
    reader.NextToken(token);  // normally the opening brace of the entry
    if (token.Kind() == JsonTokenKind::Error) return false;
    // When no tag key follows, the loop searches for the next softdata.
    if (!reader.FindKey("tag")) continue;
    std::string value;
    if (!NextValue(reader, value)) return false;
    if (value == tag) break;
  }

  // Take the members that follow the tag, up to the end of the text.
  for (;;) {
    reader.NextToken(token);
    const JsonTokenKind kind = token.Kind();
    if (kind == JsonTokenKind::EndOfInput || kind == JsonTokenKind::Error) break;
    if (kind != JsonTokenKind::Key) continue;
    const std::string key = token.Text();
    std::string value;
    if (key == "softname") {
      if (!NextValue(reader, value)) break;
      info.softname = value;
    } else if (key == "ver") {
      if (!NextValue(reader, value)) break;
      info.ver = value;
      int major, minor;
      // A ver without a dot after its first number, such as "1", fails the whole read.
      if (!ParseVersion(info.ver, major, minor)) return false;
    } else if (key == "url") {
      if (!NextValue(reader, value)) break;
      // Only one trailing slash is dropped, so ".../check/" becomes ".../check".
      if (!value.empty() && value.back() == '/') value.pop_back();
      info.url = value;
    }
  }
  // Succeeds only with both a version and an address; softname may stay empty.
  return !info.ver.empty() && !info.url.empty();
}

bool ReadAnswerFile(UpdateInfo& info, const std::filesystem::path& path) {
  Brask::FileReader source;
  if (!source.Open(path)) return false;
  Brask::JsonReader reader(source);
  JsonToken token;
  reader.NextToken(token);
  // A first token that is an error still counts as a successful read that leaves info unchanged;
  // only a file that cannot be opened returns false.
  if (token.Kind() == JsonTokenKind::Error) return true;
  for (;;) {
    reader.NextToken(token);
    const JsonTokenKind kind = token.Kind();
    if (kind == JsonTokenKind::EndOfInput || kind == JsonTokenKind::Error) break;
    if (kind != JsonTokenKind::Key) continue;
    const std::string key = token.Text();
    std::string* field = key == "msg"           ? &info.msg
                         : key == "ver"         ? &info.ver
                         : key == "url"         ? &info.url
                         : key == "update_type" ? &info.update_type
                                                : nullptr;
    // The values of other keys arrive as tokens that are not keys, and the loop passes over them.
    if (!field) continue;
    std::string value;
    if (!NextValue(reader, value)) break;
    *field = value;
  }
  return true;
}

bool ParseVersion(std::string_view text, int& major, int& minor) {
  std::size_t pos = 0;
  int a, b;
  if (!ParseInt(text, pos, a)) return false;
  if (pos >= text.size() || text[pos] != '.') return false;
  ++pos;
  if (!ParseInt(text, pos, b)) return false;
  major = a;
  // Nothing after the minor number is checked; "1.2" gives major 1 and minor 2.
  minor = b;
  return true;
}

bool IsNewerVersion(std::string_view local, std::string_view answer) {
  int localMajor, localMinor, answerMajor, answerMinor;
  if (!ParseVersion(local, localMajor, localMinor)) return false;
  if (!ParseVersion(answer, answerMajor, answerMinor)) return false;
  // Compared as numbers, so 1.10 is newer than 1.9; if either side fails to parse, the answer is
  // not newer.
  return answerMajor > localMajor || (answerMajor == localMajor && answerMinor > localMinor);
}

}  // namespace pellwick

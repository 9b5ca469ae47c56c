/*
 * Runs one update check from a command line split on spaces. The first token goes to
 * ReadLocalVersion and the second is sent with the request, unless a marker file replaces it;
 * FROMUSER and -WAIT tokens change the behavior. Settings are read once for the connection before
 * the request, and again afterwards to compare the ignored version and to report a bad file. Each
 * exit point returns its own result pair.
 */
#include "updater/startup.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/user_dirs.h"
#include "updater/settings.h"
#include "updater/update_request.h"

namespace pellwick {

namespace {

constexpr const char* kProgramName = "Pellwick";
constexpr const char* kFolderName = "pellwick";
constexpr const char* kNecessary = "necessary";

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters count as digits 10 to 35, and 99 marks a non-digit, which is not below any base.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The C library's strtol with base 0 on a 32-bit long, in the C locale:
// false when nothing was converted, characters are left over or the value
// lies outside the 32-bit range. An empty text converts to 0.
bool ParseBase0(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  // A leading 0 means octal unless 0x is followed by a hex digit. So 0x1F gives 31, while in a
  // bare 0x only the 0 converts and the x is left over, which fails.
  if (i < text.size() && text[i] == '0') {
    if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        DigitValue(text[i + 2]) < 16) {
      base = 16;
      i += 2;
    } else {
      base = 8;
    }
  }
  const std::size_t digitsStart = i;
  std::int64_t v = 0;
  bool overflow = false;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    v = v * base + DigitValue(text[i]);
    // Clamping at INT32_MAX + 1 keeps v from overflowing and still lets -2147483648 through, while
    // +2147483648 fails the range check below.
    if (v > std::int64_t(INT32_MAX) + 1) {
      overflow = true;
      v = std::int64_t(INT32_MAX) + 1;
    }
  }
  if (i == digitsStart) {
    // Nothing converted: strtol leaves the whole text, which counts as left
    // over unless the text was empty.
    value = 0;
    return text.empty();
  }
  if (i != text.size()) return false;
  if (negative) v = -v;
  if (overflow || v > INT32_MAX || v < INT32_MIN) return false;
  value = v;
  return true;
}

}  // namespace

std::string JoinArguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

// Splits on spaces and skips runs of blanks before a token. One trailing blank adds nothing, but
// two or more add one empty token, and an empty line gives one empty token.
std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  for (;;) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    tokens.emplace_back(line.substr(start, pos - start));
    if (pos >= line.size()) break;
    ++pos;  // the blank after the token
    if (pos >= line.size()) break;
  }
  return tokens;
}

bool IsStartedByUser(const std::vector<std::string>& tokens) {
  for (const std::string& t : tokens)
    if (Upper(t) == "FROMUSER") return true;
  return false;
}

std::uint32_t GetWaitMilliseconds(const std::vector<std::string>& tokens) {
  for (const std::string& t : tokens) {
    // Only the first token starting with -WAIT, in any case, counts, and the rest of it is parsed
    // like strtol base 0. So -wait0x10 gives 16 ms, and a bad or negative value gives 0 without
    // looking further.
    if (t.size() < 5 || Upper(t.substr(0, 5)) != "-WAIT") continue;
    std::int64_t value = 0;
    if (!ParseBase0(std::string_view(t).substr(5), value) || value < 0) return 0;
    return static_cast<std::uint32_t>(value);
  }
  return 0;
}

std::filesystem::path GetProgramFolder() {
  if (const char* dir = std::getenv(kProgramFolderVariable); dir && *dir)
    return platform::PathFromText(dir);
  return platform::ExecutableDir();
}

Folders DefaultFolders() {
  Folders f;
  f.program = GetProgramFolder();
  f.config = platform::ConfigDir(kFolderName);
  f.cache = platform::CacheDir(kFolderName);
  return f;
}

std::filesystem::path GetIniPath(const Folders& folders) { return folders.config / kIniFileName; }

RunResult RunUpdateCheck(std::string_view commandLine, const RunServices& services) {
  const Folders& folders = services.folders;
  // Result pairs by exit point: 1 for an empty line, 2 for fewer than two tokens, 3 for no local
  // version, 4 for a failed request, 5 for nothing newer on an automatic start, 6 for an ignored
  // version, and 7 or 8 from the dialog.
  if (commandLine.empty()) return {1, 0};
  const std::vector<std::string> tokens = SplitCommandLine(commandLine);
  if (tokens.size() < 2) return {2, 0};

  const std::string& tag = tokens[0];
  std::string sky = tokens[1];
  const bool fromUser = IsStartedByUser(tokens);
  const std::uint32_t wait = GetWaitMilliseconds(tokens);

  std::error_code ec;
  const std::filesystem::path marker = folders.program / kMarkerFileName;
  if (std::filesystem::exists(marker, ec) && !std::filesystem::is_directory(marker, ec))
    sky = kMarkerFileName;

  UpdateInfo local;
  if (!ReadLocalVersion(local, tag, {}, folders.program)) return {3, 0};

  if (wait != 0 && services.sleep) services.sleep(wait);

  // The connection settings; a bad file is reported below, with the
  // ignore setting.
  const std::filesystem::path iniPath = GetIniPath(folders);
  PellwickSettings settings;
  // The status is ignored here; a bad file still gives the default connection, since ReadSettings
  // writes only on Read.
  ReadSettings(iniPath, settings);
  RequestOptions options;
  options.answerFile = folders.cache / kAnswerFileName;
  options.caFile = settings.connection.caFile;
  // Seconds become whole milliseconds: 2.5 gives 2500, and the accepted maximum of one day gives
  // 86,400,000.
  options.timeoutMs = static_cast<long>(settings.connection.timeoutSeconds * 1000.0);
  UpdateInfo answer;
  if (!FetchUpdateInfo(answer, local.url, settings.connection.user,
                       settings.connection.password, sky, options))
    return {4, 0};

  const bool newer = IsNewerVersion(local.ver, answer.ver);
  if (!newer && !fromUser) return {5, 0};
  int major, minor;
  const bool answerInvalid = !ParseVersion(answer.ver, major, minor);

  bool ignored = false;
  // The settings are reset before the second read, since ReadSettings leaves its target unchanged
  // unless the file reads.
  settings = PellwickSettings();
  if (ReadSettings(iniPath, settings) == IniReadStatus::Bad) {
    platform::ShowMessageBox(platform::PathToText(iniPath) + " file format is incorrect.",
                             kProgramName, platform::MsgButtons::Ok);
    settings = PellwickSettings();
  }
  // A matching ignored version only suppresses automatic checks, and not even those when the
  // answer's update type is necessary. On a user start the dialog is shown with ignored set.
  if (settings.ignoreVersion && *settings.ignoreVersion == answer.ver) {
    ignored = true;
    if (!fromUser) {
      if (answer.update_type == kNecessary)
        ignored = false;
      else
        return {6, 0};
    }
  }

  DialogData data;
  data.local = local;
  data.answer = answer;
  data.ignored = ignored;
  data.fromUser = fromUser;
  data.newer = newer;
  data.answerInvalid = answerInvalid;
  data.iniPath = iniPath;
  data.connectionSection = settings.connectionSection;
  // Without a dialog service the outcome counts as not shown, and the run ends with
  // kFailureExitCode.
  const DialogOutcome outcome =
      services.showDialog ? services.showDialog(data) : DialogOutcome::NotShown;
  switch (outcome) {
    case DialogOutcome::Ok: return {7, 1};
    case DialogOutcome::Closed: return {8, 0};
    case DialogOutcome::NotShown: break;
  }
  return {8, kFailureExitCode};
}

}  // namespace pellwick

// One run of Pellwick, from its command line to the offer of a newer
// version:
//
//   Pellwick <tag> <sky> [FROMUSER] [-WAIT<ms>]
//
// The run reads the local description of the product, waits if asked,
// asks the update service, compares the versions, honours the user's
// choice not to be told about a version again and, when there is
// something to say, shows the update dialog. Everything but the dialog is
// here, so that the whole run can be driven without a display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "updater/update_info.h"

namespace pellwick {

// Name of the marker file beside the program; when it exists as a file
// the request carries this name as its sky value.
inline constexpr const char* kMarkerFileName = "HALVERN_USER";
// Environment variable that names another program folder (tests).
inline constexpr const char* kProgramFolderVariable = "PELLWICK_PROGRAM_DIR";

// Everything the dialog needs to show an offer and to record the choice.
struct DialogData {
  UpdateInfo local;
  UpdateInfo answer;
  bool ignored = false;
  bool fromUser = false;
  bool newer = false;
  bool answerInvalid = false;
  std::filesystem::path iniPath;
  boost::property_tree::ptree connectionSection;  // kept when the INI is written
};

enum class DialogOutcome { Ok, Closed, NotShown };

struct Folders {
  std::filesystem::path program;  // current_version.txt and the marker file
  std::filesystem::path config;   // Pellwick.ini
  std::filesystem::path cache;    // tmp.txt
};

struct RunServices {
  Folders folders;
  // Waits the -WAIT time.
  std::function<void(std::uint32_t ms)> sleep;
  // Runs the dialog modally.
  std::function<DialogOutcome(const DialogData&)> showDialog;
};

// The process exit code of a run that failed: the dialog could not be
// shown, or the run stopped on an unexpected error.
inline constexpr int kFailureExitCode = 2;

// How a run ended: `exit` numbers the way out (1 empty command line,
// 2 fewer than two tokens, 3 no usable local description, 4 no answer,
// 5 nothing newer, 6 ignored version, 7 dialog ended with OK, 8 dialog
// ended otherwise) and `code` is the process exit code.
struct RunResult {
  int exit = 0;
  int code = 0;
};

// The command line as one text: the arguments joined by single blanks.
std::string JoinArguments(int argc, const char* const* argv);

// Splits on blanks (U+0020) only, without quoting; a line that ends in two
// or more blanks gives a last, empty token.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// True when some token, upper-cased, equals "FROMUSER".
bool IsStartedByUser(const std::vector<std::string>& tokens);

// The value of the first token starting with "-WAIT" (any case), read as a
// C integer of base 0 (decimal, 0x hexadecimal, 0 octal); 0 when there is
// no such token or its rest is empty, malformed, negative or beyond the
// 32-bit signed range.
std::uint32_t GetWaitMilliseconds(const std::vector<std::string>& tokens);

// The program folder: $PELLWICK_PROGRAM_DIR when set, else the folder of
// the executable.
std::filesystem::path GetProgramFolder();
// The per-user folders and the program folder of a real run.
Folders DefaultFolders();

std::filesystem::path GetIniPath(const Folders& folders);

// One whole run.
RunResult RunUpdateCheck(std::string_view commandLine, const RunServices& services);

}  // namespace pellwick

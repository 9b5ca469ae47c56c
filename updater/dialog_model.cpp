#include "updater/dialog_model.h"

#include <algorithm>
#include <cctype>

#include "platform/number_format.h"

namespace pellwick {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool IsNecessaryUpdate(std::string_view updateType) { return updateType == "necessary"; }

DialogContent BuildDialogContent(const DialogData& data) {
  DialogContent c;
  c.checkBoxTicked = data.ignored;
  c.cancelLabel = kCancelLabel;
  if (data.newer) {
    c.offer = true;
    c.headline = platform::FormatC(kHeadlineFormat, data.local.softname);
    c.versionLine = platform::FormatC(kVersionLineFormat, data.local.ver, data.answer.ver);
    c.messageLines = SplitLines(data.answer.msg);
    c.necessary = IsNecessaryUpdate(data.answer.update_type);
    c.showOk = true;
    c.showCheckBox = !c.necessary;
  } else {
    c.headline = data.answerInvalid ? std::string(kServerFailure)
                                    : data.local.softname + kUpToDateSuffix;
    c.cancelLabel = kCloseLabel;
  }
  return c;
}

DialogGeometry ComputeDialogGeometry(const TextExtents& e, int okWidth) {
  DialogGeometry g;
  g.width = std::max(e.widestText + 190, 520);
  g.height = std::max(e.messageHeight + e.headlineHeight + 15 + 160, 270);
  g.okX = g.width - 2 * okWidth - 20;
  g.cancelX = g.width - okWidth - 15;
  g.buttonsY = g.height - 45;
  g.checkBoxX = 10;
  g.checkBoxY = g.height - 28;
  return g;
}

bool IsOpenableAddress(std::string_view url) {
  std::string lower(url.substr(0, 8));
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  std::size_t rest;
  if (lower.starts_with("https://"))
    rest = 8;
  else if (lower.starts_with("http://"))
    rest = 7;
  else
    return false;
  if (url.size() <= rest) return false;
  return std::none_of(url.begin(), url.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u <= 0x20 || u == 0x7F;
  });
}

}  // namespace pellwick

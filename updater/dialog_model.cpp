/*
 * Derives the update dialog's texts and visible controls from the check's data, and its window,
 * message box and button layout from text extents the caller measures. The functions keep no
 * state, and each result depends only on its arguments.
 */
#include "updater/dialog_model.h"

#include <algorithm>
#include <cctype>

#include "platform/number_format.h"

namespace pellwick {

// Carriage returns are dropped wherever they stand, so "a\rb" gives "ab". An empty trailing piece
// is not pushed, so "a\n" gives one line but "\n" gives one empty line.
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
  // Copied in every case, even when the check box stays hidden.
  c.checkBoxTicked = data.ignored;
  c.cancelLabel = kCancelLabel;
  if (data.newer) {
    c.offer = true;
    c.headline = platform::FormatC(kHeadlineFormat, data.local.softname);
    c.versionLine = platform::FormatC(kVersionLineFormat, data.local.ver, data.answer.ver);
    c.messageLines = SplitLines(data.answer.msg);
    c.necessary = IsNecessaryUpdate(data.answer.update_type);
    c.showOk = true;
    // A necessary update cannot be declined, so the box is shown only for other offers.
    c.showCheckBox = !c.necessary;
  } else {
    // Without an offer, OK stays hidden and a single notice is shown; the server failure takes
    // precedence over up to date.
    c.headline = data.answerInvalid ? std::string(kServerFailure)
                                    : data.local.softname + kUpToDateSuffix;
    c.cancelLabel = kCloseLabel;
  }
  return c;
}

DialogGeometry ComputeDialogGeometry(const TextExtents& e, int okWidth, const ScreenArea& screen,
                                     int atX, int atY) {
  // The margins around the message box: to the right edge, and from the
  // box to the button row, which lies 45 pixels above the bottom edge.
  constexpr int kRightMargin = 15;
  constexpr int kBottomBand = 45 + 8;
  DialogGeometry g;
  g.messageX = kTextLeft;
  g.messageY = kTextTop + e.headlineHeight + e.versionHeight + kMessageGap;
  g.messageContentWidth = e.messageWidth;
  g.messageContentHeight = e.messageHeight + e.messageLines * kMessageLineGap;

  // A widest text of 400 gives a width of 590; 300 would give 490, which is raised to the 520
  // minimum.
  g.width = std::max(e.widestText + 190, 520);
  g.height = std::max(e.messageHeight + e.headlineHeight + 15 + 160, 270);
  // A message of many lines still ends above the button row.
  g.height = std::max(g.height, g.messageY + g.messageContentHeight + kBottomBand);
  // An empty area means no bound. The window is cut to the area before clamping, so the clamp's
  // upper bound never falls below its lower one; a 520x270 window asked at (700, 500) on an
  // 800x600 area lands at (280, 330).
  if (screen.width > 0 && screen.height > 0) {
    g.width = std::min(g.width, screen.width);
    g.height = std::min(g.height, screen.height);
    g.x = std::clamp(atX, screen.x, screen.x + screen.width - g.width);
    g.y = std::clamp(atY, screen.y, screen.y + screen.height - g.height);
  } else {
    g.x = atX;
    g.y = atY;
  }
  g.messageBoxWidth = std::max(0, g.width - kRightMargin - g.messageX);
  g.messageBoxHeight = std::max(0, g.height - kBottomBand - g.messageY);

  // With an 80-pixel OK button, OK sits at width-180 and Cancel at width-95.
  g.okX = g.width - 2 * okWidth - 20;
  g.cancelX = g.width - okWidth - 15;
  g.buttonsY = g.height - 45;
  g.checkBoxX = 10;
  g.checkBoxY = g.height - 28;
  return g;
}

bool IsOpenableAddress(std::string_view url) {
  // Only the first eight characters are lowercased, which is enough for the scheme test; the rest
  // is checked as given.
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
  // Any space, control byte or DEL anywhere refuses the address, while bytes above 0x7F pass.
  return std::none_of(url.begin(), url.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u <= 0x20 || u == 0x7F;
  });
}

}  // namespace pellwick

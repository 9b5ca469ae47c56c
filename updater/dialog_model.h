// What the update dialog shows and how large it is, apart from the window
// that draws it: the texts per case, which buttons and the check box are
// visible, the window and button geometry computed from text extents, and
// the rule for the address that OK may open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "updater/startup.h"

namespace pellwick {

// Texts of the dialog.
inline constexpr const char* kWindowText = "ソフトウェアのアップデート";
inline constexpr const char* kHeadlineFormat = "%s のアップデートを利用できます。";
inline constexpr const char* kNecessaryMark = " （必須）";
inline constexpr const char* kVersionLineFormat = "（ ver%s→ver%s ）";
inline constexpr const char* kUpToDateSuffix = " は最新の状態です。";
inline constexpr const char* kServerFailure = "サーバーへのアクセスに失敗しました。";
inline constexpr const char* kCheckBoxLabel = "今後このバージョンのアップデートについて通知しない";
inline constexpr const char* kOkLabel = "OK";
inline constexpr const char* kCancelLabel = "キャンセル";
inline constexpr const char* kCloseLabel = "閉じる";
inline constexpr const char* kAboutMenuText = "バージョン情報 Pellwick(&A)...";
inline constexpr const char* kAboutCaption = "バージョン情報 Pellwick";

// Lines of a text: a line feed ends a line, carriage returns are dropped, a
// non-empty last line without a line feed counts; "" gives no line.
std::vector<std::string> SplitLines(std::string_view text);

// True when the update type is exactly "necessary".
bool IsNecessaryUpdate(std::string_view updateType);

// The dialog's content for one case.
struct DialogContent {
  bool offer = false;          // an offer (headline, version line, message)
  std::string headline;        // offer: headline; otherwise the one notice
  std::string versionLine;     // offer only
  std::vector<std::string> messageLines;  // offer only
  bool necessary = false;      // the yellow marks after headline and version line
  bool showOk = false;
  std::string cancelLabel;     // "キャンセル" or "閉じる"
  bool showCheckBox = false;
  bool checkBoxTicked = false;  // initial state (saved even when hidden)
};

DialogContent BuildDialogContent(const DialogData& data);

// Extents of the texts, in pixels.
struct TextExtents {
  int widestText = 0;        // widest of the message lines and the headline with mark
  int messageHeight = 0;     // sum of the heights of the message lines
  int headlineHeight = 0;    // height of the headline with mark
  int messageWidth = 0;      // widest message line
  int messageLines = 0;      // number of message lines
  int versionHeight = 0;     // height of the version line
};

// The part of a display a window may take (its client area, without
// panels and docks), in screen pixels. Empty: no bound.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct DialogGeometry {
  int x = 0;  // window position on the screen
  int y = 0;
  int width = 0;
  int height = 0;
  int okX = 0;
  int cancelX = 0;
  int buttonsY = 0;
  int checkBoxX = 0;
  int checkBoxY = 0;
  // The box the message is shown in (client pixels) and the size of the
  // message drawn in it; the box scrolls when the message is larger.
  int messageX = 0;
  int messageY = 0;
  int messageBoxWidth = 0;
  int messageBoxHeight = 0;
  int messageContentWidth = 0;
  int messageContentHeight = 0;
};

// Window size from the texts, bounded by the screen area, and the window
// moved from (atX, atY) as far as it takes to lie inside that area; button
// positions from the final size and the OK button's width; the message box
// between the version line and the button row.
DialogGeometry ComputeDialogGeometry(const TextExtents& extents, int okWidth,
                                     const ScreenArea& screen = {}, int atX = 0, int atY = 0);

// Left edge of every text and top of the first one, in client pixels.
inline constexpr int kTextLeft = 160;
inline constexpr int kTextTop = 70;
// The message starts this far below the version line; its lines are
// drawn this far apart.
inline constexpr int kMessageGap = 21;
inline constexpr int kMessageLineGap = 3;
// The window is dragged by its top strip of this height.
inline constexpr int kDragStripHeight = 32;
// The periodic redraw leaves out the bottom strip (the buttons).
inline constexpr int kRedrawBottomMargin = 50;
inline constexpr int kRedrawPeriodMs = 100;

// True for an absolute http or https address without spaces or control
// characters: the only kind that OK hands to the desktop's launcher.
bool IsOpenableAddress(std::string_view url);

}  // namespace pellwick

// The rules of the label CExpStatic without any window: the superscript
// and subscript markup ("m{^3}", "H{_2}O"), the layout of its runs, the
// font height for a point size and the face name that fits the font
// description.
#pragma once

#include <functional>
#include <vector>

#include <string>
#include <string_view>
#include <vector>

namespace exp_static {

enum RunKind : int { kNormal = 0, kSuperscript = 1, kSubscript = 2 };

struct Run {
  int kind = kNormal;
  std::string text;
  bool operator==(const Run&) const = default;
};

// Splits the text into runs. Runs do not nest; a run without its closing
// "}" ends at the end of the text; a "}" outside a run is plain text.
std::vector<Run> SplitMarkup(std::string_view text);

// Layout flags (the text drawing flags that the layout reads).
inline constexpr int kCenter = 0x1, kRight = 0x2, kVCenter = 0x4, kSingleLine = 0x20;

struct Extent {
  int width = 0;
  int height = 0;
};

struct PlacedRun {
  int kind = kNormal;
  int x = 0;
  int y = 0;
  int width = 0;  // the advance after the run
};

// Places the runs in the rectangle (left, top, right, bottom) with the
// flags; `extents` are the runs' text extents in the label font.
std::vector<PlacedRun> LayoutMarkup(const std::vector<Run>& runs, const std::vector<Extent>& extents,
                                    int left, int top, int right, int bottom, int flags);

// Font height (negative: character height) for a point size at the
// screen's pixels per inch: -trunc(p * 10 * dpi / 720).
int FontHeightForPoints(int points, int pixelsPerInch);
// The height of the markup's small font.
inline int SmallFontHeight(int height) { return 4 * height / 5; }

// Longest face name that the font description holds, in code page 932
// bytes (the terminating zero takes the 32nd).
inline constexpr std::size_t kMaxFaceNameBytes = 31;
// A longer name is cut to its first 31 bytes, never inside a character.
std::string FitFaceName(std::string_view name);

// The one mapping of the face names that the dialogs and drawings use to
// installed faces. The faces that may stand for a name, best first: the
// Gothic and shell faces ("ＭＳ Ｐゴシック", "MS Shell Dlg", "MS UI Gothic",
// "メイリオ") Noto Sans CJK JP or an IPA Gothic, the Mincho faces ("MS
// Mincho", "ＭＳ 明朝") Noto Serif CJK JP or an IPA Mincho; any other name
// stands for itself.
std::vector<std::string> FaceCandidates(std::string_view name);
// The first candidate that `installed` accepts (the first one when none
// is, or when no check is given).
std::string MapFaceName(std::string_view name, const std::function<bool(std::string_view)>& installed = {});

}  // namespace exp_static

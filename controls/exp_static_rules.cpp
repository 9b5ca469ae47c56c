/*
 * Lays out caption text that contains inline superscript and subscript markup, and prepares the
 * font for a static control. SplitMarkup cuts the text into runs, the caller measures each run,
 * and LayoutMarkup turns those measurements into positions. FontHeightForPoints, FitFaceName and
 * MapFaceName produce a pixel height, a face name cut to a byte limit counted in code page 932
 * bytes, and a substitute face chosen with an installed-font check.
 */
#include "controls/exp_static_rules.h"

#include <functional>
#include <vector>

#include "controls/exp_edit_rules.h"

namespace exp_static {

// Example: "H{_2}O" gives normal "H", subscript "2" and normal "O"; a marker without a closing
// brace takes the rest of the text, and an empty text gives no runs.
std::vector<Run> SplitMarkup(std::string_view text) {
  std::vector<Run> runs;
  // UTF-8 continuation bytes never equal an ASCII marker, so a byte search
  // never takes part of a character for a marker.
  while (!text.empty()) {
    const std::size_t sup = text.find("{^");
    const std::size_t sub = text.find("{_");
    if (sup == std::string_view::npos && sub == std::string_view::npos) {
      runs.push_back({kNormal, std::string(text)});
      break;
    }
    // When both markers occur, the earlier one is taken first.
    const bool isSup = sub == std::string_view::npos || (sup != std::string_view::npos && sup < sub);
    const std::size_t p = isSup ? sup : sub;
    if (p > 0) runs.push_back({kNormal, std::string(text.substr(0, p))});
    const std::string_view rest = text.substr(p + 2);
    const std::size_t close = rest.find('}');
    runs.push_back({isSup ? kSuperscript : kSubscript, std::string(rest.substr(0, close))});
    text = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
  }
  return runs;
}

std::vector<PlacedRun> LayoutMarkup(const std::vector<Run>& runs, const std::vector<Extent>& extents,
                                    int left, int top, int right, int bottom, int flags) {
  std::vector<PlacedRun> placed(runs.size());
  int total = 0;
  int lineHeight = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // A run without a measured extent counts as zero size.
    const Extent e = i < extents.size() ? extents[i] : Extent{};
    placed[i].kind = runs[i].kind;
    if (runs[i].kind == kNormal) {
      placed[i].width = e.width;
      // The line height comes from the last normal run; script runs do not set it.
      lineHeight = e.height;
    } else {
      // Script runs are drawn narrower: a measured width of 10 becomes 4·10/5 + 1 = 9.
      placed[i].width = 4 * e.width / 5 + 1;
    }
    total += placed[i].width;
  }
  int x = left;
  if (flags & kCenter)
    x = left + (right - left - total) / 2;
  else if (flags & kRight)
    x = right - total;
  const int y = (flags & kVCenter) ? top + (bottom - top - lineHeight) / 2 - 1 : top;
  for (auto& run : placed) {
    run.x = x;
    // Superscripts rise by a fifth of the line height and subscripts drop by a third: with a
    // height of 15, up 3 and down 5.
    run.y = run.kind == kSuperscript ? y - lineHeight / 5 : run.kind == kSubscript ? y + lineHeight / 3 : y;
    x += run.width;
  }
  return placed;
}

int FontHeightForPoints(int points, int pixelsPerInch) {
  // Converts points to pixels at the given resolution (points·ppi/72, computed in 64 bits) and
  // returns the result negative: 9 pt at 96 gives 8640/720 = 12, so −12.
  const long long h = static_cast<long long>(points) * 10 * pixelsPerInch / 720;
  return -static_cast<int>(h < 0 ? -h : h);
}

std::string FitFaceName(std::string_view name) {
  if (exp_edit::Cp932Length(name) <= kMaxFaceNameBytes) return std::string(name);
  std::string out;
  const long count = exp_edit::Utf8CharCount(name);
  // Cuts by whole characters, so a two-byte character is never split at the limit.
  for (long i = 0; i < count; ++i) {
    const std::string_view one = exp_edit::Utf8Slice(name, i, 1);
    if (exp_edit::Cp932Length(out) + exp_edit::Cp932Length(one) > kMaxFaceNameBytes) break;
    out += one;
  }
  return out;
}

std::vector<std::string> FaceCandidates(std::string_view name) {
  const bool gothic = name == "MS Shell Dlg" || name == "MS Shell Dlg 2" ||
                      name.find("ゴシック") != std::string_view::npos ||
                      name.find("Gothic") != std::string_view::npos || name == "Meiryo" || name == "メイリオ";
  // Gothic-style and dialog names map to sans-serif faces and mincho names to serif faces; any
  // other name is its own single candidate.
  if (gothic) return {"Noto Sans CJK JP", "IPAPGothic", "IPAGothic", "IPAexGothic"};
  if (name.find("明朝") != std::string_view::npos || name.find("Mincho") != std::string_view::npos)
    return {"Noto Serif CJK JP", "IPAPMincho", "IPAMincho", "IPAexMincho"};
  return {std::string(name)};
}

std::string MapFaceName(std::string_view name, const std::function<bool(std::string_view)>& installed) {
  const std::vector<std::string> faces = FaceCandidates(name);
  // Without a check function, or when no candidate is installed, the first candidate is returned.
  if (installed)
    for (const std::string& face : faces)
      if (installed(face)) return face;
  return faces.front();
}

}  // namespace exp_static

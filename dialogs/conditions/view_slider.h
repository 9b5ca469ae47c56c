// The view-point dialog (CDialogViewSlider) without its window: the current
// view point in the boxes and trackbars, the five saved view points in the
// history sheet (8 columns, 5 rows), and what each box, button and key
// does with them. The wx dialog applies the values to the view after each
// change that the rules say applies.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "conditions/draw_records.h"
#include "controls/sheet_model.h"
#include "dialogs/conditions/control_states.h"

namespace view_slider {

enum : int {
  kOffsetX = 1443,
  kOffsetY = 1444,
  kOffsetZ = 1445,
  kZoom = 1446,
  kAngleX = 1447,
  kAngleY = 1448,
  kAngleZ = 1449,
  kTrackX = 1105,
  kTrackY = 1106,
  kTrackZ = 1107,
  kComment = 1452,
  kReset = 1451,
  kSave = 1453,
  kTakeOut = 1455,
  kSheet = 1470,
};

inline constexpr int kRows = 5;
inline constexpr int kCols = 8;
inline constexpr int kAngleLimit = 360;
inline constexpr int kCommentLength = 60;

// The check of a history cell (column 1 to 8) typed into or taken out:
// offsets -999999 to 99999999, angles -360 to 360, zoom 0.001 to 999.999,
// each a number or empty; a comment of at most 60 characters. "" when
// accepted, else the warning.
std::string CheckHistoryCell(int column, std::string_view text);

class CViewSliderModel {
 public:
  // Declares the number boxes: offsets and angles any number (empty: 0),
  // the zoom 0.001 to 999.999.
  CViewSliderModel();

  CDataViewPoint m_current;
  std::array<CDataViewPoint, kRows> m_saved;
  std::int32_t m_nTsunamiMode = 0;
  // Trackbar scrolls count only once the values were shown.
  bool m_bValuesShown = false;
  std::array<int, 3> m_track{0, 0, 0};
  CControlStates m_states;

  // Headers and the rows of the saved points in use.
  void InitSheet(ISheet& sheet) const;
  // The value block: trackbars and boxes from m_current; sets the flag.
  void ShowValues();
  // A trackbar moved (ignored before the values were shown): false when
  // ignored.
  bool OnTrack(int x, int y, int z);
  // Leaving an offset or the zoom box; leaving an angle box. A box whose
  // text its rule refuses keeps its value and its text (a confirm refuses
  // it); the others take theirs.
  void OnOffsetLeft();
  void OnAngleLeft();
  // "Reset View".
  void ResetView();
  // "↓ 履歴登録" and "↑ 取り出し" on the sheet's active row; a row outside
  // 1 .. 5 does nothing (false).
  bool SaveToHistory(ISheet& sheet, int row);
  // Take-out refuses a row with a cell CheckHistoryCell refuses: nothing
  // changes and `refusal` (when given) names the cell and says why.
  bool TakeFromHistory(const ISheet& sheet, int row, std::string* refusal = nullptr);
  // The Delete key on the active row.
  bool ClearRow(ISheet& sheet, int row);

 private:
  // True when box `id` holds a text its rule takes.
  bool Takes(int id) const;
};

}  // namespace view_slider

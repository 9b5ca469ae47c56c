// The control-point editor ("Control Point 編集") without its window: the
// page's two sheets (ground points, second-surface points), typing a row,
// pasted, cut and emptied blocks that rewrite the points from the complete
// rows, the automatic capacity rule and the capacity field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/sheet_model.h"
#include "dialogs/terrain/mesh_pages.h"

class COrbeckDoc;
class CField;

class CControlPointPage {
 public:
  // Rows a single paste may add beyond the capacity.
  static constexpr int kMaxPasteRows = 1000000;

  CControlPointPage(COrbeckDoc& doc, IMeshEditorHost& host, ISheet& ground, ISheet& second);

  // The sheet and surface of the current surface selection (1 ground, 3 the
  // second surface by the second-surface value), if any.
  ISheet* TargetSheet() const;
  CField* TargetField() const;
  bool IsTargetLocked() const;

  void SetupSheets();
  void RefreshPage();
  // Which sheet is shown: 0 ground, 1 second, -1 none.
  int ShownSheet() const;
  void FillSheet();
  void FillBothSheets();
  void SetSheetRowCount(int count);
  void OnSheetChange(int column, int row);
  void OnActiveCell(int column, int row);
  std::string CopyText() const;
  // Whether the sheet of the surface edited takes a paste, a cut or an
  // emptied block: not without one, and not when it is locked (the locked
  // message is shown).
  bool TakesBlockEdit() const;
  // A block was pasted, cut or emptied in the sheet: the points become the
  // sheet's complete rows, and the sheet shows them again from row 1.
  void OnSheetBlockChange();

  // Called after a fill raised the capacity (and told the user), so that
  // the capacity field shows the capacity the message named.
  std::function<void(std::int32_t)> m_onCapacityRaised;

  std::int32_t m_nSurface = 0;
  std::int32_t m_nActiveCol = -1;
  std::int32_t m_nActiveRow = -1;
  bool m_bBusy = false;

 private:
  void ReplacePointsFromSheet(ISheet& sheet, CField& field);

  COrbeckDoc& m_doc;
  IMeshEditorHost& m_host;
  ISheet& m_ground;
  ISheet& m_second;
};

// The capacity field was left (or Close read it): the new capacity, or
// the current one when the value is below the most points any main surface
// holds (refused silently). `force` skips that check (Close).
std::int32_t ApplyControlPointCapacity(COrbeckDoc& doc, const std::string& text, bool force, bool* changed);

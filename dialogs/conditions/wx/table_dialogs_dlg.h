// The three table dialogs: earthquake waveforms (CDialogQuakeWave),
// rainfall (CDialogRainTable) and pore-pressure ratio (CDialogRuTable).
// They share CTableDialogBase: the sheets' popup menu with Cut, Copy,
// Paste, Insert and Delete, Ctrl+V, the list of faulty rows beside the
// sheets with the jump to a row, and the OK that checks the whole table.
#pragma once

#include <vector>

#include "dialogs/conditions/table_dialogs.h"
#include "dialogs/conditions/wx/condition_dialog.h"

class CSpreadSheet;
class wxListBox;
class wxStaticText;

class CTableDialogBase : public CConditionDialog {
 public:
  enum : int { kList = 1331, kWait = 1333 };
  enum : int { kCut = 32831, kCopy = 32829, kPaste = 32830, kInsert = 32837, kDelete = 32839 };

  // The editing commands on a sheet.
  void SheetCut(CSpreadSheet& sheet);
  void SheetCopy(CSpreadSheet& sheet);
  void SheetPaste(CSpreadSheet& sheet);
  void SheetInsert(CSpreadSheet& sheet);
  void SheetDelete(CSpreadSheet& sheet);
  // A double click on list line `line`.
  void JumpToLine(int line);
  wxListBox* List() { return m_list; }
  const table_dlg::CheckResult& LastCheck() const { return m_check; }

 protected:
  CTableDialogBase(wxWindow* parent, const std::string& title, int width, int height);
  // The sheets; a report's sheet (by its position) and row.
  virtual CSpreadSheet* ReportCell(const Point2D& position, int& row) = 0;
  // Reads and checks the sheets; fills m_check.
  virtual void CheckTables() = 0;
  // After a passed check, before closing.
  virtual void Accept() {}
  void AddSheet(CSpreadSheet* sheet);
  void BuildList(int x, int y, int w, int h);
  // Narrow the window to the right edge of `right` + margin pixels.
  void FitWidthTo(wxWindow* right, int margin);

  table_dlg::CheckResult m_check;
  wxListBox* m_list = nullptr;
  wxStaticText* m_wait = nullptr;

 private:
  void OnOk(wxCommandEvent&);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnKey(wxKeyEvent& event);

  std::vector<CSpreadSheet*> m_sheets;
  CSpreadSheet* m_menuSheet = nullptr;
};

class CDialogQuakeWave : public CTableDialogBase {
 public:
  explicit CDialogQuakeWave(wxWindow* parent);
  QuakeWaveSet m_quake;
  int ShowModal() override;
  CSpreadSheet* Sheet(int index) { return m_sheetOf[index]; }

 protected:
  CSpreadSheet* ReportCell(const Point2D& position, int& row) override;
  void CheckTables() override;

 private:
  CSpreadSheet* m_sheetOf[3] = {nullptr, nullptr, nullptr};
};

class CDialogRainTable : public CTableDialogBase {
 public:
  explicit CDialogRainTable(wxWindow* parent);
  RainHistory m_rain;
  double m_dPitch = 1.0;
  int ShowModal() override;
  CSpreadSheet* Sheet() { return m_sheet; }

 protected:
  CSpreadSheet* ReportCell(const Point2D& position, int& row) override;
  void CheckTables() override;

 private:
  CSpreadSheet* m_sheet = nullptr;
};

class CDialogRuTable : public CTableDialogBase {
 public:
  explicit CDialogRuTable(wxWindow* parent);
  RuHistory m_ru;
  int ShowModal() override;
  CSpreadSheet* Sheet() { return m_sheet; }

 protected:
  CSpreadSheet* ReportCell(const Point2D& position, int& row) override;
  void CheckTables() override;
  void Accept() override;

 private:
  CSpreadSheet* m_sheet = nullptr;
};

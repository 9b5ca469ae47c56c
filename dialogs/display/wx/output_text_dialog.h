// The single-item text export dialog ("テキストファイル出力"): one of the
// fourteen data items of the case is marked in the "Select" column and one
// text file is named; the dialog hands the choice back and writes nothing.
#pragma once

#include <functional>
#include <optional>

#include <wx/dialog.h>

#include "dialogs/display/output_text_rules.h"

class wxStaticText;
class CSpreadSheet;

class CDialogOutputText : public wxDialog {
 public:
  explicit CDialogOutputText(wxWindow* parent);

  // The results, set only by an OK that passed the check.
  output_text::TextExportChoice m_choice;

  // The controls' actions (also for tests).
  void ClickCell(int col, int row);
  // The path shown after the file dialog (or a test).
  void SetShownPath(const std::string& path);
  std::string ShownPath() const;
  // OK: true (and the dialog ends) when an item and a file were chosen;
  // otherwise "Please Select File." and the dialog stays.
  bool Confirm();
  CSpreadSheet& Sheet() { return *m_sheet; }

 private:
  void OnChooseFile(wxCommandEvent& event);

  CSpreadSheet* m_sheet = nullptr;
  wxStaticText* m_path = nullptr;
};

// Runs the dialog modally; the choice after OK, nothing after Cancel.
std::optional<output_text::TextExportChoice> RunOutputTextDialog(wxWindow* parent);

class COrbeckDoc;

// The single-item text export as the File menu runs it: refuses (message
// 1031) while no terrain area is set; otherwise runs the dialog and, after
// OK, hands the choice to `write` (the File menu's text-export writer).
void RunSelectedTextExport(const COrbeckDoc& doc, wxWindow* parent,
                           const std::function<void(const output_text::TextExportChoice&)>& write);

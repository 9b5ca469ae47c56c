// The modal dialog "画像ファイルの指定": choose the background image of the
// terrain (BMP or JPEG) and place the calculation area's corners on it, in
// the corner table or by dragging the markers in the preview. The rules
// are CTextureDialogModel's; this binds them to windows.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "controls/wx/exp_edit.h"

#include "dialogs/texture/texture_dialog_model.h"

class CSpreadSheet;
class wxStaticText;
class wxTextCtrl;
class CTexturePreview;

class CDialogTextureSetting : public CExpEditDialog {
 public:
  // The work record is the model's; read it after wxID_OK. The bitmaps made
  // for a chosen image replace the document's only when OK is accepted.
  CDialogTextureSetting(wxWindow* parent, const CDataTextureSetting& record, TextureDialogPaths paths);

  CDataTextureSetting& WorkRecord() { return m_model.Record(); }
  CTextureDialogModel& Model() { return m_model; }
  CSpreadSheet& Sheet() { return *m_sheet; }
  wxWindow& Preview();

  // A file chosen (the file dialog's answer, or a test's): a reserved name
  // or a file that is not a picture is refused with a message. True when
  // the image was taken.
  bool SelectImageFile(const std::string& path, const std::string& name);
  // OK: refused while a corner coordinate is cleared (the empty cell is
  // made active); the new bitmaps are put in place, then the dialog ends.
  void OnOk(wxCommandEvent& event);

 private:
  void Build();
  void OnSelectImageFile(wxCommandEvent& event);
  void OnRemoveImageFile(wxCommandEvent& event);
  void OnResetPosition(wxCommandEvent& event);
  void OnCornerCellChanged(int col, int row);
  void OnCharHook(wxKeyEvent& event);
  void OnLButtonDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnLButtonUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  // The mouse position in the preview's pixels, whichever window had it.
  wxPoint ToPreview(const wxMouseEvent& event) const;
  void ShowImageText();
  void Repaint();
  void UpdateOkButton();
  int ActiveRow() const;
  int ActiveCol() const;

  CTextureDialogModel m_model;
  wxTextCtrl* m_imageEdit = nullptr;
  wxStaticText* m_readout = nullptr;
  CTexturePreview* m_preview = nullptr;
  CSpreadSheet* m_sheet = nullptr;
  wxWindow* m_okButton = nullptr;
};

// Runs the dialog modally over the record; true (and the record updated)
// after OK.
bool RunTextureSettingDialog(wxWindow* parent, CDataTextureSetting& record, const TextureDialogPaths& paths);

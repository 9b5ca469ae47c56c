// The landslide placement dialog "地すべり計算結果設定": binds the rules of
// CMorvaneRefModel to a window. The map is a picture drawn off-screen and
// copied into the map frame; its contours go through the drawing layer over
// wxDC (WxDrawDevice).
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include <wx/dc.h>
#include <wx/dialog.h>

#include "controls/wx/exp_edit.h"
#include "ff/gdi_draw.h"
#include "tsunami/morvane_ref_model.h"

class COrbeckDoc;
class wxButton;
class wxCheckBox;
class wxStaticText;

// The drawing device of the map classes over a wxDC.
class WxDrawDevice : public ff::gdi::Device {
 public:
  explicit WxDrawDevice(wxDC& dc) : m_dc(dc) {}
  void dpi(int& x, int& y) const override;
  void saveState() override;
  void restoreState() override;
  void setOrigin(int x, int y) override;
  void setTransparent() override { m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT); }
  ff::gdi::ObjectPtr createRegion(int l, int t, int r, int b) override;
  bool selectClip(const ff::gdi::Object* region) override;
  ff::gdi::ObjectPtr createPen(int style, int width, ff::gdi::ColorRef color) override;
  ff::gdi::ObjectPtr createBrush(ff::gdi::ColorRef color) override;
  ff::gdi::ObjectPtr createFont(const ff::gdi::LogFont& f, int height, int width) override;
  void selectPen(const ff::gdi::Object* pen) override;
  void moveTo(int x, int y) override { m_x = x, m_y = y; }
  void lineTo(int x, int y) override;
  bool textExtent(const std::string& text, int& cx, int& cy) override;

 private:
  struct State {
    wxPoint origin;
    wxPen pen;
    int bkMode;
  };
  wxDC& m_dc;
  std::vector<State> m_states;
  wxPoint m_origin{0, 0};
  int m_x = 0, m_y = 0;
};

class CExpButton;

class CDialogMorvaneRef : public CExpEditDialog {
 public:
  CDialogMorvaneRef(wxWindow* parent, COrbeckDoc& document);
  ~CDialogMorvaneRef() override;

  CMorvaneRefModel& Model() { return *m_model; }
  // The controls' state into the model and back.
  void ShowModelState();
  // Paints the map into a bitmap of the map frame's size (tests look at it).
  wxBitmap RenderMap();
  // The OK step (also for tests).
  void AcceptPlacement();

 private:
  void BuildControls();
  void ReadEdits();
  void RepaintMap();
  void OnMapPaint(wxPaintEvent& e);
  void OnMouse(wxMouseEvent& e);
  void OnSize(wxSizeEvent& e);
  void OnCharHook(wxKeyEvent& e);
  void OnSelect(wxCommandEvent&);
  void OnClear(wxCommandEvent&);
  void OnInitialPlacement(wxCommandEvent&);
  void OnHelpGuide(wxCommandEvent&);
  void OnPlayVideo(wxCommandEvent&);
  static int FlagsOf(const wxMouseEvent& e);

  COrbeckDoc& m_doc;
  std::unique_ptr<CMorvaneRefModel> m_model;
  wxStaticText* m_casePathLabel = nullptr;
  CExpButton* m_selectButton = nullptr;
  CExpButton* m_clearButton = nullptr;
  wxWindow* m_mapFrame = nullptr;
  CExpEdit* m_placeXEdit = nullptr;
  CExpEdit* m_placeYEdit = nullptr;
  wxCheckBox* m_landslideCheck = nullptr;
  wxCheckBox* m_contourCheck = nullptr;
  wxButton* m_initialButton = nullptr;
  std::array<wxStaticText*, CMorvaneRefModel::kReadoutCount> m_infoLabels{};
  wxButton* m_okButton = nullptr;
  wxButton* m_cancelButton = nullptr;
  bool m_bound = false;
};

// The help file under the program folder that a stored relative name
// stands for: the file itself or, for a web archive page, the installed
// HTML page of the same name. Nothing when it is missing or the name leaves
// the folder.
std::optional<std::filesystem::path> InstalledHelpFile(const std::filesystem::path& programFolder,
                                                       const std::string& storedRelativePath);

// Opens a help file beside the program with the desktop's default
// application (argument vector, no shell); nothing when the file is missing.
bool OpenInstalledHelpFile(const std::string& storedRelativePath);

/*
 * Lets the user choose a BMP or JPEG image and place the four corners of the analysis area on it,
 * both in a two-column table and by dragging markers in a preview. The dialog lays out its
 * controls in dialog units and hands the table to CTextureDialogModel to fill. Button, table, key
 * and mouse events go to the model, and Repaint then refreshes the table and the preview and
 * re-enables OK. CTexturePreview holds the same model, keeps the model's preview size equal to its
 * own, and draws either the preview bitmap or the grey ground, then the placement overlay.
 * RunTextureSettingDialog copies the model's work record back only after OK.
 */
#include "dialogs/texture/wx/texture_dialog.h"

#include <algorithm>
#include <functional>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "controls/sheet_cells.h"
#include "controls/wx/spread_sheet.h"
#include "core/image.h"
#include "core/messages.h"
#include "dialogs/slip/wx/figure_panel.h"
#include "platform/message_box.h"

namespace {

// Ids above wxID_HIGHEST cannot clash with wxWidgets' stock ids such as wxID_OK.
enum {
  kIdSelect = wxID_HIGHEST + 1517,
  kIdRemove,
  kIdReset,
  kIdSheet,
};

}  // namespace

// The preview: the preview bitmap stretched over the whole area (grey
// without an image) and the placement overlay, painted through a buffer.
// The bitmap is read at every paint: the dialog rewrites it.
class CTexturePreview : public wxWindow {
 public:
  CTexturePreview(wxWindow* parent, const wxPoint& pos, const wxSize& size, CTextureDialogModel& model,
                  std::function<int()> activeRow)
      : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE),
        m_model(model),
        m_activeRow(std::move(activeRow)) {
    // wxAutoBufferedPaintDC needs this style; the background is not erased before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      Render(dc);
    });
    // The model maps mouse pixels to image units by this size, so the model must learn a new size
    // before the next press. Skip lets default size handling run.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      SyncSize();
      Refresh(false);
      e.Skip();
    });
    // The model learns the size before the first paint or mouse event.
    SyncSize();
  }
  void SyncSize() {
    const wxSize s = GetClientSize();
    m_model.SetPreviewSize(s.x, s.y);
  }

 private:
  void Render(wxDC& dc) {
    SyncSize();
    const wxSize s = GetClientSize();
    WxFigureCanvas canvas(dc);
    // The drawer points at the stack canvas only while Render runs; it is cleared at the end so no
    // dangling pointer is left behind.
    m_model.Drawer().m_pDC = &canvas;
    bool drawn = false;
    if (m_model.ShowsImage() && s.x > 0 && s.y > 0) {
      // The preview bitmap is read from its file at every paint, so a rewritten file shows at the
      // next refresh.
      if (const std::optional<RgbImage> rgb = LoadPictureFile(m_model.Stage().PreviewToShow())) {
        wxImage image(rgb->width, rgb->height);
        // wxImage holds packed RGB, three bytes per pixel, and the pixels are copied into it as
        // they stand.
        std::copy(rgb->pixels.begin(), rgb->pixels.end(), image.GetData());
        // The picture is stretched to fill the area and its aspect is not kept: a 1024×512 picture
        // in a 320×352 area is scaled by 0.3125 across and 0.6875 down.
        image.Rescale(s.x, s.y, wxIMAGE_QUALITY_NORMAL);
        dc.DrawBitmap(wxBitmap(image), 0, 0);
        drawn = true;
      }
    }
    // No image, or a preview bitmap that cannot be read: the grey ground.
    if (!drawn) m_model.DrawBackground();
    // The overlay comes last so the markers lie over the picture. The active row comes from the
    // dialog's table cursor, counted from 1.
    m_model.DrawPlacementOverlay(m_activeRow());
    m_model.Drawer().m_pDC = nullptr;
  }

  CTextureDialogModel& m_model;
  std::function<int()> m_activeRow;
};

namespace {

// The diagram of the corner names: a square shaded from red at the top to
// green at the bottom, A to D on its corners, the X and Y axes.
class CCornerDiagram : public wxWindow {
 public:
  CCornerDiagram(wxWindow* parent, const wxPoint& pos, const wxSize& size)
      : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      Paint(dc);
    });
  }

 private:
  void Paint(wxDC& dc) {
    const wxSize s = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    const int th = dc.GetCharHeight();
    const int tw = dc.GetTextExtent("D").x;
    // Room for the corner names beside the square and the axes below it.
    const int axis = std::max(14, s.y / 6);
    // The side is the smaller of two limits: the width less room for a label on each side, and the
    // height less the text height, the axes and 8 pixels. With s=(146,170), tw=8 and th=16, the
    // limits are 146−28=118 and 170−16−28−8=118, so side is 118; it is never less than 8.
    const int side = std::max(8, std::min(s.x - 2 * (tw + 6), s.y - th - axis - 8));
    // The square is centred across, and its top leaves half a text line so the C and D labels fit.
    const wxRect square((s.x - side) / 2, th / 2 + 2, side, side);
    dc.GradientFillLinear(square, *wxRED, wxColour(0, 160, 0), wxDOWN);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    // The corners run in order from the lower left, anticlockwise, and their order matches names.
    const wxPoint corners[4] = {square.GetBottomLeft(), square.GetBottomRight(), square.GetTopRight(),
                                square.GetTopLeft()};
    const char* names[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
      dc.DrawCircle(corners[i], 2);
      const wxSize t = dc.GetTextExtent(names[i]);
      // A and D are on the left side, so their labels end 4 pixels left of the corner; B and C
      // start 4 pixels right of it.
      const int x = i == 0 || i == 3 ? corners[i].x - t.x - 4 : corners[i].x + 4;
      dc.DrawText(names[i], x, corners[i].y - t.y / 2);
    }
    // The axes under the square's lower-left corner: X to the right, Y up.
    const int ax = square.GetLeft();
    const int ay = s.y - 3;
    const int len = axis - 4;
    dc.DrawLine(ax, ay, ax + len, ay);
    dc.DrawLine(ax + len, ay, ax + len - 4, ay - 3);
    dc.DrawLine(ax + len, ay, ax + len - 4, ay + 3);
    dc.DrawText("X", ax + len + 3, ay - th / 2 - 1);
    dc.DrawLine(ax, ay, ax, ay - len);
    dc.DrawLine(ax, ay - len, ax - 3, ay - len + 4);
    dc.DrawLine(ax, ay - len, ax + 3, ay - len + 4);
    dc.DrawText("Y", ax + 5, ay - len - 2);
  }
};

// The black frame round the preview.
class CBlackFrame : public wxWindow {
 public:
  CBlackFrame(wxWindow* parent, const wxPoint& pos, const wxSize& size)
      : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(GetClientSize());
    });
  }
};

}  // namespace

CDialogTextureSetting::CDialogTextureSetting(wxWindow* parent, const CDataTextureSetting& record,
                                             TextureDialogPaths paths)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("画像ファイルの指定"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_model(record, std::move(paths)) {
  // Dialog units make the layout scale with the dialog font.
  SetClientSize(ConvertDialogToPixels(wxSize(307, 323)));
  Build();
  // Opening: the table, the image box, and the bitmaps of the image made
  // again (kept aside until OK).
  m_model.Load(*m_sheet);
  // The table is redrawn after Load has filled it.
  m_sheet->ForceRefresh();
  ShowImageText();
  // The text Build gave the readout only sizes it; it stays empty until the model reports a
  // position.
  m_readout->SetLabel(wxEmptyString);
  UpdateOkButton();

  Bind(wxEVT_BUTTON, &CDialogTextureSetting::OnSelectImageFile, this, kIdSelect);
  Bind(wxEVT_BUTTON, &CDialogTextureSetting::OnRemoveImageFile, this, kIdRemove);
  Bind(wxEVT_BUTTON, &CDialogTextureSetting::OnResetPosition, this, kIdReset);
  Bind(wxEVT_BUTTON, &CDialogTextureSetting::OnOk, this, wxID_OK);
  Bind(wxEVT_CHAR_HOOK, &CDialogTextureSetting::OnCharHook, this);
  // Grid events count from 0 and the model counts from 1. Skip lets the grid finish its own
  // handling.
  m_sheet->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    OnCornerCellChanged(e.GetCol() + 1, e.GetRow() + 1);
    e.Skip();
  });
  // Presses on the dialog or the black frame, just outside the preview, also reach the model;
  // ToPreview maps every one into preview pixels.
  for (wxWindow* w : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_preview),
                      m_preview->GetParent()}) {
    w->Bind(wxEVT_LEFT_DOWN, &CDialogTextureSetting::OnLButtonDown, this);
    w->Bind(wxEVT_MOTION, &CDialogTextureSetting::OnMouseMove, this);
    w->Bind(wxEVT_LEFT_UP, &CDialogTextureSetting::OnLButtonUp, this);
  }
  // The dialog itself takes the capture (see OnLButtonDown), so capture loss is bound on the
  // dialog.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDialogTextureSetting::OnCaptureLost, this);
  CentreOnScreen();
}

wxWindow& CDialogTextureSetting::Preview() { return *m_preview; }

void CDialogTextureSetting::Build() {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  auto label = [&](const char* text, int x, int y, int w, int h, long style = 0) {
    return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text), at(x, y), size(w, h),
                            style | wxST_NO_AUTORESIZE);
  };
  auto button = [&](int id, const char* text, int x, int y, int w, int h) {
    return new wxButton(this, id, wxString::FromUTF8(text), at(x, y), size(w, h));
  };

  new wxStaticBox(this, wxID_ANY, wxString::FromUTF8("貼り付ける画像ファイル"), at(4, 8), size(296, 84));
  button(kIdSelect, "ファイルを選択", 12, 20, 52, 16);
  button(kIdRemove, "ファイルを外す", 72, 20, 52, 16);
  m_imageEdit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, at(12, 40), size(278, 16), wxTE_READONLY);
  label("※ 画像ファイル貼り付け上の注意", 12, 64, 224, 8);
  label("ビットマップファイル (BMP) 、または JPEGファイル (JPG) のみ選択できます。", 20, 76, 270, 8);

  label("( イメージプレビュー )", 4, 100, 84, 8);
  // wxST_NO_AUTORESIZE keeps the label's size fixed while its text changes.
  m_readout = label("( X , Y ) = ( 1024 , 1024 )", 32, 112, 100, 8, wxALIGN_CENTRE_HORIZONTAL);
  label("( 1024 , 1024 )", 140, 112, 52, 8, wxALIGN_RIGHT);
  auto* frame = new CBlackFrame(this, at(4, 124), size(168, 184));
  const wxPoint inner = ConvertDialogToPixels(wxPoint(4, 4));
  const wxSize area = size(160, 176);
  // The frame is 168×184 dialog units and the area 160×176, placed at (4,4), so the frame's
  // outline shows 4 units clear on every side.
  m_preview = new CTexturePreview(frame, inner, area, m_model, [this] { return ActiveRow(); });
  label("( 0 , 0 )", 4, 311, 40, 8);

  label("( 解析領域との関係 )", 208, 100, 80, 8);
  new CCornerDiagram(this, at(208, 112), size(73, 85));

  new wxStaticBox(this, wxID_ANY, wxString::FromUTF8("位置関係の座標"), at(176, 200), size(124, 96));
  button(kIdReset, "位置のリセット", 232, 214, 60, 14);
  // Two columns (X, Y) and four rows, one per corner: row 3 holds C, which is m_corners[2].
  m_sheet = new CSpreadSheet(this, kIdSheet, 2, 4, at(180, 232), size(116, 52));
  m_sheet->SetRowLabelSize(size(40, 0).x);
  m_sheet->SetColLabelSize(size(0, 9).y);
  m_sheet->SetDefaultRowSize(size(0, 9).y);
  m_sheet->SetDefaultColSize(size(35, 0).x);

  m_okButton = button(wxID_OK, "OK", 200, 304, 44, 16);
  button(wxID_CANCEL, "キャンセル", 256, 304, 44, 16);
}

// Cursor positions count from 0 and the model counts from 1.
int CDialogTextureSetting::ActiveRow() const { return m_sheet->GetGridCursorRow() + 1; }
int CDialogTextureSetting::ActiveCol() const { return m_sheet->GetGridCursorCol() + 1; }

void CDialogTextureSetting::ShowImageText() { m_imageEdit->ChangeValue(wxString::FromUTF8(m_model.ImageText())); }

void CDialogTextureSetting::Repaint() {
  m_sheet->ForceRefresh();
  m_preview->Refresh(false);
  UpdateOkButton();
}

void CDialogTextureSetting::UpdateOkButton() { m_okButton->Enable(m_model.CanAccept()); }

bool CDialogTextureSetting::SelectImageFile(const std::string& path, const std::string& name) {
  TextureImageChoice choice;
  {
    // The busy cursor covers only the model's work, so it is gone before any message box opens.
    wxBusyCursor wait;
    choice = m_model.SelectImageFile(path, name);
  }
  // Each refusal shows its message and returns false; the image text and the preview stay as they
  // were.
  if (choice == TextureImageChoice::ReservedName) {
    platform::ShowMessageBox(LoadMessageText(1013, 0), texture_dialog::kBoxCaption, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return false;
  }
  if (choice == TextureImageChoice::WriteFailed) {
    platform::ShowMessageBox(LoadMessageText(1002, 0), texture_dialog::kBoxCaption, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return false;
  }
  if (choice == TextureImageChoice::Unreadable) {
    platform::ShowMessageBox(name + "\n" + LoadMessageText(1001, 0), texture_dialog::kBoxCaption,
                             platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    return false;
  }
  ShowImageText();
  Repaint();
  return true;
}

void CDialogTextureSetting::OnSelectImageFile(wxCommandEvent&) {
  // The filter lists both upper- and lower-case extensions so matching does not depend on case.
  wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                      "ImageFile For Texture(*.bmp, *.jpg)|*.bmp;*.jpg;*.BMP;*.JPG;*.jpeg;*.JPEG",
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  SelectImageFile(dialog.GetPath().utf8_string(), dialog.GetFilename().utf8_string());
}

void CDialogTextureSetting::OnRemoveImageFile(wxCommandEvent&) {
  m_model.RemoveImageFile(*m_sheet);
  m_imageEdit->ChangeValue(wxEmptyString);
  Repaint();
}

void CDialogTextureSetting::OnResetPosition(wxCommandEvent&) {
  m_model.ResetPosition(*m_sheet);
  Repaint();
}

void CDialogTextureSetting::OnCornerCellChanged(int col, int row) {
  m_model.CornerCellChanged(*m_sheet, col, row);
  Repaint();
}

void CDialogTextureSetting::OnOk(wxCommandEvent&) {
  switch (m_model.Accept()) {
    case TextureAccept::CornerCleared:
      // The scan runs row by row, X before Y, so the first empty cell becomes active: with B's Y
      // empty, that is column 2, row 2. The dialog stays open.
      for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 2; ++c)
          if (m_sheet->GetText(c, r).empty()) {
            SheetSetActiveCell(*m_sheet, c, r);
            m_sheet->SetFocus();
            return;
          }
      // With no cell empty, the dialog still stays open.
      return;
    case TextureAccept::WriteFailed:
      platform::ShowMessageBox(LoadMessageText(1002, 0), texture_dialog::kBoxCaption, platform::MsgButtons::Ok,
                               platform::MsgIcon::Warning);
      return;
    case TextureAccept::Accepted:
      break;
  }
  // Only an accepted OK reaches here.
  EndModal(wxID_OK);
}

void CDialogTextureSetting::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && m_sheet->IsDescendant(FindFocus())) {
    // Enter in the corner table ends the edit and moves on; it never
    // closes the dialog.
    if (m_sheet->IsCellEditControlEnabled()) m_sheet->SaveEditControlValue(), m_sheet->DisableCellEditControl();
    m_sheet->Navigate();
    return;
  }
  // Other keys, and Enter outside the table, keep their default handling.
  event.Skip();
}

wxPoint CDialogTextureSetting::ToPreview(const wxMouseEvent& event) const {
  const auto* source = static_cast<const wxWindow*>(event.GetEventObject());
  // The point goes through screen coordinates from whichever window got the event. It can be
  // negative or beyond the preview size.
  return m_preview->ScreenToClient(source->ClientToScreen(event.GetPosition()));
}

void CDialogTextureSetting::OnLButtonDown(wxMouseEvent& event) {
  const wxPoint p = ToPreview(event);
  // A nonzero pickedRow means a marker was hit. Its row becomes active and the dialog captures the
  // mouse so the drag goes on outside the preview.
  const CTextureDialogModel::Press press = m_model.ButtonDown(p.x, p.y);
  if (press.pickedRow != 0) {
    SheetSetActiveCell(*m_sheet, 1, press.pickedRow);
    if (!HasCapture()) CaptureMouse();
  } else if (press.dragEnded && HasCapture()) {
    ReleaseMouse();
  }
  m_readout->SetLabel(wxString::FromUTF8(press.readout));
  Repaint();
  event.Skip();
}

void CDialogTextureSetting::OnMouseMove(wxMouseEvent& event) {
  const wxPoint p = ToPreview(event);
  m_readout->SetLabel(wxString::FromUTF8(m_model.MouseMove(p.x, p.y)));
  // During a drag only the preview is redrawn; the table is updated when the button is released.
  if (m_model.IsDragging()) m_preview->Refresh(false);
  event.Skip();
}

void CDialogTextureSetting::OnLButtonUp(wxMouseEvent& event) {
  const wxPoint p = ToPreview(event);
  // ButtonUp is true when a drag ended. It is given the table and the active cell to write into,
  // after which capture is released and everything is repainted.
  if (m_model.ButtonUp(p.x, p.y, *m_sheet, ActiveCol(), ActiveRow())) {
    m_readout->SetLabel(wxEmptyString);
    if (HasCapture()) ReleaseMouse();
    Repaint();
  }
  event.Skip();
}

void CDialogTextureSetting::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Another window took the mouse: the drag ends where it is.
  m_model.ButtonUp(-100000, -100000, *m_sheet, 0, 0);
  m_preview->Refresh(false);
}

bool RunTextureSettingDialog(wxWindow* parent, CDataTextureSetting& record, const TextureDialogPaths& paths) {
  CDialogTextureSetting dialog(parent, record, paths);
  if (dialog.ShowModal() != wxID_OK) return false;
  // After Cancel or a close, the caller's record is left as it was; after OK it becomes the
  // model's work record.
  record = dialog.WorkRecord();
  return true;
}

/*
 * Shows the opening screen: three pictures drawn once at fixed pixel sizes into memory bitmaps,
 * then scaled on each paint into rectangles laid out in dialog units, with a Start button and a
 * check box. Start hands the check box state to title_screen::StoreStart, then ends with OK.
 * Escape, the hidden Cancel button and a close request end with Cancel. Every ending also needs
 * m_bCanClose, which the function from MakeTitleScreen sets before ShowModal; without it none of
 * these paths can end the dialog.
 */
#include "dialogs/display/wx/title_screen.h"

#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "dialogs/display/title_screen_rules.h"
#include "controls/wx/control_helpers.h"
#include "platform/wx/utf8_text.h"

namespace {


wxFont Gothic(int points, bool bold = false) {
  wxFontInfo info(points);
  info.FaceName(InstalledFaceName("ＭＳ Ｐゴシック"));
  if (bold) info.Bold();
  return wxFont(info);
}

// Example: right-aligned name 20 px from the edge, centred vertically, so text 24 px high sits at
// y = (60 - 24) / 2 = 18.
wxBitmap Banner() {
  wxBitmap bitmap(720, 60, 24);
  wxMemoryDC dc(bitmap);
  dc.GradientFillLinear(wxRect(0, 0, 720, 60), wxColour(20, 60, 120), wxColour(70, 150, 200),
                        wxEAST);
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(Gothic(20, true));
  dc.DrawText(U("地すべり・津波統合シミュレーション"), 18, 12);
  dc.SetFont(Gothic(18, true));
  const wxSize name = dc.GetTextExtent("Selvora");
  dc.SetTextForeground(wxColour(255, 230, 150));
  dc.DrawText("Selvora", 720 - name.x - 20, (60 - name.y) / 2);
  // Deselects the bitmap so it is not still selected in the DC when it is drawn or converted
  // elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxBitmap Explanation() {
  wxBitmap bitmap(1036, 123, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetTextForeground(wxColour(30, 30, 30));
  dc.SetFont(Gothic(13));
  const char* lines[] = {
      "斜面の不安定な土塊が、間隙水圧・地震力・降雨をきっかけに動き出し、地形に沿って流れ下って",
      "停止するまでを、メッシュごとの土塊の厚さと速度で計算します。土塊が海や湖に入ると、その動きが",
      "水面を押し上げ、津波が発生して周囲へ伝わる様子を続けて計算します。",
      "地形の設定から計算条件、計算の実行、結果の表示までを、左側の作業手順に沿って進めてください。",
  };
  int y = 8;
  for (const char* line : lines) {
    dc.DrawText(U(line), 16, y);
    y += 28;
  }
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxBitmap Diagram() {
  const int w = 1042, h = 427;
  wxBitmap bitmap(w, h, 24);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // Sea on the right: water body and a wave on its surface.
  const int seaLevel = 250;
  std::vector<wxPoint> water;
  for (int x = 560; x <= w - 20; x += 4) {
    // A bell-shaped crest peaking at 38 px at x = 700 (about 14 px at x = 630 or 770) plus a ±6 px
    // sine swell. Both are subtracted from seaLevel because y grows downward.
    const double crest = 38.0 * std::exp(-std::pow((x - 700) / 70.0, 2.0));
    const double swell = 6.0 * std::sin((x - 560) / 22.0);
    water.emplace_back(x, seaLevel - static_cast<int>(crest + swell));
  }
  // Closes the surface curve with two bottom corners at y = h - 30, so the polygon fills the water
  // under it. The ground, drawn later, covers the part of it below the slope line.
  std::vector<wxPoint> seaBody = water;
  seaBody.emplace_back(w - 20, h - 30);
  seaBody.emplace_back(560, h - 30);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(150, 200, 240)));
  dc.DrawPolygon(static_cast<int>(seaBody.size()), seaBody.data());
  dc.SetPen(wxPen(wxColour(20, 80, 180), 3));
  dc.DrawLines(static_cast<int>(water.size()), water.data());
  // The slope: ground from the hill top down under the sea.
  const wxPoint ground[] = {{20, 90},   {160, 95},  {300, 150}, {440, 230}, {560, 300},
                            {720, 350}, {w - 20, 370}, {w - 20, h - 20}, {20, h - 20}};
  dc.SetPen(wxPen(wxColour(90, 70, 40), 2));
  dc.SetBrush(wxBrush(wxColour(200, 180, 140)));
  dc.DrawPolygon(9, ground);
  // The moving soil mass on its sliding surface.
  const wxPoint mass[] = {{360, 178}, {420, 168}, {500, 205}, {560, 252}, {600, 288},
                          {560, 300}, {440, 230}};
  dc.SetPen(wxPen(wxColour(120, 60, 20), 2));
  dc.SetBrush(wxBrush(wxColour(170, 100, 50)));
  dc.DrawPolygon(7, mass);
  dc.SetPen(wxPen(wxColour(200, 30, 30), 2, wxPENSTYLE_SHORT_DASH));
  const wxPoint slide[] = {{300, 150}, {360, 178}, {440, 230}, {560, 300}, {620, 318}};
  dc.DrawLines(5, slide);
  // Direction of motion and of the wave.
  dc.SetPen(wxPen(wxColour(200, 30, 30), 3));
  // Each arrow is a shaft plus two short strokes meeting at its tip, which form the head.
  dc.DrawLine(430, 150, 520, 195);
  dc.DrawLine(520, 195, 504, 180);
  dc.DrawLine(520, 195, 499, 197);
  dc.SetPen(wxPen(wxColour(20, 80, 180), 3));
  dc.DrawLine(760, 175, 860, 175);
  dc.DrawLine(860, 175, 846, 166);
  dc.DrawLine(860, 175, 846, 184);
  // One column element of the model in the mass.
  dc.SetPen(wxPen(*wxBLACK, 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(470, 190, 26, 40);
  // Labels.
  dc.SetFont(Gothic(13, true));
  dc.SetTextForeground(wxColour(120, 50, 10));
  dc.DrawText(U("土塊 (厚さ H, 速度 U・V)"), 250, 110);
  dc.SetTextForeground(wxColour(200, 30, 30));
  dc.DrawText(U("すべり面"), 250, 185);
  dc.SetTextForeground(wxColour(20, 80, 180));
  dc.DrawText(U("津波"), 780, 140);
  dc.DrawText(U("海面"), w - 90, seaLevel + 10);
  dc.SetTextForeground(wxColour(60, 60, 60));
  dc.SetFont(Gothic(12));
  dc.DrawText(U("土塊の運動 (地すべり計算)  →  水面の変動 (津波計算)"), 40, h - 60);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

}  // namespace

// Same order as m_areas (banner, explanation, diagram); OnPaint pairs them by index.
std::array<wxBitmap, 3> CDialogOpeningSelvora::MakePictures() {
  return {Banner(), Explanation(), Diagram()};
}

CDialogOpeningSelvora::CDialogOpeningSelvora(wxWindow* parent, CSystemData& settings)
    : wxDialog(parent, wxID_ANY, "Selvora", wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_settings(settings) {
  // Dialog units scale with the dialog font, so the layout follows the font while the fixed-size
  // pictures are rescaled to fit it.
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  SetBackgroundColour(*wxWHITE);
  // Paint-only background lets wxAutoBufferedPaintDC draw everything without a separate erase.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetClientSize(size(606, 447));
  m_areas = {wxRect(at(94, 6), size(411, 40)), wxRect(at(6, 50), size(592, 82)),
             wxRect(at(4, 134), size(595, 285))};
  auto* start = new wxButton(this, wxID_OK, "Start", at(276, 426), size(54, 15));
  start->SetDefault();
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel", at(339, 426), size(54, 15));
  cancel->Hide();
  m_skip = new wxCheckBox(this, wxID_ANY, U("この画面は次回から表示しない"), at(10, 430),
                          size(117, 9));
  m_skip->SetBackgroundColour(*wxWHITE);
  m_pictures = MakePictures();
  Bind(wxEVT_PAINT, &CDialogOpeningSelvora::OnPaint, this);
  Bind(wxEVT_CHAR_HOOK, &CDialogOpeningSelvora::OnCharHook, this);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_bCanClose) EndModal(wxID_CANCEL);
  }, wxID_CANCEL);
  // The caption has no close box; a close request counts as Escape.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // When the dialog cannot end, the close is vetoed, and a close that cannot be vetoed destroys
    // the window instead.
    if (m_bCanClose && IsModal())
      EndModal(wxID_CANCEL);
    else if (event.CanVeto())
      event.Veto();
    else
      Destroy();
  });
  CentreOnScreen();
}

void CDialogOpeningSelvora::Start() {
  // Called before the close check, so the check box state is passed even when the dialog cannot
  // end.
  title_screen::StoreStart(m_settings, m_skip->GetValue());
  if (m_bCanClose && IsModal()) EndModal(wxID_OK);
}

void CDialogOpeningSelvora::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    // Escape is consumed whether or not the dialog ends; every other key is skipped on to normal
    // handling.
    if (m_bCanClose && IsModal()) EndModal(wxID_CANCEL);
    return;
  }
  event.Skip();
}

void CDialogOpeningSelvora::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  for (std::size_t k = 0; k < m_pictures.size(); ++k) {
    const wxRect& r = m_areas[k];
    // Skips a failed bitmap or an empty rectangle, which could not be scaled.
    if (!m_pictures[k].IsOk() || r.width <= 0 || r.height <= 0) continue;
    // Rescaled on every paint without keeping the aspect ratio, for example the 720×60 banner into
    // a 411×40 dialog-unit area.
    const wxImage scaled =
        m_pictures[k].ConvertToImage().Scale(r.width, r.height, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(scaled), r.x, r.y);
  }
}

std::function<bool(wxWindow*)> MakeTitleScreen(CSystemData& settings) {
  // Captures the store by reference, so it must outlive the returned function. The result is true
  // only when Start ended the dialog.
  return [&settings](wxWindow* parent) {
    CDialogOpeningSelvora dialog(parent, settings);
    dialog.m_bCanClose = true;
    return dialog.ShowModal() == wxID_OK;
  };
}

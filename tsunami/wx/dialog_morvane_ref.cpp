/*
 * Edits where a MORVANE landslide result case is placed on the tsunami calculation area. The
 * dialog builds a CMorvaneRefModel from the document's settings, area, ground surface and draw
 * settings. It keeps that model in step with the controls: ReadEdits runs before the model is used
 * and ShowModelState after it changes. Mouse, size and paint events are forwarded to the model,
 * which paints the map into a pixel image and draws contours through WxDrawDevice, a drawing
 * device that carries those calls out on a wxDC. OK calls the model's StorePlacement before
 * closing; the guide buttons open the guide window or a video through the desktop opener.
 */
#include "tsunami/wx/dialog_morvane_ref.h"

#include "controls/wx/control_helpers.h"
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "controls/wx/exp_button.h"
#include "controls/wx/exp_edit.h"
#include "core/file_helpers.h"
#include "core/messages.h"
#include "dialogs/conditions/wx/condition_bitmaps.h"
#include "dialogs/display/guide_page.h"
#include "dialogs/display/wx/html_guide.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/subprocess.h"

// --- WxDrawDevice -----------------------------------------------------------

namespace {

// One object type serves as pen, brush, font or region; each create call fills only the member it
// needs.
struct WxObject : ff::gdi::Object {
  wxPen pen;
  wxBrush brush;
  wxFont font;
  wxRect rect;
};

// The colour value packs red in the low byte, green in the next and blue in the third, so
// 0x00FF0000 gives blue.
wxColour ToColour(ff::gdi::ColorRef c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

void WxDrawDevice::dpi(int& x, int& y) const {
  const wxSize s = m_dc.GetPPI();
  x = s.x;
  y = s.y;
}

// The stack keeps the origin, pen and background mode; the clipping region is not saved, and
// restoreState simply removes it.
void WxDrawDevice::saveState() { m_states.push_back({m_origin, m_dc.GetPen(), m_dc.GetBackgroundMode()}); }

void WxDrawDevice::restoreState() {
  // Restoring with nothing saved does nothing.
  if (m_states.empty()) return;
  const State s = m_states.back();
  m_states.pop_back();
  // Going through setOrigin keeps m_origin equal to the DC's origin, which selectClip relies on.
  setOrigin(s.origin.x, s.origin.y);
  m_dc.SetPen(s.pen);
  m_dc.SetBackgroundMode(s.bkMode);
  m_dc.DestroyClippingRegion();
}

void WxDrawDevice::setOrigin(int x, int y) {
  m_origin = wxPoint(x, y);
  m_dc.SetDeviceOrigin(x, y);
}

ff::gdi::ObjectPtr WxDrawDevice::createRegion(int l, int t, int r, int b) {
  auto o = std::make_unique<WxObject>();
  // The right and bottom edges are exclusive, so the wxRect ends one pixel inside them and its
  // width is r - l.
  o->rect = wxRect(wxPoint(l, t), wxPoint(r - 1, b - 1));
  return o;
}

bool WxDrawDevice::selectClip(const ff::gdi::Object* region) {
  // Any region that is not a WxObject, including null, leaves drawing unclipped; the call reports
  // success either way.
  m_dc.DestroyClippingRegion();
  if (const auto* o = dynamic_cast<const WxObject*>(region)) {
    // Regions are in device coordinates, the clip call takes logical ones.
    m_dc.SetClippingRegion(o->rect.x - m_origin.x, o->rect.y - m_origin.y, o->rect.width,
                           o->rect.height);
  }
  return true;
}

ff::gdi::ObjectPtr WxDrawDevice::createPen(int style, int width, ff::gdi::ColorRef color) {
  auto o = std::make_unique<WxObject>();
  // A width of 0 or less still gives a 1-pixel pen; style 2 is dotted and every other style is
  // solid.
  o->pen = wxPen(ToColour(color), std::max(width, 1), style == 2 ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID);
  return o;
}

ff::gdi::ObjectPtr WxDrawDevice::createBrush(ff::gdi::ColorRef color) {
  auto o = std::make_unique<WxObject>();
  o->brush = wxBrush(ToColour(color));
  return o;
}

ff::gdi::ObjectPtr WxDrawDevice::createFont(const ff::gdi::LogFont& f, int height, int) {
  auto o = std::make_unique<WxObject>();
  // Only the magnitude of the height counts, and 0 falls back to 12; a font without a face name
  // uses the default face, resolved through InstalledFaceName.
  o->font = wxFont(wxFontInfo(wxSize(0, std::abs(height) > 0 ? std::abs(height) : 12))
                       .Family(wxFONTFAMILY_MODERN)
                       .FaceName(InstalledFaceName(f.faceName.empty() ? "ＭＳ ゴシック" : f.faceName)));
  return o;
}

void WxDrawDevice::selectPen(const ff::gdi::Object* pen) {
  // Anything that is not a WxObject selects the null pen.
  if (const auto* o = dynamic_cast<const WxObject*>(pen)) m_dc.SetPen(o->pen);
  else m_dc.SetPen(wxNullPen);
}

void WxDrawDevice::lineTo(int x, int y) {
  // The line starts at the stored current position, which then moves to the end point so the next
  // call continues from there.
  m_dc.DrawLine(m_x, m_y, x, y);
  m_x = x;
  m_y = y;
}

bool WxDrawDevice::textExtent(const std::string& text, int& cx, int& cy) {
  wxCoord w = 0, h = 0;
  // Text arrives as UTF-8 and is converted before measuring; the extent is always reported as
  // found.
  m_dc.GetTextExtent(wxString::FromUTF8(text.c_str()), &w, &h);
  cx = w;
  cy = h;
  return true;
}

// --- Help files --------------------------------------------------------------

std::optional<std::filesystem::path> InstalledHelpFile(const std::filesystem::path& programFolder,
                                                       const std::string& stored) {
  // Resolves the stored help name against the program folder; no value when the page is not found.
  return guide_page::FindPage(programFolder, stored);
}

bool OpenInstalledHelpFile(const std::string& stored) {
  const std::optional<std::filesystem::path> file = InstalledHelpFile(GetModuleFolder(), stored);
  // Nothing is launched when the file cannot be found.
  if (!file) return false;
  platform::ProcessLaunch setup;
  setup.program = "xdg-open";
  setup.arguments = {platform::PathToText(*file)};
  // The opener runs detached with no standard input; the result only says whether it could be
  // started.
  setup.standardInput = "/dev/null";
  return platform::StartDetached(setup);
}

// --- The dialog ---------------------------------------------------------------

namespace {

// Window ids of the controls; the ten read-out labels take the ids from 1708 to 1717, assigned in
// BuildControls.
enum {
  kIdCasePath = 1144,
  kIdSel = 1133,
  kIdDel = 1135,
  kIdMap = 1704,
  kIdPlaceX = 1705,
  kIdPlaceY = 1706,
  kIdLandslideCheck = 1707,
  kIdInitial = 1685,
  kIdHelp = 1718,
  kIdHint = 1719,
  kIdVideo = 1720,
  kIdContourCheck = 1684,
};

MorvaneRefInput InputOf(COrbeckDoc& doc) {
  MorvaneRefInput in;
  in.settings = &doc.m_Tsunami.settings;
  in.tsunamiArea = doc.m_Property.GetCalcArea();
  // Every node starts as -9e32, the same missing value the placement edits use; node (i, j) sits
  // at j*nx + i.
  in.ground.assign(static_cast<std::size_t>(in.tsunamiArea.nx) * in.tsunamiArea.ny, -9e32);
  for (std::int32_t j = 0; j < in.tsunamiArea.ny; ++j)
    for (std::int32_t i = 0; i < in.tsunamiArea.nx; ++i) {
      try {
        // GetNodeValue throws for a node the ground surface does not hold, so the catch leaves
        // that node missing instead of ending the dialog.
        in.ground[static_cast<std::size_t>(j) * in.tsunamiArea.nx + i] =
            doc.GetField(0).GetNodeValue(i, j);
      } catch (const std::exception&) {
        // A ground mesh smaller than the area: the node stays missing.
      }
    }
  doc.m_Property.GetFieldDrawSettings(in.fieldDraw);
  in.dataFilePath = doc.m_strDataPath;
  return in;
}

ff::gdi::DpiInfo ScreenDpiInfo() {
  ff::gdi::DpiInfo d;
  const wxSize ppi = wxGetDisplayPPI();
  d.setAuto(ppi.x, ppi.y);
  return d;
}

}  // namespace

CDialogMorvaneRef::CDialogMorvaneRef(wxWindow* parent, COrbeckDoc& document)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("地すべり計算結果設定"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER),
      m_doc(document) {
  // The model needs the map frame's size, so the controls are built before SetupControls; the
  // stored placement is loaded only after that setup.
  m_model = std::make_unique<CMorvaneRefModel>(InputOf(document), ScreenDpiInfo());
  BuildControls();
  const wxSize mapSize = m_mapFrame->GetClientSize();
  m_model->SetupControls(mapSize.x, mapSize.y);
  m_model->LoadStoredPlacement();
  ShowModelState();
  // OnSize ignores sizes until this point, while the controls and the model are not yet complete.
  m_bound = true;
  Bind(wxEVT_SIZE, &CDialogMorvaneRef::OnSize, this);
  Bind(wxEVT_CHAR_HOOK, &CDialogMorvaneRef::OnCharHook, this);
  int minW, minH, maxW, maxH;
  m_model->MinMaxTrackSize(minW, minH, maxW, maxH);
  SetMinClientSize(wxSize(minW, minH));
}

CDialogMorvaneRef::~CDialogMorvaneRef() = default;

void CDialogMorvaneRef::BuildControls() {
  // Converts a rectangle given in dialog units to pixels, so the layout follows the dialog font.
  auto du = [this](int x, int y, int w, int h) {
    const wxPoint p = ConvertDialogToPixels(wxPoint(x, y));
    const wxSize s = ConvertDialogToPixels(wxSize(w, h));
    return wxRect(p, s);
  };
  // wxST_NO_AUTORESIZE keeps each label at the rectangle it is given even when its text changes.
  auto label = [&](int id, const char* text, wxRect r, long style = 0) {
    return new wxStaticText(this, id, wxString::FromUTF8(text), r.GetPosition(), r.GetSize(),
                            style | wxST_NO_AUTORESIZE);
  };
  SetClientSize(ConvertDialogToPixels(wxSize(529, 325)));

  m_okButton = new wxButton(this, wxID_OK, "OK", du(418, 304, 50, 14).GetPosition(),
                            du(418, 304, 50, 14).GetSize());
  m_okButton->SetDefault();
  m_cancelButton = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"),
                                du(472, 304, 50, 14).GetPosition(), du(472, 304, 50, 14).GetSize());
  label(wxID_ANY, "地すべり計算結果ファイル (MORVANE) 指定", du(8, 9, 150, 9));
  m_casePathLabel = label(kIdCasePath, "", du(160, 8, 325, 12), wxBORDER_SUNKEN);
  m_selectButton = new CExpButton(this, kIdSel, "Sel", du(488, 7, 14, 13).GetPosition(),
                                  du(488, 7, 14, 13).GetSize());
  m_selectButton->SetBitmaps(ConditionBitmap(280), ConditionBitmap(316), false);
  m_clearButton = new CExpButton(this, kIdDel, "Del", du(508, 7, 14, 13).GetPosition(),
                                 du(508, 7, 14, 13).GetSize());
  m_clearButton->SetBitmaps(ConditionBitmap(281), ConditionBitmap(315), false);
  const wxRect map = du(159, 25, 363, 270);
  m_mapFrame = new wxWindow(this, kIdMap, map.GetPosition(), map.GetSize(), wxBORDER_SIMPLE);
  m_mapFrame->SetBackgroundStyle(wxBG_STYLE_PAINT);
  label(wxID_ANY, "配置位置", du(7, 25, 37, 10));
  label(wxID_ANY, "配置位置 X", du(17, 42, 44, 10));
  label(wxID_ANY, "配置位置 Y", du(17, 58, 44, 10));
  m_placeXEdit = new CExpEdit(this, kIdPlaceX, "", du(70, 41, 50, 12).GetPosition(),
                              du(70, 41, 50, 12).GetSize(), wxTE_RIGHT);
  m_placeYEdit = new CExpEdit(this, kIdPlaceY, "", du(70, 57, 50, 12).GetPosition(),
                              du(70, 57, 50, 12).GetSize(), wxTE_RIGHT);
  // Both edits take values between -999999.999 and 999999.999, with -9e32 as their empty value.
  for (CExpEdit* e : {m_placeXEdit, m_placeYEdit}) e->SetRealRange(11, 3, -999999.999, 999999.999, -9e32);
  m_landslideCheck = new wxCheckBox(this, kIdLandslideCheck, wxString::FromUTF8("地すべり地形表示"),
                                    du(17, 76, 75, 12).GetPosition(), du(17, 76, 75, 12).GetSize());
  m_initialButton = new wxButton(this, kIdInitial, wxString::FromUTF8("初期配置"),
                                 du(101, 75, 45, 14).GetPosition(), du(101, 75, 45, 14).GetSize());
  label(wxID_ANY, "津波計算領域", du(7, 117, 53, 10));
  label(wxID_ANY, "メッシュ数 X", du(17, 132, 44, 10));
  label(wxID_ANY, "メッシュ数 Y", du(17, 147, 44, 10));
  label(wxID_ANY, "ピッチ X", du(17, 162, 44, 10));
  label(wxID_ANY, "ピッチ Y", du(17, 176, 44, 10));
  label(wxID_ANY, "座標 X", du(17, 192, 44, 10));
  label(wxID_ANY, "座標 Y", du(17, 205, 44, 10));
  const int infoY[10] = {132, 146, 162, 175, 192, 205, 242, 256, 272, 285};
  // Read-outs 4 and 5, the coordinate read-outs, are wider than the rest.
  for (int k = 0; k < 10; ++k)
    m_infoLabels[k] = label(1708 + k, "", du(70, infoY[k], k == 4 || k == 5 ? 85 : 44, 10));
  label(wxID_ANY, "地すべり計算領域", du(7, 227, 66, 10));
  label(wxID_ANY, "メッシュ数 X", du(17, 242, 44, 10));
  label(wxID_ANY, "メッシュ数 Y", du(17, 256, 44, 10));
  label(wxID_ANY, "ピッチ X", du(17, 272, 44, 10));
  label(wxID_ANY, "ピッチ Y", du(17, 285, 44, 10));
  auto* help = new CExpButton(this, kIdHelp, "?", du(130, 41, 14, 13).GetPosition(),
                              du(130, 41, 14, 13).GetSize());
  help->SetBitmaps(ConditionBitmap(318), ConditionBitmap(317), false);
  wxStaticText* hint = label(kIdHint, "マウス左ドラッグ+Shiftで配置変更", du(45, 25, 111, 10));
  hint->SetForegroundColour(wxColour(50, 120, 50));
  auto* video = new CExpButton(this, kIdVideo, "?", du(130, 57, 14, 13).GetPosition(),
                               du(130, 57, 14, 13).GetSize());
  video->SetBitmaps(ConditionBitmap(320), ConditionBitmap(319), false);
  m_contourCheck = new wxCheckBox(this, kIdContourCheck, wxString::FromUTF8("等高線表示"),
                                  du(7, 97, 71, 12).GetPosition(), du(7, 97, 71, 12).GetSize());
  m_landslideCheck->SetValue(true);
  m_contourCheck->SetValue(true);

  m_selectButton->Bind(wxEVT_BUTTON, &CDialogMorvaneRef::OnSelect, this);
  m_clearButton->Bind(wxEVT_BUTTON, &CDialogMorvaneRef::OnClear, this);
  m_initialButton->Bind(wxEVT_BUTTON, &CDialogMorvaneRef::OnInitialPlacement, this);
  help->Bind(wxEVT_BUTTON, &CDialogMorvaneRef::OnHelpGuide, this);
  video->Bind(wxEVT_BUTTON, &CDialogMorvaneRef::OnPlayVideo, this);
  // OK stores the placement before closing; Cancel has no handler here, so it closes without
  // storing.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    AcceptPlacement();
    EndModal(wxID_OK);
  }, wxID_OK);
  for (wxCheckBox* c : {m_landslideCheck, m_contourCheck})
    c->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RepaintMap(); });
  for (CExpEdit* e : {m_placeXEdit, m_placeYEdit})
    e->Bind(EVT_EXP_EDIT_CHECKED, [this](wxCommandEvent&) { RepaintMap(); });
  m_mapFrame->Bind(wxEVT_PAINT, &CDialogMorvaneRef::OnMapPaint, this);
  // The dialog and the map frame share one handler; OnMouse converts both to dialog client
  // coordinates.
  for (wxWindow* w : {static_cast<wxWindow*>(this), m_mapFrame}) {
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_UP,
                      wxEVT_MOTION, wxEVT_MOUSEWHEEL})
      w->Bind(type, &CDialogMorvaneRef::OnMouse, this);
  }
}

void CDialogMorvaneRef::ShowModelState() {
  CMorvaneRefModel& m = *m_model;
  m_casePathLabel->SetLabel(wxString::FromUTF8(m.casePath.c_str()));
  m_placeXEdit->SetDouble(m.placeX);
  m_placeYEdit->SetDouble(m.placeY);
  // The placement edits and the initial-placement button are usable only when the model allows
  // placement.
  for (wxWindow* w : {static_cast<wxWindow*>(m_placeXEdit), static_cast<wxWindow*>(m_placeYEdit),
                      static_cast<wxWindow*>(m_initialButton)})
    w->Enable(m.placementEnabled);
  for (int k = 0; k < CMorvaneRefModel::kReadoutCount; ++k)
    m_infoLabels[k]->SetLabel(wxString::FromUTF8(m.readouts[k].c_str()));
  RepaintMap();
}

void CDialogMorvaneRef::ReadEdits() {
  // Pulls the controls into the model; it runs before each model call so the model sees the
  // current edits.
  m_model->placeX = m_placeXEdit->GetDouble();
  m_model->placeY = m_placeYEdit->GetDouble();
  m_model->landslideCheck = m_landslideCheck->GetValue();
  m_model->contourCheck = m_contourCheck->GetValue();
}

void CDialogMorvaneRef::RepaintMap() {
  ReadEdits();
  // The refresh does not erase the background, since the paint handler covers the whole frame with
  // the bitmap.
  m_model->repaintMap = false;
  m_mapFrame->Refresh(false);
}

void CDialogMorvaneRef::AcceptPlacement() {
  ReadEdits();
  // The path comes from the label, which ShowModelState fills from the model.
  m_model->casePath = m_casePathLabel->GetLabel().utf8_string();
  m_model->StorePlacement();
}

wxBitmap CDialogMorvaneRef::RenderMap() {
  ReadEdits();
  const wxSize size = m_mapFrame->GetClientSize();
  MapImage image;
  // When the model cannot paint, an invalid bitmap is returned and OnMapPaint draws nothing.
  if (!m_model->PaintMap(image, size.x, size.y)) return wxBitmap();
  // Read-out box under the cursor.
  const wxPoint mouse = m_mapFrame->ScreenToClient(wxGetMousePosition());
  const bool inside = wxRect(size).Contains(mouse);
  // The read-out box is 12 units high and 150 units wide at the bottom right, both scaled by the
  // vertical DPI factor.
  const int b = static_cast<int>(m_model->dpi.scaleY * 12.0);
  const int bx = image.width - static_cast<int>(m_model->dpi.scaleY * 150.0);
  if (inside) {
    for (int r = std::max(0, image.height - b - 1); r < image.height; ++r)
      for (int c = std::max(0, bx); c < image.width; ++c) {
        std::uint32_t& p = image.at(c, r);
        // Each channel is averaged with 255 to lighten the box, for example 0 becomes 127 and 200
        // becomes 227.
        p = ((((p >> 16) & 0xFF) + 255) >> 1) << 16 | ((((p >> 8) & 0xFF) + 255) >> 1) << 8 |
            (((p & 0xFF) + 255) >> 1);
      }
  }
  wxImage img(image.width, image.height, false);
  unsigned char* rgb = img.GetData();
  // Pixels are packed as 0xRRGGBB; they are split into the image's red, green and blue bytes.
  for (std::size_t k = 0; k < image.pixels.size(); ++k) {
    rgb[3 * k] = (image.pixels[k] >> 16) & 0xFF;
    rgb[3 * k + 1] = (image.pixels[k] >> 8) & 0xFF;
    rgb[3 * k + 2] = image.pixels[k] & 0xFF;
  }
  wxBitmap bitmap(img);
  {
    // Contours are drawn onto the bitmap through a memory DC, which is released when this block
    // ends so the bitmap can be drawn on the frame.
    wxMemoryDC dc(bitmap);
    WxDrawDevice device(dc);
    m_model->DrawTsunamiContours(&device);
    m_model->DrawLandslideContours(&device);
    // The drawing device may have moved the origin, so it is reset before the read-out text is
    // placed.
    dc.SetDeviceOrigin(0, 0);
    if (inside) {
      dc.SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE)));
      dc.SetTextForeground(*wxBLACK);
      const wxString text = wxString::FromUTF8(m_model->ReadoutText({mouse.x, mouse.y}).c_str());
      const wxSize ext = dc.GetTextExtent(text);
      // The text is centred across the box and set at its top edge.
      dc.DrawText(text, bx + (size.x - bx) / 2 - ext.x / 2, image.height - b);
    }
  }
  return bitmap;
}

void CDialogMorvaneRef::OnMapPaint(wxPaintEvent&) {
  wxPaintDC dc(m_mapFrame);
  const wxBitmap bitmap = RenderMap();
  if (bitmap.IsOk()) dc.DrawBitmap(bitmap, 0, 0);
}

// Maps the button and Shift state to the model's flag bits.
int CDialogMorvaneRef::FlagsOf(const wxMouseEvent& e) {
  int f = 0;
  if (e.LeftIsDown()) f |= kMkLButton;
  if (e.ShiftDown()) f |= kMkShift;
  if (e.MiddleIsDown()) f |= kMkMButton;
  return f;
}

void CDialogMorvaneRef::OnMouse(wxMouseEvent& e) {
  // Skipped first so the default handling of the mouse event still takes place.
  e.Skip();
  wxWindow* source = static_cast<wxWindow*>(e.GetEventObject());
  // Positions from the map frame are converted to dialog client coordinates, the space the model
  // and the map rectangle test use.
  const wxPoint client = source == this ? e.GetPosition() : ScreenToClient(source->ClientToScreen(e.GetPosition()));
  const ff::Pos<int> p(client.x, client.y);
  const bool inMap = m_mapFrame->GetRect().Contains(client);
  const bool inClient = wxRect(GetClientSize()).Contains(client);
  ReadEdits();
  // The old placement is kept so an edit is rewritten only when the model moved it, for example
  // during a Shift drag.
  const double oldX = m_model->placeX, oldY = m_model->placeY;
  const wxEventType type = e.GetEventType();
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_MIDDLE_DOWN) {
    m_model->OnButtonDown(FlagsOf(e), p, inMap);
    // A click on the map gives the dialog the keyboard focus.
    if (inMap) SetFocus();
  } else if (type == wxEVT_LEFT_UP || type == wxEVT_MIDDLE_UP) {
    m_model->OnButtonUp(FlagsOf(e));
  } else if (type == wxEVT_MOTION) {
    m_model->OnMouseMove(FlagsOf(e), p, inClient, inMap);
  } else if (type == wxEVT_MOUSEWHEEL) {
    m_model->OnMouseWheel(e.GetWheelRotation(), inMap);
  }
  if (m_model->placeX != oldX) m_placeXEdit->SetDouble(m_model->placeX);
  if (m_model->placeY != oldY) m_placeYEdit->SetDouble(m_model->placeY);
  // The map is repainted only when the model asks for it, and the request is cleared first.
  if (m_model->repaintMap) {
    m_model->repaintMap = false;
    m_mapFrame->Refresh(false);
  }
}

void CDialogMorvaneRef::OnSize(wxSizeEvent& e) {
  e.Skip();
  if (!m_bound) return;
  auto rectOf = [this](wxWindow* w) {
    const wxRect r = w->GetRect();
    // The rectangles go to the model as left, top and exclusive right and bottom.
    return PixelRect{r.x, r.y, r.x + r.width, r.y + r.height};
  };
  CMorvaneRefModel::LayoutRects before{rectOf(m_casePathLabel), rectOf(m_clearButton),
                                       rectOf(m_selectButton), rectOf(m_cancelButton),
                                       rectOf(m_okButton),     rectOf(m_mapFrame)};
  const wxSize c = GetClientSize();
  // The model computes the new positions from the client size and the current rectangles.
  const CMorvaneRefModel::LayoutRects after = m_model->LayoutControls(c.x, c.y, before);
  auto apply = [](wxWindow* w, const PixelRect& r) { w->SetSize(r.left, r.top, r.width(), r.height()); };
  apply(m_casePathLabel, after.label);
  apply(m_clearButton, after.del);
  apply(m_selectButton, after.sel);
  apply(m_cancelButton, after.cancel);
  apply(m_okButton, after.ok);
  apply(m_mapFrame, after.map);
  m_mapFrame->Refresh(false);
}

void CDialogMorvaneRef::OnCharHook(wxKeyEvent& e) {
  const int key = e.GetKeyCode();
  // Enter on any control except OK moves the focus on; on OK the event passes through, so the
  // default button fires.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && FindFocus() != m_okButton) {
    // Enter moves on to the next control instead of closing the dialog.
    if (wxWindow* focus = FindFocus()) focus->Navigate();
    return;
  }
  e.Skip();
}

void CDialogMorvaneRef::OnSelect(wxCommandEvent&) {
  wxString folder;
  const std::string shown = m_casePathLabel->GetLabel().utf8_string();
  // The file dialog opens at the folder of the shown case, otherwise the data file's folder,
  // otherwise with no folder.
  if (!shown.empty()) folder = wxString::FromUTF8(GetFolderOfPath(shown).c_str());
  else if (!m_doc.m_strDataPath.empty())
    folder = wxString::FromUTF8(GetFolderOfPath(m_doc.m_strDataPath).c_str());
  wxFileDialog dialog(this, "Select the MORVANE Data File", folder, "",
                      "MORVANE Ver2.1 Data File(*.mvx21)|*.mvx21|MORVANE Ver2.0 Data "
                      "File(*.mvx)|*.mvx|All Files(*.*)|*",
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // Cancelling leaves the case and the controls unchanged.
  if (dialog.ShowModal() != wxID_OK) return;
  const std::string path = dialog.GetPath().utf8_string();
  // The path is set before the read, and the busy cursor stays for the rest of the handler.
  m_model->casePath = path;
  wxBusyCursor busy;
  m_model->ReadLandslideCase(path);
  ShowModelState();
}

void CDialogMorvaneRef::OnClear(wxCommandEvent&) {
  m_model->ClearCase();
  ShowModelState();
}

void CDialogMorvaneRef::OnInitialPlacement(wxCommandEvent&) {
  m_model->InitialPlacement();
  // The edits must take the new placement before RepaintMap, because it reads them back into the
  // model.
  m_placeXEdit->SetDouble(m_model->placeX);
  m_placeYEdit->SetDouble(m_model->placeY);
  RepaintMap();
}

// The guide opens in the program's own guide window.
void CDialogMorvaneRef::OnHelpGuide(wxCommandEvent&) { RunHtmlGuide(this, 1243); }

void CDialogMorvaneRef::OnPlayVideo(wxCommandEvent&) {
  const std::string video = "Systems\\SetMorvaneJ.wmv";
  // On failure the message names the resolved path when one exists, otherwise the stored name.
  if (OpenInstalledHelpFile(video)) return;
  const auto path = guide_page::PagePath(GetModuleFolder(), video);
  platform::ShowMessageBox("ガイドのビデオを再生できません。\n" +
                               (path ? path->string() : video),
                           GetTitle().utf8_string(), platform::MsgButtons::Ok,
                           platform::MsgIcon::Warning);
}

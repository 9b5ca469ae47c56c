#include "updater/wx/pellwick_dialog.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "platform/number_format.h"
#include "platform/subprocess.h"
#include "updater/settings.h"

namespace pellwick {

namespace {

// The UI face: a Japanese Gothic face, Noto Sans CJK JP.
constexpr const char* kFaceName = "Noto Sans CJK JP";
constexpr int kTextPixels = 13;
constexpr int kLabelPixels = 11;

const wxColour kWhite(255, 255, 255);
const wxColour kYellow(255, 255, 0);

wxString U(const std::string& utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }

// The extent of a line; an empty line still takes the height of a line.
wxSize LineExtent(wxDC& dc, const wxString& text) {
  wxSize size = dc.GetTextExtent(text);
  if (size.y == 0) size.y = dc.GetCharHeight();
  return size;
}

wxFont MakeFont(int pixels) {
  wxFont font(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_SWISS).Bold().FaceName(kFaceName));
  if (!font.IsOk()) font = wxFont(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_SWISS).Bold());
  return font;
}

}  // namespace

Launcher DesktopLauncher() {
  return [](const std::string& url) {
    platform::ProcessLaunch process;
    process.program = "xdg-open";
    process.arguments = {url};
    process.standardInput = "/dev/null";
    platform::StartDetached(process);
  };
}

// ---- CPellwickDlg -------------------------------------------------------------

CPellwickDlg::CPellwickDlg(Launcher launcher, wxWindow* parent)
    : launcher_(std::move(launcher)), timer_(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, wxID_ANY, U(kWindowText), wxPoint(0, 0), wxDefaultSize,
         wxBORDER_NONE | wxTAB_TRAVERSAL);
  SetFont(wxFont(wxFontInfo(9).FaceName(kFaceName)));
  textFont_ = MakeFont(kTextPixels);
  labelFont_ = MakeFont(kLabelPixels);

  // 50 x 22 and 51 x 21 dialog units of a 9-point Japanese UI font at
  // 96 dpi. Converting the units with the CJK face's taller line would
  // push the buttons past the bottom edge, where the layout puts them
  // 45 pixels above it.
  ok_ = new wxButton(this, wxID_OK, U(kOkLabel), wxDefaultPosition, FromDIP(wxSize(75, 33)));
  cancel_ = new wxButton(this, wxID_CANCEL, U(kCancelLabel), wxDefaultPosition,
                         FromDIP(wxSize(77, 32)));
  checkBox_ = new wxCheckBox(this, kCheckBoxId, wxString());
  ok_->SetDefault();

  Bind(wxEVT_INIT_DIALOG, &CPellwickDlg::OnInitDialog, this);
  Bind(wxEVT_PAINT, &CPellwickDlg::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &CPellwickDlg::OnEraseBackground, this);
  Bind(wxEVT_TIMER, &CPellwickDlg::OnTimer, this);
  Bind(wxEVT_BUTTON, &CPellwickDlg::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CPellwickDlg::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CPellwickDlg::OnClose, this);
  Bind(wxEVT_LEFT_DOWN, &CPellwickDlg::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CPellwickDlg::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CPellwickDlg::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPellwickDlg::OnCaptureLost, this);
  Bind(wxEVT_CONTEXT_MENU, &CPellwickDlg::OnContextMenu, this);
  Bind(wxEVT_MENU, &CPellwickDlg::OnAbout, this, kAboutCommand);
}

CPellwickDlg::~CPellwickDlg() { timer_.Stop(); }

void CPellwickDlg::SetUpdateData(const UpdateInfo& local, const UpdateInfo& answer, bool ignored,
                                 bool fromUser, bool newer, bool answerInvalid) {
  local_ = local;
  answer_ = answer;
  ignored_ = ignored;
  fromUser_ = fromUser;
  newer_ = newer;
  answerInvalid_ = answerInvalid;
}

void CPellwickDlg::SetSettingsFile(const std::filesystem::path& iniPath,
                                   const boost::property_tree::ptree& connectionSection) {
  iniPath_ = iniPath;
  connectionSection_ = connectionSection;
}

void CPellwickDlg::OnInitDialog(wxInitDialogEvent& event) {
  event.Skip();
  DialogData data;
  data.local = local_;
  data.answer = answer_;
  data.ignored = ignored_;
  data.fromUser = fromUser_;
  data.newer = newer_;
  data.answerInvalid = answerInvalid_;
  content_ = BuildDialogContent(data);

  SetTitle(U(kWindowText));

  // The size follows the message lines and the headline with its mark
  // (measured with the mark whether the update is necessary or not).
  wxClientDC dc(this);
  dc.SetFont(textFont_);
  TextExtents extents;
  for (const std::string& line : SplitLines(answer_.msg)) {
    const wxSize size = LineExtent(dc, U(line));
    extents.widestText = std::max(extents.widestText, size.x);
    extents.messageHeight += size.y;
  }
  const wxSize headline =
      dc.GetTextExtent(U(platform::FormatC(kHeadlineFormat, local_.softname) + kNecessaryMark));
  extents.widestText = std::max(extents.widestText, headline.x);
  extents.headlineHeight = headline.y;

  const DialogGeometry g = ComputeDialogGeometry(extents, ok_->GetClientSize().x);
  SetSize(g.width, g.height);
  ok_->Move(g.okX, g.buttonsY);
  cancel_->Move(g.cancelX, g.buttonsY);
  ok_->Show(content_.showOk);
  cancel_->SetLabel(U(content_.cancelLabel));
  checkBox_->Move(g.checkBoxX, g.checkBoxY);
  checkBox_->SetValue(content_.checkBoxTicked);
  checkBox_->Show(content_.showCheckBox);
  labelRect_ = wxRect();

  timer_.Start(kRedrawPeriodMs);
}

void CPellwickDlg::OnEraseBackground(wxEraseEvent&) {
  // Everything is drawn by OnPaint.
}

void CPellwickDlg::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.GradientFillLinear(wxRect(client), wxColour(12, 38, 84), wxColour(4, 14, 36), wxSOUTH);
  DrawTexts(dc);
}

void CPellwickDlg::DrawTexts(wxDC& dc) {
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetFont(textFont_);
  const wxString mark = U(kNecessaryMark);

  if (!content_.offer) {
    dc.SetTextForeground(kWhite);
    dc.DrawText(U(content_.headline), kTextLeft, kTextTop);
    labelRect_ = wxRect();
    return;
  }

  const wxString headline = U(content_.headline);
  const wxSize headlineSize = dc.GetTextExtent(headline);
  dc.SetTextForeground(kWhite);
  dc.DrawText(headline, kTextLeft, kTextTop);
  if (content_.necessary) {
    dc.SetTextForeground(kYellow);
    dc.DrawText(mark, kTextLeft + headlineSize.x, kTextTop);
  }

  const int versionY = kTextTop + headlineSize.y;
  const wxString versionLine = U(content_.versionLine);
  const wxSize versionSize = dc.GetTextExtent(versionLine);
  dc.SetTextForeground(kWhite);
  dc.DrawText(versionLine, kTextLeft, versionY);
  if (content_.necessary) {
    dc.SetTextForeground(kYellow);
    dc.DrawText(mark, kTextLeft + versionSize.x, versionY);
  }

  dc.SetTextForeground(kWhite);
  int y = versionY + versionSize.y + 21;
  for (const std::string& line : content_.messageLines) {
    const wxString text = U(line);
    dc.DrawText(text, kTextLeft, y);
    y += LineExtent(dc, text).y + 3;
  }

  if (checkBox_->IsShown()) {
    dc.SetFont(labelFont_);
    const wxRect box = checkBox_->GetRect();
    const wxString label = U(kCheckBoxLabel);
    const wxPoint at(box.GetRight() + 1 + 8, box.GetTop() - 1);
    dc.DrawText(label, at);
    labelRect_ = wxRect(at, dc.GetTextExtent(label));
  } else {
    labelRect_ = wxRect();
  }
}

void CPellwickDlg::OnTimer(wxTimerEvent&) {
  const wxSize client = GetClientSize();
  RefreshRect(wxRect(0, 0, client.x, std::max(0, client.y - kRedrawBottomMargin)), true);
}

bool CPellwickDlg::SaveIgnoreSetting() {
  return pellwick::SaveIgnoreSetting(iniPath_, checkBox_->IsChecked(), answer_.ver,
                                     connectionSection_);
}

void CPellwickDlg::EndWith(int code) {
  timer_.Stop();
  if (IsModal())
    EndModal(code);
  else
    Hide();
}

void CPellwickDlg::OnOk(wxCommandEvent&) {
  // Only a web address goes to the launcher; anything else is not opened.
  if (launcher_ && IsOpenableAddress(answer_.url)) launcher_(answer_.url);
  SaveIgnoreSetting();
  EndWith(wxID_OK);
}

void CPellwickDlg::OnCancel(wxCommandEvent&) {
  SaveIgnoreSetting();
  EndWith(wxID_CANCEL);
}

void CPellwickDlg::OnClose(wxCloseEvent&) {
  SaveIgnoreSetting();
  EndWith(wxID_CANCEL);
}

void CPellwickDlg::OnLeftDown(wxMouseEvent& event) {
  const wxPoint p = event.GetPosition();
  if (labelRect_.Contains(p)) checkBox_->SetValue(!checkBox_->IsChecked());
  // The top strip moves the window, as a caption would.
  if (p.y < kDragStripHeight && !HasCapture()) {
    dragging_ = true;
    dragOffset_ = ClientToScreen(p) - GetPosition();
    CaptureMouse();
  }
  event.Skip();
}

void CPellwickDlg::OnLeftUp(wxMouseEvent& event) {
  if (dragging_) {
    dragging_ = false;
    if (HasCapture()) ReleaseMouse();
  }
  event.Skip();
}

void CPellwickDlg::OnMotion(wxMouseEvent& event) {
  if (dragging_ && event.LeftIsDown()) Move(ClientToScreen(event.GetPosition()) - dragOffset_);
  event.Skip();
}

void CPellwickDlg::OnCaptureLost(wxMouseCaptureLostEvent&) { dragging_ = false; }

void CPellwickDlg::OnContextMenu(wxContextMenuEvent&) {
  wxMenu menu;
  menu.Append(kAboutCommand, U(kAboutMenuText));
  PopupMenu(&menu);
}

void CPellwickDlg::OnAbout(wxCommandEvent&) {
  CAboutDlg about(this);
  about.ShowModal();
}

// ---- CAboutDlg ----------------------------------------------------------------

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, U(kAboutCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  SetFont(wxFont(wxFontInfo(9).FaceName(kFaceName)));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Pellwick"), 0, wxALL, 10);
  sizer->Add(new wxStaticText(this, wxID_ANY, U("ソフトウェアのアップデートを確認します。")), 0,
             wxLEFT | wxRIGHT, 10);
  sizer->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(sizer);
}

}  // namespace pellwick

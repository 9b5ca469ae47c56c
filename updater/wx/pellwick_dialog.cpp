#include "updater/wx/pellwick_dialog.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "platform/number_format.h"
#include "platform/subprocess.h"
#include "updater/settings.h"
#include "platform/wx/utf8_text.h"

namespace pellwick {

namespace {

// The UI face: a Japanese Gothic face, Noto Sans CJK JP.
constexpr const char* kFaceName = "Noto Sans CJK JP";
constexpr int kTextPixels = 13;
constexpr int kLabelPixels = 11;

const wxColour kWhite(255, 255, 255);
const wxColour kYellow(255, 255, 0);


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
    : m_launcher(std::move(launcher)), m_timer(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, wxID_ANY, U(kWindowText), wxPoint(0, 0), wxDefaultSize,
         wxBORDER_NONE | wxTAB_TRAVERSAL);
  SetFont(wxFont(wxFontInfo(9).FaceName(kFaceName)));
  m_textFont = MakeFont(kTextPixels);
  m_labelFont = MakeFont(kLabelPixels);

  // 50 x 22 and 51 x 21 dialog units of a 9-point Japanese UI font at
  // 96 dpi. Converting the units with the CJK face's taller line would
  // push the buttons past the bottom edge, where the layout puts them
  // 45 pixels above it.
  m_ok = new wxButton(this, wxID_OK, U(kOkLabel), wxDefaultPosition, FromDIP(wxSize(75, 33)));
  m_cancel = new wxButton(this, wxID_CANCEL, U(kCancelLabel), wxDefaultPosition,
                          FromDIP(wxSize(77, 32)));
  m_checkBox = new wxCheckBox(this, kCheckBoxId, wxString());
  m_ok->SetDefault();
  // The message scrolls in a box of its own when it does not fit the
  // window, which never grows past the screen.
  m_messageView = new wxScrolledCanvas(this, wxID_ANY);
  m_messageView->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_messageView->Bind(wxEVT_PAINT, &CPellwickDlg::OnPaintMessage, this);
  m_messageView->Hide();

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

CPellwickDlg::~CPellwickDlg() { m_timer.Stop(); }

void CPellwickDlg::SetUpdateData(const UpdateInfo& local, const UpdateInfo& answer, bool ignored,
                                 bool fromUser, bool newer, bool answerInvalid) {
  m_local = local;
  m_answer = answer;
  m_ignored = ignored;
  m_fromUser = fromUser;
  m_newer = newer;
  m_answerInvalid = answerInvalid;
}

void CPellwickDlg::SetSettingsFile(const std::filesystem::path& iniPath,
                                   const boost::property_tree::ptree& connectionSection) {
  m_iniPath = iniPath;
  m_connectionSection = connectionSection;
}

void CPellwickDlg::OnInitDialog(wxInitDialogEvent& event) {
  event.Skip();
  DialogData data;
  data.local = m_local;
  data.answer = m_answer;
  data.ignored = m_ignored;
  data.fromUser = m_fromUser;
  data.newer = m_newer;
  data.answerInvalid = m_answerInvalid;
  m_content = BuildDialogContent(data);

  SetTitle(U(kWindowText));

  // The size follows the message lines and the headline with its mark
  // (measured with the mark whether the update is necessary or not), within
  // the screen.
  wxClientDC dc(this);
  dc.SetFont(m_textFont);
  TextExtents extents;
  m_messageLines.clear();
  m_messageTops.clear();
  int top = 0;
  for (const std::string& line : SplitLines(m_answer.msg)) {
    const wxString text = U(line);
    const wxSize size = LineExtent(dc, text);
    extents.messageWidth = std::max(extents.messageWidth, size.x);
    extents.messageHeight += size.y;
    m_messageLines.push_back(text);
    m_messageTops.push_back(top);
    top += size.y + kMessageLineGap;
  }
  extents.messageLines = static_cast<int>(m_messageLines.size());
  const wxSize headline =
      dc.GetTextExtent(U(platform::FormatC(kHeadlineFormat, m_local.softname) + kNecessaryMark));
  extents.widestText = std::max(extents.messageWidth, headline.x);
  extents.headlineHeight = headline.y;
  extents.versionHeight = dc.GetTextExtent(U(m_content.versionLine)).y;

  const wxRect area = wxDisplay(this).GetClientArea();
  const wxPoint at = GetPosition();
  const DialogGeometry g =
      ComputeDialogGeometry(extents, m_ok->GetClientSize().x,
                            {area.x, area.y, area.width, area.height}, at.x, at.y);
  SetSize(g.x, g.y, g.width, g.height);
  m_ok->Move(g.okX, g.buttonsY);
  m_cancel->Move(g.cancelX, g.buttonsY);
  m_ok->Show(m_content.showOk);
  m_cancel->SetLabel(U(m_content.cancelLabel));
  m_checkBox->Move(g.checkBoxX, g.checkBoxY);
  m_checkBox->SetValue(m_content.checkBoxTicked);
  m_checkBox->Show(m_content.showCheckBox);
  m_messageView->SetSize(g.messageX, g.messageY, g.messageBoxWidth, g.messageBoxHeight);
  m_messageView->SetVirtualSize(g.messageContentWidth, g.messageContentHeight);
  m_messageView->SetScrollRate(10, std::max(1, dc.GetCharHeight()));
  m_messageView->Show(m_content.offer && !m_messageLines.empty());
  m_labelRect = wxRect();

  m_timer.Start(kRedrawPeriodMs);
}

void CPellwickDlg::OnEraseBackground(wxEraseEvent&) {
  // Everything is drawn by OnPaint.
}

void CPellwickDlg::DrawBackground(wxDC& dc, wxPoint origin) {
  dc.GradientFillLinear(wxRect(-origin, GetClientSize()), wxColour(12, 38, 84),
                        wxColour(4, 14, 36), wxSOUTH);
}

void CPellwickDlg::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  DrawBackground(dc, wxPoint(0, 0));
  DrawTexts(dc);
}

void CPellwickDlg::OnPaintMessage(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(m_messageView);
  // The window's own background runs on under the message.
  DrawBackground(dc, m_messageView->GetPosition());
  m_messageView->DoPrepareDC(dc);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetFont(m_textFont);
  dc.SetTextForeground(kWhite);
  // Only the lines in sight: a message can have thousands.
  const wxPoint first = m_messageView->CalcUnscrolledPosition(wxPoint(0, 0));
  const int last = first.y + m_messageView->GetClientSize().y;
  std::size_t k = static_cast<std::size_t>(
      std::upper_bound(m_messageTops.begin(), m_messageTops.end(), first.y) - m_messageTops.begin());
  if (k > 0) --k;  // the line that the top edge cuts
  for (; k < m_messageLines.size() && m_messageTops[k] <= last; ++k)
    dc.DrawText(m_messageLines[k], 0, m_messageTops[k]);
}

void CPellwickDlg::DrawTexts(wxDC& dc) {
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetFont(m_textFont);
  const wxString mark = U(kNecessaryMark);

  if (!m_content.offer) {
    dc.SetTextForeground(kWhite);
    dc.DrawText(U(m_content.headline), kTextLeft, kTextTop);
    m_labelRect = wxRect();
    return;
  }

  const wxString headline = U(m_content.headline);
  const wxSize headlineSize = dc.GetTextExtent(headline);
  dc.SetTextForeground(kWhite);
  dc.DrawText(headline, kTextLeft, kTextTop);
  if (m_content.necessary) {
    dc.SetTextForeground(kYellow);
    dc.DrawText(mark, kTextLeft + headlineSize.x, kTextTop);
  }

  const int versionY = kTextTop + headlineSize.y;
  const wxString versionLine = U(m_content.versionLine);
  const wxSize versionSize = dc.GetTextExtent(versionLine);
  dc.SetTextForeground(kWhite);
  dc.DrawText(versionLine, kTextLeft, versionY);
  if (m_content.necessary) {
    dc.SetTextForeground(kYellow);
    dc.DrawText(mark, kTextLeft + versionSize.x, versionY);
  }

  // The message lines are drawn by the message view below the version line.

  if (m_checkBox->IsShown()) {
    dc.SetFont(m_labelFont);
    const wxRect box = m_checkBox->GetRect();
    const wxString label = U(kCheckBoxLabel);
    const wxPoint at(box.GetRight() + 1 + 8, box.GetTop() - 1);
    dc.DrawText(label, at);
    m_labelRect = wxRect(at, dc.GetTextExtent(label));
  } else {
    m_labelRect = wxRect();
  }
}

void CPellwickDlg::OnTimer(wxTimerEvent&) {
  const wxSize client = GetClientSize();
  RefreshRect(wxRect(0, 0, client.x, std::max(0, client.y - kRedrawBottomMargin)), true);
}

bool CPellwickDlg::SaveIgnoreSetting() {
  return pellwick::SaveIgnoreSetting(m_iniPath, m_checkBox->IsChecked(), m_answer.ver,
                                     m_connectionSection);
}

void CPellwickDlg::EndWith(int code) {
  m_timer.Stop();
  if (IsModal())
    EndModal(code);
  else
    Hide();
}

void CPellwickDlg::OnOk(wxCommandEvent&) {
  // Only a web address goes to the launcher; anything else is not opened.
  if (m_launcher && IsOpenableAddress(m_answer.url)) m_launcher(m_answer.url);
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
  if (m_labelRect.Contains(p)) m_checkBox->SetValue(!m_checkBox->IsChecked());
  // The top strip moves the window, as a caption would.
  if (p.y < kDragStripHeight && !HasCapture()) {
    m_dragging = true;
    m_dragOffset = ClientToScreen(p) - GetPosition();
    CaptureMouse();
  }
  event.Skip();
}

void CPellwickDlg::OnLeftUp(wxMouseEvent& event) {
  if (m_dragging) {
    m_dragging = false;
    if (HasCapture()) ReleaseMouse();
  }
  event.Skip();
}

void CPellwickDlg::OnMotion(wxMouseEvent& event) {
  if (m_dragging && event.LeftIsDown()) Move(ClientToScreen(event.GetPosition()) - m_dragOffset);
  event.Skip();
}

void CPellwickDlg::OnCaptureLost(wxMouseCaptureLostEvent&) { m_dragging = false; }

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

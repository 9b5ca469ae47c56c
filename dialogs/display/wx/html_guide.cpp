#include "dialogs/display/wx/html_guide.h"

#include "controls/wx/control_helpers.h"

#include <fstream>
#include <sstream>

#include <wx/button.h>
#include <wx/filesys.h>
#include <wx/html/htmlwin.h>

#include "platform/user_dirs.h"

namespace {

// Links inside a page stay inside the window and only to local pages; the
// HTML window runs no script.
class GuideHtmlWindow : public wxHtmlWindow {
 public:
  using wxHtmlWindow::wxHtmlWindow;

  // The page's text as HTML whatever its name ends in (the file system's
  // type guess may take a page for plain text); relative links and
  // pictures are found beside it. False when it cannot be read.
  bool ShowFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return false;
    const std::string text = bytes.str();
    wxString page = wxString::FromUTF8(text);
    if (page.empty() && !text.empty()) page = wxString(text.data(), wxConvISO8859_1, text.size());
    m_FS->ChangePathTo(wxString::FromUTF8(path.string()), false);
    return SetPage(page);
  }

 protected:
  wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType, const wxString& url,
                                   wxString*) const override {
    return url.StartsWith("file:") || !url.Contains(":") ? wxHTML_OPEN : wxHTML_BLOCK;
  }
};

}  // namespace

CDialogHtmlGuide::CDialogHtmlGuide(wxWindow* parent, const guide_page::GuideRequest& request,
                                   const std::filesystem::path& programFolder)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(request.title), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxRESIZE_BORDER) {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  SetClientSize(size(290, 463));
  auto* html = new GuideHtmlWindow(this, wxID_ANY, at(7, 7), size(276, 426));
  m_html = html;
  m_close = new wxButton(this, wxID_OK, wxString::FromUTF8("閉じる"), at(241, 440), size(42, 15));
  m_close->SetDefault();
  m_initialClient = GetClientSize();
  m_htmlRect = m_html->GetRect();
  m_closeRect = m_close->GetRect();
  SetMinSize(wxSize(250, 250));

  if (const auto page = guide_page::FindPage(programFolder, request.page)) {
    m_shown = *page;
    if (!html->ShowFile(*page)) m_shown.clear();
  }
  if (m_shown.empty()) {
    const auto wanted = guide_page::PagePath(programFolder, request.page);
    m_html->SetPage(wxString::FromUTF8(
        guide_page::MissingPageHtml(wanted ? *wanted : std::filesystem::path(request.page))));
  }
  Bind(wxEVT_SIZE, &CDialogHtmlGuide::OnSize, this);
  if (request.width != 0 && request.height != 0) SetSize(request.width, request.height);
  // On a small screen the window starts as tall as the screen allows.
  ShrinkIntoArea(this, ScreenWorkArea(parent));
  ArrangeControls();
}

void CDialogHtmlGuide::OnSize(wxSizeEvent& event) {
  event.Skip();
  ArrangeControls();
}

void CDialogHtmlGuide::ArrangeControls() {
  if (m_html == nullptr) return;
  const wxSize client = GetClientSize();
  const int dx = client.x - m_initialClient.x;
  const int dy = client.y - m_initialClient.y;
  m_html->SetSize(m_htmlRect.x, m_htmlRect.y, std::max(1, m_htmlRect.width + dx),
                  std::max(1, m_htmlRect.height + dy));
  m_close->Move(m_closeRect.x + dx, m_closeRect.y + dy);
}

void RunHtmlGuide(wxWindow* parent, int messageId) {
  CDialogHtmlGuide dialog(parent, guide_page::RequestFor(messageId), platform::ExecutableDir());
  dialog.ShowModal();
}

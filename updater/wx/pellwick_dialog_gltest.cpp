// The update dialog under a real display: texts and buttons per case, the
// check box and its label, the geometry, and every way of closing it.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/init.h>

#include <boost/property_tree/ptree.hpp>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/wx/testing/pump.h"
#include "platform/wx/wx_platform.h"
#include "updater/settings.h"
#include "updater/test_support.h"
#include "updater/wx/pellwick_dialog.h"

namespace {

using pellwick::CPellwickDlg;
using pellwick::UpdateInfo;
using pellwick::testing::ReadFile;
using pellwick::testing::TempDir;
using wx_testing::Press;

// Converts to UTF-8 so the checks can compare against UTF-8 literals and print readable text when
// they fail.
std::string S(const wxString& s) { return std::string(s.utf8_str()); }

// Each test gets a fresh temporary folder holding the settings file. The launcher handed to the
// dialog only records addresses in m_opened, so the tests see exactly what OK would open without
// starting a browser.
class PellwickDialog : public ::testing::Test {
 protected:
  // Builds the dialog and runs its initialisation as showing it would.
  std::unique_ptr<CPellwickDlg> Make(bool newer, bool answerInvalid, bool fromUser,
                                     const std::string& type = "optional", bool ignored = false,
                                     const std::string& msg = "一行目\n二行目\n三行目") {
    // The local side is version 1.2 of MORVANE; its address is the check address, not the download
    // page.
    UpdateInfo local{"1.2", "", "https://service.invalid/check?a=1", "", "MORVANE"};
    // The answer's version is 1.3 for an offer, empty for an invalid answer, and otherwise equal
    // to the local 1.2 (the up-to-date case). The download address m_url travels in the answer.
    UpdateInfo answer{newer ? "1.3" : (answerInvalid ? "" : "1.2"), msg, m_url, type, ""};
    // The launcher captures the fixture, so no dialog may outlive the test.
    auto dlg = std::make_unique<CPellwickDlg>([this](const std::string& u) { m_opened.push_back(u); });
    dlg->SetUpdateData(local, answer, ignored, fromUser, newer, answerInvalid);
    // A connection section with one key; the tests expect it written back unchanged after the
    // [property] section.
    boost::property_tree::ptree connection;
    connection.put("ca_file", "/x/ca.pem");
    dlg->SetSettingsFile(m_ini, connection);
    // Sends the init event without showing the window, so texts, controls and size can be checked
    // before any modal loop.
    dlg->InitDialog();
    return dlg;
  }

  // Shows the dialog modally and runs `action` inside its modal loop, once
  // the window has been painted.
  int RunModal(CPellwickDlg& dlg, std::function<void()> action) {
    // Queued work runs only once ShowModal has started its loop. Pump lets pending paints happen
    // first, so the label rectangle is set. The action must end the dialog, or ShowModal never
    // returns.
    dlg.CallAfter([&dlg, action] {
      wx_testing::Pump();
      action();
    });
    return dlg.ShowModal();
  }

  // Delivers a down and then an up at the same client point straight to the window's handler,
  // which stands for one click.
  static void LeftDown(wxWindow* window, wxPoint at) {
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    event.SetPosition(at);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(at);
    up.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(up);
  }

  // Declared before m_ini, which is built from it, so member order matters here.
  TempDir m_dir;
  std::filesystem::path m_ini = m_dir / "Pellwick.ini";
  std::string m_url = "https://example.invalid/download";
  std::vector<std::string> m_opened;
};

TEST_F(PellwickDialog, OfferShowsOkCancelAndTheCheckBox) {
  auto dlg = Make(true, false, false);
  EXPECT_EQ(S(dlg->GetTitle()), "ソフトウェアのアップデート");
  EXPECT_EQ(dlg->Content().headline, "MORVANE のアップデートを利用できます。");
  EXPECT_EQ(dlg->Content().versionLine, "（ ver1.2→ver1.3 ）");
  EXPECT_EQ(dlg->Content().messageLines.size(), 3u);
  EXPECT_FALSE(dlg->Content().necessary);
  EXPECT_TRUE(dlg->OkButton()->IsShown());
  EXPECT_EQ(S(dlg->OkButton()->GetLabel()), "OK");
  EXPECT_TRUE(dlg->CancelButton()->IsShown());
  EXPECT_EQ(S(dlg->CancelButton()->GetLabel()), "キャンセル");
  EXPECT_TRUE(dlg->CheckBox()->IsShown());
  EXPECT_FALSE(dlg->CheckBox()->IsChecked());

  // Geometry: at least 520 x 270, buttons placed from the right and bottom
  // edges with OK's width, the check box at the bottom left.
  const wxSize size = dlg->GetSize();
  // Minimum size 520 x 270.
  EXPECT_GE(size.x, 520);
  EXPECT_GE(size.y, 270);
  // Example: with a 520 x 270 window and an 80-pixel button, OK is at (340, 225), Cancel at (425,
  // 225), and the check box at (10, 242).
  const int b = dlg->OkButton()->GetClientSize().x;
  EXPECT_EQ(dlg->OkButton()->GetPosition(), wxPoint(size.x - 2 * b - 20, size.y - 45));
  EXPECT_EQ(dlg->CancelButton()->GetPosition(), wxPoint(size.x - b - 15, size.y - 45));
  EXPECT_EQ(dlg->CheckBox()->GetPosition(), wxPoint(10, size.y - 28));
}

// The box is left unticked, so OK writes an empty ignored version, keeps the connection section,
// and hands the launcher exactly the answer's address.
TEST_F(PellwickDialog, OkOpensTheDownloadPageAndSaves) {
  auto dlg = Make(true, false, false);
  const int result = RunModal(*dlg, [&] {
    // The label rectangle is set only by painting, which Pump has let happen.
    EXPECT_FALSE(dlg->LabelRect().IsEmpty());
    Press(dlg->OkButton());
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(m_opened, std::vector<std::string>{m_url});
  EXPECT_EQ(ReadFile(m_ini),
            "[property]\nnotify_ignore_version=\n[connection]\nca_file=/x/ca.pem\n");
}

// For each of these addresses the dialog still ends with OK and the settings file exists
// afterwards, but the launcher is never called. m_opened is cleared on each pass so each address
// is judged alone.
TEST_F(PellwickDialog, OkNeverHandsOtherAddressesToTheLauncher) {
  for (const char* url : {"file:///etc/passwd", "", "--help", "javascript:alert(1)"}) {
    SCOPED_TRACE(url);
    m_url = url;
    m_opened.clear();
    auto dlg = Make(true, false, false);
    EXPECT_EQ(RunModal(*dlg, [&] { Press(dlg->OkButton()); }), wxID_OK);
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(std::filesystem::exists(m_ini));
  }
}

TEST_F(PellwickDialog, ClickingTheLabelTogglesTheBoxAndCancelSavesIt) {
  auto dlg = Make(true, false, false);
  const int result = RunModal(*dlg, [&] {
    const wxRect label = dlg->LabelRect();
    ASSERT_FALSE(label.IsEmpty());
    const wxRect box = dlg->CheckBox()->GetRect();
    // GetRight is inclusive, so the label starts 8 pixels past the box's last column, and one
    // pixel above its top.
    EXPECT_EQ(label.GetLeft(), box.GetRight() + 1 + 8);
    EXPECT_EQ(label.GetTop(), box.GetTop() - 1);
    const wxPoint centre(label.x + label.width / 2, label.y + label.height / 2);
    // Three clicks on the label: ticked, unticked, ticked. Cancel then saves the answer's version
    // 1.3 as the one to ignore.
    LeftDown(dlg.get(), centre);
    EXPECT_TRUE(dlg->CheckBox()->IsChecked());
    LeftDown(dlg.get(), centre);
    EXPECT_FALSE(dlg->CheckBox()->IsChecked());
    LeftDown(dlg.get(), centre);
    Press(dlg->CancelButton());
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(m_opened.empty());
  pellwick::PellwickSettings settings;
  ASSERT_EQ(pellwick::ReadSettings(m_ini, settings), pellwick::IniReadStatus::Read);
  EXPECT_EQ(settings.ignoreVersion, "1.3");
}

// Passing ignored = true starts the box ticked in a check the user started.
TEST_F(PellwickDialog, IgnoredVersionStartsTicked) {
  auto dlg = Make(true, false, true, "optional", true);
  EXPECT_TRUE(dlg->CheckBox()->IsShown());
  EXPECT_TRUE(dlg->CheckBox()->IsChecked());
}

// A necessary update hides the box. Painting leaves the label rectangle empty, and a click where
// the label would be changes nothing. Closing the window counts as Cancel.
TEST_F(PellwickDialog, NecessaryUpdateHasNoCheckBoxOrLabel) {
  auto dlg = Make(true, false, false, "necessary");
  EXPECT_TRUE(dlg->Content().necessary);
  EXPECT_FALSE(dlg->CheckBox()->IsShown());
  EXPECT_TRUE(dlg->OkButton()->IsShown());
  const int result = RunModal(*dlg, [&] {
    EXPECT_TRUE(dlg->LabelRect().IsEmpty());
    // Where the label would be: nothing changes.
    const wxRect box = dlg->CheckBox()->GetRect();
    LeftDown(dlg.get(), wxPoint(box.GetRight() + 20, box.GetTop() + 4));
    EXPECT_FALSE(dlg->CheckBox()->IsChecked());
    dlg->Close();
  });
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(m_opened.empty());
}

// Both the up-to-date and the server-failure notices have only a Close button and no box.
TEST_F(PellwickDialog, UpToDateAndServerFailureHaveOneCloseButton) {
  const struct {
    bool answerInvalid;
    const char* text;
  } cases[] = {{false, "MORVANE は最新の状態です。"},
               {true, "サーバーへのアクセスに失敗しました。"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Removing the file first makes each pass check its own write.
    std::filesystem::remove(m_ini);
    auto dlg = Make(false, c.answerInvalid, true);
    EXPECT_FALSE(dlg->Content().offer);
    EXPECT_EQ(dlg->Content().headline, c.text);
    EXPECT_FALSE(dlg->OkButton()->IsShown());
    EXPECT_TRUE(dlg->CancelButton()->IsShown());
    EXPECT_EQ(S(dlg->CancelButton()->GetLabel()), "閉じる");
    EXPECT_FALSE(dlg->CheckBox()->IsShown());
    EXPECT_EQ(RunModal(*dlg, [&] { Press(dlg->CancelButton()); }), wxID_CANCEL);
    // Closing the notice writes the setting as well.
    EXPECT_EQ(ReadFile(m_ini),
              "[property]\nnotify_ignore_version=\n[connection]\nca_file=/x/ca.pem\n");
  }
}

// The box starts ticked and is never touched, so closing the window saves 1.3 and opens nothing.
TEST_F(PellwickDialog, CloseWindowSavesAndCancels) {
  auto dlg = Make(true, false, false, "optional", true);
  EXPECT_EQ(RunModal(*dlg, [&] { dlg->Close(); }), wxID_CANCEL);
  EXPECT_TRUE(m_opened.empty());
  pellwick::PellwickSettings settings;
  ASSERT_EQ(pellwick::ReadSettings(m_ini, settings), pellwick::IniReadStatus::Read);
  EXPECT_EQ(settings.ignoreVersion, "1.3");
}

// The settings file's folder does not exist, so saving fails. The dialog still returns OK and the
// launcher is still called once.
TEST_F(PellwickDialog, UnwritableSettingsStillEndTheDialog) {
  m_ini = m_dir / "missing" / "Pellwick.ini";
  auto dlg = Make(true, false, false);
  EXPECT_EQ(RunModal(*dlg, [&] { Press(dlg->OkButton()); }), wxID_OK);
  EXPECT_EQ(m_opened.size(), 1u);
}

// A 120-character line widens the window past 520, and fifteen lines make it taller than 270. A
// one-line message keeps the minimum size.
TEST_F(PellwickDialog, LongMessageWidensTheWindow) {
  const std::string longLine(120, 'W');
  auto narrow = Make(true, false, false, "optional", false, "short");
  auto wide = Make(true, false, false, "optional", false, "short\n" + longLine);
  EXPECT_EQ(narrow->GetSize().x, 520);
  EXPECT_GT(wide->GetSize().x, 520);
  EXPECT_EQ(narrow->GetSize().y, 270);
  auto tall = Make(true, false, false, "optional", false, "\n\n\n\n\n\n\n\n\n\n\n\n\n\nlast");
  EXPECT_GT(tall->GetSize().y, 270);
}

// An answer from the stand-in service whose message is far larger than any
// screen (5,000 characters and 3,000 line breaks): the window fits the
// display's work area with its buttons on it, and the message scrolls in
// its box down to the last line.
TEST_F(PellwickDialog, AHugeMessageScrollsInAWindowThatFitsTheScreen) {
  // A full check runs against a local HTTPS server. The program file names tag A1 with the
  // server's "flood" address, and the config file points ca_file at the server's certificate.
  std::string error;
  const auto server = pellwick::testing::UpdateServer::Start(error);
  ASSERT_TRUE(server) << error;
  for (const char* sub : {"program", "config", "cache"}) std::filesystem::create_directory(m_dir / sub);
  pellwick::testing::WriteFile(
      m_dir / "program" / "current_version.txt",
      R"({"softdata":{"tag":"A1","softname":"MORVANE","ver":"1.2","url":")" +
          server->HttpsUrl("flood") + R"("}})");
  pellwick::testing::WriteFile(m_dir / "config" / "Pellwick.ini",
                               "[connection]\nca_file=" + server->Certificate().string() + "\n");
  pellwick::RunServices services;
  services.folders = {m_dir / "program", m_dir / "config", m_dir / "cache"};
  // A no-op sleep, so the run does not wait.
  services.sleep = [](std::uint32_t) {};
  bool checked = false;
  // Builds the dialog from the run's DialogData and maps OK to DialogOutcome::Ok and any other
  // result to Closed.
  services.showDialog = [&](const pellwick::DialogData& d) {
    CPellwickDlg dlg([this](const std::string& u) { m_opened.push_back(u); });
    dlg.SetUpdateData(d.local, d.answer, d.ignored, d.fromUser, d.newer, d.answerInvalid);
    dlg.SetSettingsFile(d.iniPath, d.connectionSection);
    const int result = RunModal(dlg, [&] {
      checked = true;
      // 3,000 line breaks make 3,001 lines.
      EXPECT_EQ(dlg.Content().messageLines.size(), 3001u);
      const wxRect area = wxDisplay(&dlg).GetClientArea();
      EXPECT_TRUE(area.Contains(dlg.GetScreenRect())) << S(wxString() << dlg.GetScreenRect().width
                                                           << " x " << dlg.GetScreenRect().height);
      for (wxWindow* control : std::initializer_list<wxWindow*>{dlg.OkButton(), dlg.CancelButton(),
                                                                dlg.CheckBox()}) {
        EXPECT_TRUE(control->IsShown());
        EXPECT_TRUE(area.Contains(control->GetScreenRect()));
      }
      // The message box lies inside the window, above the buttons, and
      // scrolls both ways over the message.
      wxScrolledCanvas* view = dlg.MessageView();
      ASSERT_TRUE(view->IsShown());
      const wxRect box = view->GetRect();
      EXPECT_TRUE(wxRect(dlg.GetClientSize()).Contains(box));
      EXPECT_LT(box.GetBottom(), dlg.OkButton()->GetPosition().y);
      EXPECT_GT(box.height, 100);
      // More than 10 pixels per line over 3,000 lines, and wider than the box, so it scrolls both
      // ways.
      EXPECT_GT(view->GetVirtualSize().y, 3000 * 10);
      EXPECT_GT(view->GetVirtualSize().x, view->GetClientSize().x);
      int rangeX = 0, rangeY = 0;
      view->GetVirtualSize(&rangeX, &rangeY);
      // Asks for the far corner. The bottom of the visible area must then lie within 30 pixels of
      // the message's end.
      view->Scroll(rangeX, rangeY);
      const wxPoint end = view->CalcUnscrolledPosition(wxPoint(0, view->GetClientSize().y));
      EXPECT_GE(end.y, view->GetVirtualSize().y - 30);
      Press(dlg.CancelButton());
    });
    return result == wxID_OK ? pellwick::DialogOutcome::Ok : pellwick::DialogOutcome::Closed;
  };
  // With Cancel pressed nothing is opened, and the run is expected to end with code 8.
  const pellwick::RunResult r = pellwick::RunUpdateCheck("A1 x", services);
  EXPECT_TRUE(checked);
  EXPECT_EQ(r.exit, 8);
  EXPECT_TRUE(m_opened.empty());
}

// The dialogs show their boxes through the wx message-box handler.
class WxServicesEnvironment : public ::testing::Environment {
 public:
  // Runs once before any test, so the dialogs' message boxes go through the wx handler.
  void SetUp() override { platform::InstallWxPlatformServices(); }
};

// Registered during static initialisation; googletest takes ownership of the environment.
const ::testing::Environment* const kWxServices =
    ::testing::AddGlobalTestEnvironment(new WxServicesEnvironment);

}  // namespace

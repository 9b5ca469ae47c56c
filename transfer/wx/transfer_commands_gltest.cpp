// The File menu's commands through the program's own frame on a display
// (run under xvfb-run): open, change, save as and reopen with identical
// bytes; a failed save; a drop of two files; a recent entry whose file is
// gone; the QUILLA import through the loader's dialog; the exchange file,
// the JPEG export and the older-format toggle.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include "conditions/system_data.h"
#include "core/messages.h"
#include "dialogs/display/wx/output_text_dialog.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "platform/wx/wx_platform.h"
#include "shell/command_ids.h"
#include "shell/recent_files.h"
#include "shell/wx/main_frame.h"
#include "shell/wx/orbeck_app.h"
#include "platform/wx/testing/pump.h"

namespace fs = std::filesystem;
using platform::MsgResult;

namespace {

using wx_testing::Pump;

std::vector<char> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path Sample(const char* name) { return fs::path(MORVANE_SAMPLES_DIR) / name; }

// Answers every file dialog (open or save) shown while it lives with the
// path, without showing it: the modal hook lets the dialog return OK at
// once, so that no test waits for a human.
class FileDialogAnswer : public wxModalDialogHook {
 public:
  explicit FileDialogAnswer(fs::path path) : m_path(std::move(path)) { Register(); }
  ~FileDialogAnswer() override { Unregister(); }
  int Answered() const { return m_answered; }

 protected:
  int Enter(wxDialog* dialog) override {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    if (files == nullptr) return wxID_NONE;
    const wxString path = wxString::FromUTF8(m_path.string());
    files->SetPath(path);
    // The native chooser takes the path over on its next turns of the loop.
    if (!wx_testing::PumpUntil([&] { return files->GetPath() == path; })) {
      ADD_FAILURE() << "the file dialog did not take " << m_path;
      return wxID_CANCEL;
    }
    ++m_answered;
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}

 private:
  fs::path m_path;
  int m_answered = 0;
};

// Makes a folder refuse new entries for as long as it lives (read-only
// permissions; for the superuser, whom permissions do not stop, the
// immutable attribute). Ok() is false where neither can be had.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& dir) : m_dir(dir) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) {
      m_ok = true;
      return;
    }
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      m_immutable = m_ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
  }
  ~ReadOnlyFolder() {
    if (m_immutable) {
      const int fd = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    }
    fs::permissions(m_dir, fs::perms::owner_all);
  }
  bool Ok() const { return m_ok; }

 private:
  fs::path m_dir;
  bool m_ok = false;
  bool m_immutable = false;
};

// Answers the text-export choice dialog: marks the item's row, names the
// file and confirms, without showing it.
class OutputTextAnswer : public wxModalDialogHook {
 public:
  OutputTextAnswer(int item, fs::path path) : m_item(item), m_path(std::move(path)) { Register(); }
  ~OutputTextAnswer() override { Unregister(); }
  int Answered() const { return m_answered; }

 protected:
  int Enter(wxDialog* dialog) override {
    auto* text = dynamic_cast<CDialogOutputText*>(dialog);
    if (text == nullptr) return wxID_NONE;
    text->ClickCell(2, m_item + 1);
    text->SetShownPath(m_path.string());
    if (!text->Confirm()) return wxID_CANCEL;
    ++m_answered;
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}

 private:
  int m_item;
  fs::path m_path;
  int m_answered = 0;
};

class TransferCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallWxPlatformServices();
    activator = std::make_unique<wxEventLoopActivator>(&loop);
    // Nobody is there to press the title screen's button: the store says
    // to skip it, whatever an earlier test left there.
    {
      CSystemData store;
      store.Load();
      store.skipTitleScreen = 1;
      store.Save();
    }
    session = std::make_unique<COrbeckSession>();
    frame = session->Start("");
    Pump();
  }
  void TearDown() override {
    if (frame != nullptr) {
      platform::ScopedMessageBoxHook hook({MsgResult::No});
      frame->Close(true);
      Pump();
    }
    session.reset();
    activator.reset();
  }
  CMainFrameController& Controller() { return frame->Controller(); }
  COrbeckDoc& Doc() { return session->Document(); }
  std::string Title() const { return frame->GetTitle().utf8_string(); }

  // Runs the command with its file dialog answered by the path.
  bool RunWithFile(int command, const fs::path& path) {
    FileDialogAnswer answer(path);
    const bool ran = Controller().ExecuteCommand(command);
    Pump();
    return ran && answer.Answered() == 1;
  }

  // A change of the case through the display pane (the plane's check box).
  void ChangeCase() {
    const auto plane = Doc().m_Property.fieldDraw.drawPlane;
    Controller().SendFrameMessage(FrameMessage::PanePlane, plane != 0 ? 0 : 1);
  }

  wxEventLoop loop;
  std::unique_ptr<wxEventLoopActivator> activator;
  std::unique_ptr<COrbeckSession> session;
  CMainFrame* frame = nullptr;
};

TEST_F(TransferCommandsTest, OpenChangeSaveAsReopenGivesTheSameBytes) {
  for (const char* name : {"landslide/slope-tsunami.svt", "fault-tsunami/basin.svt",
                           "landslide/slope.mvx21"}) {
    SCOPED_TRACE(name);
    platform::testing_support::TempDir dir;
    const fs::path copy = dir.path() / Sample(name).filename();
    fs::copy_file(Sample(name), copy);
    platform::ScopedMessageBoxHook hook({MsgResult::No});

    ASSERT_TRUE(RunWithFile(cmd::kFileOpen, copy));
    EXPECT_EQ(Doc().m_strDataPath, copy.string());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_NE(Title().find(copy.filename().string()), std::string::npos);

    ChangeCase();
    const auto changed = Doc().m_Property.fieldDraw.drawPlane;
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_NE(Title().find(" *"), std::string::npos);

    const fs::path a = dir.path() / "a.svt";
    ASSERT_TRUE(RunWithFile(cmd::kFileSaveAs, a));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().m_strDataName, "a.svt");
    EXPECT_EQ(Title().find(" *"), std::string::npos);
    EXPECT_NE(Title().find("a.svt"), std::string::npos);
    EXPECT_EQ(Controller().RecentFiles().Entries().front(), a.string());

    ASSERT_TRUE(RunWithFile(cmd::kFileOpen, a));
    EXPECT_EQ(Doc().m_Property.fieldDraw.drawPlane, changed);
    const fs::path b = dir.path() / "b.svt";
    ASSERT_TRUE(RunWithFile(cmd::kFileSaveAs, b));
    EXPECT_EQ(Bytes(a), Bytes(b));
    EXPECT_FALSE(Bytes(a).empty());
    // No question was asked: every open found the case saved.
    EXPECT_TRUE(hook.Shown().empty());
  }
}

TEST_F(TransferCommandsTest, AFailedSaveKeepsTheFlagAndTheOldFile) {
  platform::testing_support::TempDir dir;
  const fs::path folder = dir.path() / "case";
  fs::create_directory(folder);
  const fs::path copy = folder / "slope-tsunami.svt";
  fs::copy_file(Sample("landslide/slope-tsunami.svt"), copy);
  ASSERT_TRUE(Controller().OpenDocumentFile(copy.string()));
  const std::vector<char> before = Bytes(copy);
  ChangeCase();
  ASSERT_TRUE(Doc().IsModified());
  {
    ReadOnlyFolder readOnly(folder);
    if (!readOnly.Ok()) GTEST_SKIP() << "no way to make a folder read-only here";
    platform::ScopedMessageBoxHook hook;
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kFileSave));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].text.rfind(LoadMessageText(1002, 0), 0), 0u);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_NE(Title().find(" *"), std::string::npos);
    // The older-format save fails the same way.
    ASSERT_TRUE(RunWithFile(cmd::kExportVer20, folder / "old.mvx"));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().m_nSaveFormat, 0);
  }
  EXPECT_EQ(Bytes(copy), before);
  EXPECT_FALSE(fs::exists(folder / "old.mvx"));
  // Nothing but the data file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  Doc().SetModified(false);
}

// The two hidden one-shot saves write the older layouts once; the next
// save is in the current layout again.
TEST_F(TransferCommandsTest, HiddenOneShotSavesWriteTheOlderLayoutsOnce) {
  platform::testing_support::TempDir dir;
  const fs::path copy = dir.path() / "slope-tsunami.svt";
  fs::copy_file(Sample("landslide/slope-tsunami.svt"), copy);
  ASSERT_TRUE(Controller().OpenDocumentFile(copy.string()));
  const auto version = [](const fs::path& p) {
    const std::vector<char> b = Bytes(p);
    std::int32_t v = 0;
    if (b.size() >= 4) std::memcpy(&v, b.data(), 4);
    return v;
  };
  const struct {
    int command;
    const char* name;
    std::int32_t version;
  } saves[] = {{cmd::kSaveFormatOnce1, "one.mvx", 20020127},
               {cmd::kSaveFormatOnce2, "two.mvx21", 20020153},
               {cmd::kFileSaveAs, "now.svt", 20020161}};
  for (const auto& s : saves) {
    ASSERT_TRUE(RunWithFile(s.command, dir.path() / s.name)) << s.name;
    EXPECT_EQ(version(dir.path() / s.name), s.version) << s.name;
    EXPECT_EQ(Doc().m_nSaveFormat, 0);
  }
}

TEST_F(TransferCommandsTest, ADropOfTwoFilesOpensTheFirst) {
  platform::testing_support::TempDir dir;
  const fs::path first = dir.path() / "FIRST.SVT";
  const fs::path second = dir.path() / "second.svt";
  fs::copy_file(Sample("landslide/slope-tsunami.svt"), first);
  fs::copy_file(Sample("fault-tsunami/basin.svt"), second);
  auto* target = dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget());
  ASSERT_NE(target, nullptr);
  wxArrayString names;
  names.Add(wxString::FromUTF8(first.string()));
  names.Add(wxString::FromUTF8(second.string()));
  platform::ScopedMessageBoxHook hook;
  ASSERT_TRUE(target->OnDropFiles(10, 10, names));
  Pump();
  EXPECT_EQ(Doc().m_strDataPath, first.string());
  EXPECT_EQ(Controller().AnalysisMode(), 1);
  EXPECT_TRUE(hook.Shown().empty());

  // A modified case is asked about first; Cancel keeps it.
  ChangeCase();
  hook.QueueAnswer(MsgResult::Cancel);
  std::reverse(names.begin(), names.end());
  ASSERT_TRUE(target->OnDropFiles(10, 10, names));
  Pump();
  EXPECT_EQ(Doc().m_strDataPath, first.string());
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  Doc().SetModified(false);
}

TEST_F(TransferCommandsTest, ARecentEntryWhoseFileIsGoneIsRefusedAndRemoved) {
  platform::testing_support::TempDir dir;
  const fs::path kept = dir.path() / "kept.svt";
  fs::copy_file(Sample("landslide/slope-tsunami.svt"), kept);
  const fs::path gone = dir.path() / "gone.svt";
  Controller().RecentFiles().Add(kept.string());
  Controller().RecentFiles().Add(gone.string());
  frame->RebuildMenus();
  ASSERT_EQ(Controller().RecentFiles().Entries().front(), gone.string());

  platform::ScopedMessageBoxHook hook;
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kFileMruFirst));
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1004, 0) + "\n\n" + gone.string());
  EXPECT_EQ(Controller().RecentFiles().Entries().front(), kept.string());
  EXPECT_TRUE(Doc().m_strDataPath.empty());
  // The remaining entry opens.
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kFileMruFirst));
  EXPECT_EQ(Doc().m_strDataPath, kept.string());
  EXPECT_EQ(hook.Shown().size(), 1u);
}

TEST_F(TransferCommandsTest, QuillaImportThroughTheLoadersDialog) {
  const fs::path fixture = fs::path(MORVANE_LOADER_TESTDATA) / "versions" / "v20040169.qdt";
  platform::ScopedMessageBoxHook hook;
  ASSERT_TRUE(RunWithFile(cmd::kImportQuilla, fixture));
  EXPECT_TRUE(hook.Shown().empty());
  EXPECT_EQ(Doc().m_Property.calcArea.nx, 3);
  EXPECT_EQ(Doc().m_Property.calcArea.ny, 4);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(Doc().GetField(0).GetNodeValue(i, j), 100.0 + 10 * i + j);
      EXPECT_DOUBLE_EQ(Doc().GetField(2).GetNodeValue(i, j), 50.0);
    }
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_NE(Title().find(" *"), std::string::npos);
  Doc().SetModified(false);
}

TEST_F(TransferCommandsTest, ExchangeFileRoundTripJpegAndTheOldFormatToggle) {
  platform::testing_support::TempDir dir;
  ASSERT_TRUE(Controller().OpenDocumentFile(Sample("landslide/slope-tsunami.svt").string()));
  const std::vector<double> ground = Doc().GetField(0).GetMeshValues();
  ASSERT_FALSE(ground.empty());
  ChangeCase();

  // Export: a file, and the case still marked as changed.
  const fs::path mvr = dir.path() / "case.mvr";
  ASSERT_TRUE(RunWithFile(cmd::kExportExchangeFile, mvr));
  EXPECT_TRUE(fs::exists(mvr));
  EXPECT_TRUE(Doc().IsModified());

  // Import: the save prompt first (No), then the case from the file, clean.
  {
    platform::ScopedMessageBoxHook hook({MsgResult::No});
    ASSERT_TRUE(RunWithFile(cmd::kImportExchangeFile, mvr));
    ASSERT_EQ(hook.Shown().size(), 1u);
    EXPECT_EQ(hook.Shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  }
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Doc().GetField(0).GetMeshValues(), ground);
  EXPECT_EQ(Doc().m_Property.meshValues[0], ground);

  // The view as JPEG.
  const fs::path jpeg = dir.path() / "view.jpg";
  ASSERT_TRUE(RunWithFile(cmd::kExportJpeg, jpeg));
  const std::vector<char> bytes = Bytes(jpeg);
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);

  // Ctrl+Shift+L toggles the selector with its two messages.
  platform::ScopedMessageBoxHook hook;
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kToggleOldFormat));
  EXPECT_EQ(Doc().m_nSaveFormat, 2);
  ASSERT_TRUE(Controller().ExecuteCommand(cmd::kToggleOldFormat));
  EXPECT_EQ(Doc().m_nSaveFormat, 0);
  ASSERT_EQ(hook.Shown().size(), 2u);
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1228, 0));
  EXPECT_EQ(hook.Shown()[1].text, LoadMessageText(1227, 0));
}

TEST_F(TransferCommandsTest, TextExportsOfOneItemAndOfAllItems) {
  platform::testing_support::TempDir dir;
  ASSERT_TRUE(Controller().OpenDocumentFile(Sample("landslide/slope.mvx21").string()));
  const CDataCalcArea area = Doc().m_Property.GetCalcArea();

  // One item (the ground's mesh) through the choice dialog.
  const fs::path one = dir.path() / "ground.txt";
  {
    OutputTextAnswer answer(1, one);
    ASSERT_TRUE(Controller().ExecuteCommand(cmd::kExportSelectedText));
    EXPECT_EQ(answer.Answered(), 1);
  }
  std::ifstream in(one, std::ios::binary);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    ++rows;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    EXPECT_EQ(line.front(), ' ');
    // "%7.1f," per node.
    EXPECT_EQ(static_cast<int>(std::count(line.begin(), line.end(), ',')), area.nx);
  }
  EXPECT_EQ(rows, area.ny);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // All items under the prefix of the chosen file.
  ASSERT_TRUE(RunWithFile(cmd::kExportAllText, dir.path() / "all.txt"));
  for (const char* suffix : {"_geocp.txt", "_geomesh.txt", "_slidemesh.txt", "_thickmesh.txt",
                             "_k.txt", "_gama.txt", "_manning.txt"})
    EXPECT_TRUE(fs::exists(dir.path() / (std::string("all") + suffix))) << suffix;
  EXPECT_EQ(Bytes(dir.path() / "all_geomesh.txt"), Bytes(one));
  EXPECT_FALSE(Doc().IsModified());
}

}  // namespace

// Every window with a typed field or an editable sheet, opened as the
// program opens it, with text typed into a field or a cell and not yet
// accepted, then closed each way: the close box (×), キャンセル, Esc and OK.
// ×, キャンセル and Esc close the window quietly; OK with text that is not
// a number keeps the window open with one warning; no box ever shows once
// its window has closed, and the program lives. A number typed and not yet
// accepted is applied by the window's own confirming button (OK, 閉じる,
// パラメータ確定), also after the focus went to キャンセル without closing
// the window: the window opened again shows it.
//
// A real message box runs an event loop of its own while it is up: the
// boxes here serve the waiting events and the idle time (where closed
// windows are destroyed) before they are answered, as a real one does.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "controls/wx/exp_edit.h"
#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/slip/wx/kirimori_dialog.h"
#include "dialogs/terrain/wx/mesh_set_dialog.h"
#include "platform/message_box.h"
#include "platform/wx/wx_platform.h"
#include "shell/command_ids.h"
#include "shell/wx/program_test_fixture.h"
#include "view/wx/orbeck_view.h"

namespace {

using wx_testing::PumpUntil;

// kCancelFocusThenOk: the focus goes to キャンセル (Tab, or a press dragged
// off it), the window stays open, and OK follows.
enum class Way { kCloseBox, kCancel, kEsc, kOk, kCancelFocusThenOk };
const char* Name(Way way) {
  switch (way) {
    case Way::kCloseBox: return "×";
    case Way::kCancel: return "キャンセル";
    case Way::kEsc: return "Esc";
    case Way::kOk: return "OK";
    case Way::kCancelFocusThenOk: return "キャンセル focused, then OK";
  }
  return "?";
}

// What OK does with "abc" typed and not yet accepted.
enum class Ok {
  // Refuses it with one warning and keeps the window open.
  kRefuses,
  // The window's OK (its "閉じる") does not take the typed text: it closes
  // quietly, the text dropped.
  kDoesNotTakeText,
};

enum class Sample { kLandslide, kFault, kLandslideTsunami };

// How a window is opened.
enum class Opener {
  kCommand,        // a menu command (`id`), modal or modeless
  kPage,           // a page of the mesh editor (`id`: the frame message)
  kEllipse,        // the ellipsoid section editor, as the view opens it
  kFillExcavate,   // 埋め戻し/はぎ取りの設定, as its command makes it
  kFacePanel,      // the mesh editor's polygon panel (its 多角形 switch)
  kLandslideMode,  // a command (`id`) in the landslide-only analysis mode
};

// Where the text is typed: a field, or a cell of a sheet (1-based), by
// control id (0: the first shown sheet of the window); or the window's
// n-th typed field (`control`: 1-based, in the order the window makes
// them, shown or not) where its fields share no id.
enum class Target { kField, kCell, kNthField };

struct WindowCase {
  const char* name;  // the test's name
  const char* what;
  Sample sample;
  Opener opener;
  int id;
  const char* title;
  Target target;
  int control;
  int col = 1, row = 1;
  Ok ok = Ok::kRefuses;
  // Radio buttons chosen and check boxes clicked first, as a person does to
  // enable the field or the button that opens the window (in the window
  // with that button when there is one).
  std::array<int, 2> choose{};
  int via = 0;  // the button of the window the opener opens that opens this one
  const char* uncheck = nullptr;  // a check box, by its label, cleared first
};

const WindowCase kWindows[] = {
    // The mesh editor's sheets: the ground page, the mass, the soil and
    // the Manning page that the tsunami conditions open.
    {"MeshGround", "mesh editor: ground", Sample::kLandslide, Opener::kPage, int(FrameMessage::FlowMeshEdit), "メッシュ編集",
     Target::kCell, 1489, 3, 3},
    {"MeshSoil", "mesh editor: soil", Sample::kLandslide, Opener::kPage, int(FrameMessage::FlowSoilParam),
     "メッシュ編集", Target::kCell, 1484, 3, 3},
    {"MeshManning", "mesh editor: Manning", Sample::kFault, Opener::kCommand, cmd::kManning, "メッシュ編集", Target::kCell, 1679, 3,
     3},
    {"MeshPolygonPanel", "mesh editor: polygon panel", Sample::kLandslide, Opener::kFacePanel, int(FrameMessage::FlowMeshEdit),
     "多角形領域", Target::kField, 1696, 1, 1, Ok::kDoesNotTakeText},
    {"EllipsoidPlan", "ellipsoid editor: plan", Sample::kLandslide, Opener::kEllipse, 0, "楕円すべり面作成用の断面設定",
     Target::kCell, 0, 1, 1},
    {"FillExcavate", "埋め戻し/はぎ取り", Sample::kLandslide, Opener::kFillExcavate, 0, "埋め戻し/はぎ取りの設定", Target::kCell, 0,
     3, 3},
    {"ControlPointCapacity", "control points: capacity", Sample::kLandslide, Opener::kCommand, cmd::kControlPointEdit, "Control Point 編集",
     Target::kField, 1720},
    {"ViewPointHistory", "view point: history", Sample::kLandslide, Opener::kCommand, cmd::kViewPoint, "地形の視点設定", Target::kCell,
     1470, 2, 1},
    {"ViewPointZoom", "view point: zoom", Sample::kLandslide, Opener::kCommand, cmd::kViewPoint, "地形の視点設定", Target::kField,
     1446, 1, 1},
    {"CalculationArea", "calculation area", Sample::kLandslide, Opener::kCommand, cmd::kAreaSetting, "計算領域およびデータ入力設定",
     Target::kField, 1252, 1, 1},
    {"OutputSettings", "output settings", Sample::kLandslide, Opener::kCommand, cmd::kOutputSettings, "計算出力設定", Target::kField,
     1551, 1, 1},
    {"LandslideConditions", "landslide conditions", Sample::kLandslide, Opener::kLandslideMode, cmd::kCalcConditions,
     "計算条件の設定 (地すべりシミュレーション)", Target::kField, 1226, 1, 1, Ok::kRefuses, 1652},
    {"TsunamiFaults", "tsunami conditions: faults", Sample::kFault, Opener::kCommand, cmd::kCalcConditions, "計算条件の設定",
     Target::kCell, 1518, 2, 1},
    {"TsunamiField", "tsunami conditions: field", Sample::kFault, Opener::kCommand, cmd::kCalcConditions, "計算条件の設定",
     Target::kField, 1620},
    {"TsunamiOutputSettings", "tsunami output settings", Sample::kFault, Opener::kCommand, cmd::kOutputSettings, "計算出力設定",
     Target::kField, 1677},
    {"PlaneRange", "plane range", Sample::kLandslide, Opener::kCommand, cmd::kPlaneRange, "水平面描画範囲の設定", Target::kCell,
     1618, 1, 1},
    {"NamedRegions", "named regions", Sample::kLandslide, Opener::kCommand, cmd::kPolygonAreaEdit, "領域編集", Target::kCell, 1618,
     1, 1},
    {"TopographyColours", "topography colours", Sample::kLandslide, Opener::kCommand, cmd::kTopographyColor, "地形表現の配色",
     Target::kCell, 1473, 1, 1},
    {"QuakeWaves", "quake waves", Sample::kLandslide, Opener::kCommand, cmd::kQuakeWave, "地震波形データの登録", Target::kCell, 1474,
     2, 1},
    {"FreeSection", "free section", Sample::kLandslide, Opener::kCommand, cmd::kFreeSectionOutput, "任意断面形状の出力",
     Target::kCell, 0, 1, 1},
    {"ControlPointsToMesh", "control points to mesh", Sample::kLandslide, Opener::kCommand, cmd::kConvertControlPointsDirect,
     "Control Point から Mesh Data を作成する", Target::kCell, 1466, 1, 1},
    {"ControlPointsToMeshDistance", "control points to mesh: reference distance", Sample::kLandslide, Opener::kCommand,
     cmd::kConvertControlPointsDirect, "Control Point から Mesh Data を作成する", Target::kField, 1464},
    {"BackgroundImage", "background image: PX/PY", Sample::kLandslide, Opener::kCommand, cmd::kReadBackgroundImage,
     "画像ファイルの指定", Target::kCell, 0, 1, 1},
    {"FieldDrawSpeed", "field drawing: Vcr", Sample::kLandslide, Opener::kCommand, cmd::kFieldDrawSetting,
     "地形表示における設定", Target::kNthField, 7},
    {"TopographyBalance", "topography colours: C1", Sample::kLandslide, Opener::kCommand, cmd::kTopographyColor,
     "地形表現の配色", Target::kNthField, 1},
    {"TopographyWave", "topography colours: wave", Sample::kLandslide, Opener::kCommand, cmd::kTopographyColor,
     "地形表現の配色", Target::kCell, 1471, 2, 1},
    {"SectionPosition", "section position", Sample::kLandslide, Opener::kCommand, cmd::kViewSection, "切断面の位置設定",
     Target::kField, 1150, 1, 1, Ok::kDoesNotTakeText},
    {"SectionLines", "section values: lines", Sample::kLandslide, Opener::kCommand, cmd::kViewSection,
     "切断面の座標情報", Target::kCell, 1471, 2, 1, Ok::kRefuses, {}, 1494},
    {"SectionWaveFactor", "section values: wave factor", Sample::kLandslide, Opener::kCommand, cmd::kViewSection,
     "切断面の座標情報", Target::kField, 1550, 1, 1, Ok::kRefuses, {}, 1494},
    {"TsunamiOutputFirstStep", "tsunami output settings: first step", Sample::kFault, Opener::kCommand,
     cmd::kOutputSettings, "計算出力設定", Target::kField, 1252},
    {"TsunamiCores", "tsunami conditions: cores", Sample::kFault, Opener::kCommand, cmd::kCalcConditions,
     "計算条件の設定", Target::kField, 1619},
    // The landslide conditions' tables: rain, opened under heavy rain, and
    // the surveyed pore pressure, with its time pitch.
    {"RainTable", "landslide conditions: rain", Sample::kLandslide, Opener::kLandslideMode, cmd::kCalcConditions,
     "雨量データの登録", Target::kCell, 1646, 2, 1, Ok::kRefuses, {1654}, 1332},
    {"PorePressureTable", "landslide conditions: pore pressure", Sample::kLandslide, Opener::kLandslideMode,
     cmd::kCalcConditions, "水圧データの登録", Target::kCell, 1504, 2, 1, Ok::kRefuses, {1654, 1510}, 1331},
    {"PorePressurePitch", "landslide conditions: pore pressure pitch", Sample::kLandslide, Opener::kLandslideMode,
     cmd::kCalcConditions, "水圧データの登録", Target::kField, 1638, 1, 1, Ok::kRefuses, {1654, 1510}, 1331},
    {"OtherSettings", "other settings: Ci", Sample::kLandslide, Opener::kCommand, cmd::kOtherSettings, "その他の設定",
     Target::kField, 1249},
    {"OtherSettingsAlpha", "other settings: alpha", Sample::kLandslide, Opener::kCommand, cmd::kOtherSettings,
     "その他の設定", Target::kField, 1207, 1, 1, Ok::kRefuses, {1197}},
    {"TimeStep", "time step: constant step", Sample::kLandslide, Opener::kCommand, cmd::kTimeStep,
     "タイムステップの設定", Target::kField, 1233},
    {"LandslideOutputStepLimit", "landslide output settings: step limit", Sample::kLandslide, Opener::kLandslideMode,
     cmd::kOutputSettings, "計算出力設定", Target::kField, 1250},
    {"LandslidePlacement", "landslide result: placement", Sample::kLandslideTsunami, Opener::kCommand,
     cmd::kLandslideResult, "地すべり計算結果設定", Target::kField, 1705},
    {"FieldDrawLevels", "field drawing: levels", Sample::kLandslide, Opener::kCommand, cmd::kFieldDrawSetting,
     "地形表示における設定", Target::kCell, 0, 1, 2},
    {"TopographyLight", "topography colours: light", Sample::kLandslide, Opener::kCommand, cmd::kTopographyColor,
     "地形表現の配色", Target::kCell, 1472, 1, 1, Ok::kRefuses, {}, 0, "自動設定"},
};

// One box as it was shown: whether the window under test was open then.
struct ShownBox {
  std::string text;
  bool windowOpen;
};

class PendingTextTest : public CProgramTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  std::string file;
  std::string StartFile() const override { return file; }
  void SetUp() override {}
  void TearDown() override {
    if (frame != nullptr) CProgramTest::TearDown();
  }

  void Open(Sample sample) {
    const char* source = std::getenv("MORVANE_SOURCE_DIR");
    const std::filesystem::path root = source != nullptr ? std::filesystem::path(source)
                                                         : std::filesystem::path(__FILE__).parent_path() / "../../..";
    const char* name = sample == Sample::kLandslide ? "landslide/slope.mvx21"
                       : sample == Sample::kFault   ? "fault-tsunami/basin.svt"
                                                    : "landslide/slope-tsunami.svt";
    file = (root / "samples" / name).string();
    CProgramTest::SetUp();
  }

  static wxWindow* FindWindow(const WindowCase& c) {
    for (wxWindow* w : wxTopLevelWindows)
      if (w->IsShown() && !w->IsBeingDeleted() && w->GetLabel().utf8_string() == c.title) return w;
    return nullptr;
  }

  // Whether a window of `c`'s title exists, shown or not.
  static bool Exists(const WindowCase& c) {
    for (wxWindow* w : wxTopLevelWindows)
      if (w->GetLabel().utf8_string() == c.title) return true;
    return false;
  }

  // The first control of type T inside `parent` (not in another top-level
  // window), in the order the controls were made, for which `wanted` holds.
  template <typename T, typename Wanted>
  static T* FindControl(wxWindow* parent, Wanted&& wanted) {
    for (wxWindow* child : parent->GetChildren()) {
      if (child->IsTopLevel()) continue;
      if (auto* control = dynamic_cast<T*>(child); control != nullptr && wanted(control)) return control;
      if (T* found = FindControl<T>(child, wanted)) return found;
    }
    return nullptr;
  }

  // The shown editable sheet `id` (0: the first) of `window`.
  static CSpreadSheet* FindSheet(wxWindow* window, int id) {
    return FindControl<CSpreadSheet>(window, [id](CSpreadSheet* sheet) {
      return sheet->IsShownOnScreen() && sheet->IsEditable() && (id == 0 || sheet->GetId() == id);
    });
  }

  // Opens the window of `c`; `inside` runs once it is shown (inside its
  // loop when it is modal), and the opener returns once it has closed
  // (modal) or at once (modeless).
  void OpenWindow(const WindowCase& c, std::function<void()> act) {
    // Run once: from the window's modal loop, or after a modeless opening.
    auto ran = std::make_shared<bool>(false);
    // The window whose button opened this one stays behind it, and is
    // cancelled once this one has gone.
    auto opener = std::make_shared<wxWeakRef<wxWindow>>();
    auto inside = [this, ran, act, opener, &c] {
      if (std::exchange(*ran, true)) return;
      act();
      // The opener is cancelled once this window is destroyed, not just
      // hidden: a modal one's loop has then returned, and the opener's loop
      // is the one running. A timer looks for that: a deferred call that
      // looks again queues the next look, and the loop serving that queue
      // would never return to end a modal window meanwhile.
      if (*opener) {
        m_cancelTimer = std::make_unique<wxTimer>();
        const wx_testing::WaitLimit limit(10);
        m_cancelTimer->Bind(wxEVT_TIMER, [this, &c, opener, limit](wxTimerEvent&) {
          if (Exists(c) && !limit.Reached()) return;
          m_cancelTimer->Stop();
          // What this window confirmed is kept by confirming its opener.
          if (m_confirmOpener && *opener) wx_testing::Press(opener->get(), wxID_OK);
          Cancel(opener->get());
        });
        m_cancelTimer->Start(5);
      }
    };
    const auto whenShown = [&c, inside] {
      wx_testing::WhenReady([&c] { return FindWindow(c) != nullptr; }, inside, wx_testing::WaitLimit(10));
    };
    if (c.via != 0)
      wx_testing::WhenReady([&c] { return FindOpener(c) != nullptr; },
                            [this, &c, opener, whenShown] {
                              wxWindow* w = FindOpener(c);
                              *opener = w;
                              Prepare(c, w);
                              wxWindow* button = w->FindWindow(c.via);
                              if (!button->IsEnabled()) {
                                ADD_FAILURE() << c.what << ": the button that opens it is disabled";
                                Cancel(w);
                                return;
                              }
                              PressFromTimer(button, whenShown);
                            },
                            wx_testing::WaitLimit(10));
    else
      whenShown();
    OpenBy(c);
    if (PumpUntil([&c, ran] { return *ran || FindWindow(c) != nullptr; }, wx_testing::WaitLimit(10))) inside();
  }

  // Presses `button` from a timer, `before` run first: a modal window that
  // it opens then runs its loop as one opened by a click does. Opened from
  // a deferred call, its loop would serve no other deferred call until it
  // closed.
  void PressFromTimer(wxWindow* button, std::function<void()> before) {
    m_pressTimer = std::make_unique<wxTimer>();
    m_pressTimer->Bind(wxEVT_TIMER, [target = wxWeakRef<wxWindow>(button), before](wxTimerEvent&) {
      before();
      if (target) wx_testing::Press(target.get());
    });
    m_pressTimer->StartOnce(1);
  }
  std::unique_ptr<wxTimer> m_pressTimer;
  std::unique_ptr<wxTimer> m_cancelTimer;
  // The window that opened the one under test is confirmed, not cancelled.
  bool m_confirmOpener = false;

  // The shown window with the button `c.via`.
  static wxWindow* FindOpener(const WindowCase& c) {
    for (wxWindow* w : wxTopLevelWindows) {
      if (!w->IsShown() || w->IsBeingDeleted() || wxDynamicCast(w, wxDialog) == nullptr) continue;
      if (auto* button = dynamic_cast<wxButton*>(w->FindWindow(c.via)); button != nullptr && button->IsShown())
        return w;
    }
    return nullptr;
  }

  static void Cancel(wxWindow* window) {
    if (auto* dialog = wxDynamicCast(window, wxDialog); dialog != nullptr && dialog->IsModal())
      dialog->EndModal(wxID_CANCEL);
  }

  // The `n`-th text field of `window` (1-based), in the order made.
  static wxTextCtrl* NthField(wxWindow* window, int n) {
    return FindControl<wxTextCtrl>(window, [&n](wxTextCtrl*) { return --n == 0; });
  }

  void OpenBy(const WindowCase& c) {
    switch (c.opener) {
      case Opener::kCommand:
        ASSERT_TRUE(Controller().IsCommandEnabled(c.id)) << c.what;
        Controller().ExecuteCommand(c.id);
        break;
      case Opener::kLandslideMode:
        Doc().m_Property.calcCondition.analysisMode = 0;
        frame->RebuildMenus();
        ASSERT_TRUE(Controller().IsCommandEnabled(c.id)) << c.what;
        Controller().ExecuteCommand(c.id);
        Doc().m_Property.calcCondition.analysisMode = 1;
        frame->RebuildMenus();
        break;
      case Opener::kPage:
        Controller().SendFrameMessage(static_cast<FrameMessage>(c.id), 0);
        break;
      case Opener::kFacePanel:
        Controller().SendFrameMessage(static_cast<FrameMessage>(c.id), 0);
        ASSERT_TRUE(PumpUntil(
            [] {
              auto* editor = program_test::FindTopLevel<CDialogMeshSetBase>();
              return editor != nullptr && (editor->m_polyOff->IsShown() || editor->m_polyOn->IsShown());
            },
            wx_testing::WaitLimit(10)))
            << c.what << ": the polygon switch is not shown";
        // The panel's close box hides it with polygon editing still on:
        // switched off first, then on again.
        if (auto* editor = program_test::FindTopLevel<CDialogMeshSetBase>(); editor->m_polyOn->IsShown()) {
          wx_testing::Press(editor->m_polyOn);
          Pump();
        }
        wx_testing::Press(program_test::FindTopLevel<CDialogMeshSetBase>()->m_polyOff);
        Pump();
        break;
      case Opener::kEllipse:
        frame->View().OpenEllipseSectionDialog();
        break;
      case Opener::kFillExcavate: {
        // As its command makes it: on the stack of the function that runs it.
        CDialogKirimori dialog(frame, Doc(), Doc().m_Property.cutAndFill);
        dialog.ShowModal();
        break;
      }
    }
  }

  // Types "text" into the target of `c` in `window`, without accepting it.
  bool Type(const WindowCase& c, wxWindow* window, const char* text) {
    if (c.target == Target::kCell) {
      CSpreadSheet* sheet = FindSheet(window, c.control);
      if (sheet == nullptr) return false;
      TypeIntoCellPending(*sheet, c.col, c.row, text);
      return sheet->IsCellEditControlEnabled();
    }
    wxTextCtrl* field = c.target == Target::kNthField ? NthField(window, c.control)
                                                      : dynamic_cast<wxTextCtrl*>(window->FindWindow(c.control));
    // Only a field a person can type into.
    if (field == nullptr || !field->IsShownOnScreen() || !field->IsEnabled() || !field->IsEditable())
      return false;
    field->SetFocus();
    Pump();
    field->SetValue(wxString::FromUTF8(text));
    return true;
  }

  // Chooses the radio buttons and clicks the check boxes of `c.choose`,
  // and clears the check box `c.uncheck`, in `window`, as clicks do.
  static void Prepare(const WindowCase& c, wxWindow* window) {
    for (int id : c.choose)
      if (id != 0) Click(window->FindWindow(id), true);
    if (c.uncheck != nullptr) Click(FindCheck(window, c.uncheck), false);
  }

  // Sets a radio button or a check box to `on` and sends what a click sends.
  static void Click(wxWindow* control, bool on) {
    ASSERT_NE(control, nullptr);
    wxCommandEvent clicked(wxEVT_RADIOBUTTON, control->GetId());
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
      radio->SetValue(on);
    } else {
      auto* check = dynamic_cast<wxCheckBox*>(control);
      ASSERT_NE(check, nullptr) << control->GetId();
      check->SetValue(on);
      clicked.SetEventType(wxEVT_CHECKBOX);
    }
    clicked.SetEventObject(control);
    clicked.SetInt(on ? 1 : 0);
    control->GetEventHandler()->ProcessEvent(clicked);
    Pump();
  }

  static wxCheckBox* FindCheck(wxWindow* window, const char* label) {
    return FindControl<wxCheckBox>(window, [label](wxCheckBox* check) { return check->GetLabel().utf8_string() == label; });
  }

  // Closes `window` the way `way`, as a person does.
  void Close(wxWindow* window, Way way) {
    switch (way) {
      case Way::kCloseBox:
        window->Close();
        break;
      case Way::kCancel:
        if (wxWindow* cancel = window->FindWindow(wxID_CANCEL)) {
          // A click gives the button the focus before it is pressed.
          cancel->SetFocus();
          Pump();
          if (platform::IsWindowOpen(cancel)) wx_testing::Press(cancel);
        }
        break;
      case Way::kEsc: {
        // The first Esc in a cell's editor ends that edit; the next one
        // closes the window.
        const wxWeakRef<wxWindow> target(window);
        for (int k = 0; k < 2 && target && platform::IsWindowOpen(target.get()); ++k) {
          program_test::PressKey(WXK_ESCAPE);
          Pump();
        }
        break;
      }
      case Way::kOk:
        // Pressed as the keyboard presses it, or as a click handled before
        // the field it left is checked: the focus stays in the field.
        wx_testing::Press(window, wxID_OK);
        break;
      case Way::kCancelFocusThenOk:
        if (wxWindow* cancel = window->FindWindow(wxID_CANCEL); cancel != nullptr && cancel->IsShown()) {
          cancel->SetFocus();
          Pump();
        }
        if (platform::IsWindowOpen(window)) wx_testing::Press(window, wxID_OK);
        break;
    }
  }

  // Serves what a closed window leaves behind: waiting events, deferred
  // calls, the grid's own deferred saving, and its destruction at idle.
  static void Settle() {
    for (int k = 0; k < 3; ++k) {
      Pump();
      wxTheApp->ProcessPendingEvents();
      wxTheApp->ProcessIdle();
    }
  }

  // `text`: typed and not yet accepted; "abc" is not a number, "150" is.
  void RunCase(const WindowCase& c, Way way, const char* text) {
    const bool number = std::string(text) != "abc";
    const std::string name = std::string(c.what) + " / \"" + text + "\" / " + Name(way);
    SCOPED_TRACE(name);
    std::vector<ShownBox> boxes;
    wxWeakRef<wxWindow> window;
    platform::ScopedMessageBoxHook hook;
    hook.WhileShown([&](const platform::MessageBoxRequest& r) {
      boxes.push_back({r.text, window && platform::IsWindowOpen(window.get())});
      // What a real box's loop serves while the box is up.
      wxTheApp->ProcessPendingEvents();
      wxTheApp->ProcessIdle();
    });
    bool typed = false, acted = false, stayedOpen = false;
    std::size_t boxesAfterOk = 0;
    const bool okRefuses = c.ok == Ok::kRefuses;
    bool noCancel = false;
    OpenWindow(c, [&] {
      window = FindWindow(c);
      Pump();
      if (way == Way::kCancel && !HasShown(window.get(), wxID_CANCEL)) {
        noCancel = true;
        if (auto* dialog = wxDynamicCast(window.get(), wxDialog); dialog != nullptr && dialog->IsModal())
          dialog->EndModal(wxID_CANCEL);
        acted = true;
        return;
      }
      if (c.via == 0) Prepare(c, window.get());
      typed = Type(c, window.get(), text);
      const std::size_t before = boxes.size();
      Close(window.get(), way);
      Settle();
      stayedOpen = window && platform::IsWindowOpen(window.get());
      boxesAfterOk = boxes.size() - before;
      // A window left open (OK refused) is closed without the text.
      if (stayedOpen) {
        if (auto* dialog = wxDynamicCast(window.get(), wxDialog); dialog != nullptr && dialog->IsModal())
          dialog->EndModal(wxID_CANCEL);
        else
          frame->View().CloseAllDialogs();
      }
      acted = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return acted; })) << name << ": the window never opened";
    Settle();
    frame->View().CloseAllDialogs();
    Settle();
    if (noCancel) return;
    EXPECT_TRUE(typed) << name << ": nothing to type into";
    for (const ShownBox& b : boxes)
      EXPECT_TRUE(b.windowOpen) << name << ": \"" << b.text << "\" shown after its window had closed";
    const bool confirms = way == Way::kOk || way == Way::kCancelFocusThenOk;
    if (!confirms || c.ok == Ok::kDoesNotTakeText || number) {
      EXPECT_FALSE(stayedOpen) << name << ": the window stayed open";
      EXPECT_TRUE(boxes.empty()) << name << ": " << boxes.size() << " boxes, the first \""
                                 << (boxes.empty() ? "" : boxes[0].text) << "\"";
    } else if (okRefuses) {
      EXPECT_TRUE(stayedOpen) << name << ": OK took text that is not a number";
      EXPECT_EQ(boxesAfterOk, 1u) << name;
    }
  }

  // The text of `c`'s target in the window opened again, which is then
  // closed by its close box.
  std::string ReadBack(const WindowCase& c) {
    std::string text = "(nothing to read)";
    bool done = false;
    OpenWindow(c, [&] {
      wxWindow* window = FindWindow(c);
      Pump();
      if (c.via == 0) Prepare(c, window);
      if (c.target == Target::kCell) {
        if (CSpreadSheet* sheet = FindSheet(window, c.control)) text = sheet->GetText(c.col, c.row);
      } else if (wxTextCtrl* field = c.target == Target::kNthField
                                         ? NthField(window, c.control)
                                         : dynamic_cast<wxTextCtrl*>(window->FindWindow(c.control))) {
        text = field->GetValue().utf8_string();
      }
      if (auto* dialog = wxDynamicCast(window, wxDialog); dialog != nullptr && dialog->IsModal())
        dialog->EndModal(wxID_CANCEL);
      else
        frame->View().CloseAllDialogs();
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done; })) << c.what << ": the window never opened again";
    Settle();
    frame->View().CloseAllDialogs();
    Settle();
    return text;
  }

  // Confirms `value` typed and not yet accepted the way `way`, and checks
  // that the window opened again shows it (as a number: a window may show
  // it in its own form, "150.0" say).
  void ConfirmAndReadBack(const WindowCase& c, Way way, const char* value) {
    m_confirmOpener = true;
    RunCase(c, way, value);
    const std::string shown = ReadBack(c);
    m_confirmOpener = false;
    char* end = nullptr;
    const double read = std::strtod(shown.c_str(), &end);
    EXPECT_TRUE(end != shown.c_str() && read == std::strtod(value, nullptr))
        << c.what << " / " << Name(way) << ": \"" << value << "\" confirmed, \"" << shown << "\" shown again";
  }

  static bool HasShown(wxWindow* window, int id) {
    wxWindow* button = window->FindWindow(id);
    return button != nullptr && button->IsShown();
  }
};

// Whether OK stores `c`'s one value typed and nothing more is asked. The
// other windows' OK needs more: a point of the plane range, the named
// regions and the free section is a whole row (x and y); a saved view
// point is stored by its own button (保存), not by 閉じる; the quake, rain
// and pore-pressure tables refuse a lone cell; the ellipsoid plan, 埋め戻し
// and the control-point conversion ask a question or need a file first;
// the landslide placement writes files beside the case.
bool ConfirmsOneValue(const WindowCase& c) {
  static const std::set<std::string> needMore{
      "EllipsoidPlan", "FillExcavate", "ViewPointHistory", "PlaneRange", "NamedRegions", "QuakeWaves", "FreeSection",
      "ControlPointsToMesh", "ControlPointsToMeshDistance", "RainTable", "PorePressureTable", "LandslidePlacement"};
  return c.ok == Ok::kRefuses && needMore.count(c.name) == 0;
}

// Two numbers within the range of `c`'s target: where 150 is out of range
// (the light amounts are per cents, line widths 1 to 100), 50 and 60; the
// colour balance is a ratio.
const char* ConfirmedValue(const WindowCase& c) {
  const std::string name = c.name;
  if (name == "FieldDrawSpeed" || name == "TopographyColours" || name == "SectionLines") return "50";
  if (name == "TopographyBalance") return "0.5";
  return "150";
}
const char* SecondValue(const WindowCase& c) {
  const std::string name = c.name;
  if (name == "TopographyColours" || name == "SectionLines") return "60";
  return "120";
}

TEST_P(PendingTextTest, ClosesEachWayWithoutABoxAfterIt) {
  const WindowCase& c = GetParam();
  Open(c.sample);
  for (Way way : {Way::kCloseBox, Way::kCancel, Way::kEsc, Way::kOk}) RunCase(c, way, "abc");
  // A number typed and not yet accepted is dropped as quietly.
  for (Way way : {Way::kCloseBox, Way::kCancel, Way::kEsc}) RunCase(c, way, "150");
  if (!ConfirmsOneValue(c)) return;
  // The window's own confirming button applies it, and in a sheet also
  // after the focus went to キャンセル and the window stayed open.
  ConfirmAndReadBack(c, Way::kOk, ConfirmedValue(c));
  if (c.target == Target::kCell) ConfirmAndReadBack(c, Way::kCancelFocusThenOk, SecondValue(c));
}

INSTANTIATE_TEST_SUITE_P(Windows, PendingTextTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace

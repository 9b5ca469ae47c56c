// Every dialog and pane of the program, opened once at the program's
// default size on the bundled samples: each shown control lies inside its
// parent's client area and overlaps no sibling, and each label, button,
// check box, group heading and sheet heading has room for its whole text.
// Modal dialogs are checked inside their own loop and cancelled; modeless
// ones are checked once open and closed with the view's dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include "controls/wx/exp_button.h"
#include "controls/wx/exp_static.h"
#include "controls/wx/spread_sheet.h"
#include "dialogs/slip/wx/ellipse_section_dialog.h"
#include "dialogs/slip/wx/kirimori_dialog.h"
#include "dialogs/terrain/wx/mesh_area_dialogs.h"
#include "dialogs/terrain/wx/mesh_set_dialog.h"
#include "dialogs/terrain/wx/slide_make_dialog.h"
#include "dialogs/conditions/wx/small_dialogs_dlg.h"
#include "dialogs/conditions/wx/table_dialogs_dlg.h"
#include "dialogs/display/wx/title_screen.h"
#include "dialogs/display/wx/trigger_graph_window.h"
#include "controls/wx/control_helpers.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/wx/program_test_fixture.h"
#include "view/wx/orbeck_view.h"

namespace {


std::string Name(wxWindow* w) {
  std::ostringstream s;
  s << wxString(w->GetClassInfo()->GetClassName()).utf8_string();
  const std::string label = w->GetLabel().utf8_string();
  if (!label.empty()) s << " \"" << label << "\"";
  s << " #" << w->GetId();
  return s.str();
}

std::string Title(wxWindow* w) {
  wxWindow* top = wxGetTopLevelParent(w);
  return top != nullptr ? top->GetLabel().utf8_string() : std::string("?");
}

// The size of a text in a window's font, line by line.
wxSize TextSize(wxWindow* w, const wxString& text, const wxFont& font) {
  wxClientDC dc(w);
  dc.SetFont(font.IsOk() ? font : w->GetFont());
  wxCoord width = 0, height = 0;
  dc.GetMultiLineTextExtent(text, &width, &height);
  return {width, height};
}

// A line's extent includes the leading below its glyphs: a control that is
// that much lower still shows the whole text.
constexpr int kLeading = 3;

// What a sheet must show whole. Every small fixed table (up to 12 rows
// and 6 columns) shows all of its cells unless listed below.
enum class SheetShows {
  kAllCells,
  // All rows, and only whole columns: the sheet grows sideways and
  // scrolls a whole column at a time.
  kAllRowsWholeColumns,
};

// The windows whose sheets show less than all of their cells, by caption
// and sheet id.
struct SheetExpectation {
  const char* window;
  int sheet;
  SheetShows shows;
};
const SheetExpectation kSheetExpectations[] = {
    // The fault sheet of the tsunami conditions holds up to 40 faults.
    {"計算条件の設定", 1518, SheetShows::kAllRowsWholeColumns},
};

SheetShows ExpectedOf(wxGrid* grid) {
  const wxWindow* top = wxGetTopLevelParent(grid);
  const std::string title = top != nullptr ? top->GetLabel().utf8_string() : std::string();
  for (const SheetExpectation& e : kSheetExpectations)
    if (title == e.window && grid->GetId() == e.sheet) return e.shows;
  return SheetShows::kAllCells;
}

class LayoutChecker {
 public:
  std::vector<std::string> findings;

  // `screen`: the area the window must fit in (the display unless given).
  void CheckTopLevel(wxWindow* top, wxRect screen = wxRect()) {
    if (!m_checked.insert(top).second) return;
    if (screen.IsEmpty()) screen = wxDisplay(static_cast<unsigned>(0)).GetGeometry();
    const wxRect r = top->GetScreenRect();
    if (r.width > screen.width || r.height > screen.height || !screen.Contains(r.GetTopLeft()))
      Report(top, "window does not fit on the screen");
    if (auto* frame = wxDynamicCast(top, wxFrame); frame != nullptr && frame->GetStatusBar() != nullptr)
      CheckStatusBar(frame->GetStatusBar());
    CheckContainer(top);
  }

 private:
  void Report(wxWindow* w, const std::string& what) {
    findings.push_back("[" + Title(w) + "] " + Name(w) + ": " + what);
  }

  static bool Recurse(wxWindow* w) {
    if (wxDynamicCast(w, wxHtmlWindow) != nullptr || wxDynamicCast(w, wxGrid) != nullptr) return false;
    return wxDynamicCast(w, wxPanel) != nullptr || wxDynamicCast(w, wxNotebook) != nullptr ||
           wxDynamicCast(w, wxStaticBox) != nullptr || wxDynamicCast(w, wxSplitterWindow) != nullptr ||
           w->IsTopLevel();
  }

  void CheckContainer(wxWindow* parent) {
    const bool scrolled = dynamic_cast<wxScrollHelperBase*>(parent) != nullptr;
    const wxSize client = parent->GetClientSize();
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren()) {
      if (child->IsTopLevel() || !child->IsShown()) continue;
      // A frame's bars lie beside its client area.
      if (wxDynamicCast(child, wxStatusBar) != nullptr || wxDynamicCast(child, wxToolBar) != nullptr) continue;
      shown.push_back(child);
      const wxRect r = child->GetRect();
      if (!scrolled && wxDynamicCast(parent, wxNotebook) == nullptr &&
          (r.x < 0 || r.y < 0 || r.GetRight() >= client.x || r.GetBottom() >= client.y)) {
        std::ostringstream s;
        s << "outside its parent's client area (" << r.x << "," << r.y << " " << r.width << "x" << r.height
          << " in " << client.x << "x" << client.y << ")";
        Report(child, s.str());
      }
      CheckText(child);
      if (Recurse(child)) CheckContainer(child);
    }
    // Siblings do not cover one another (a group box surrounds its members).
    for (std::size_t a = 0; a < shown.size(); ++a)
      for (std::size_t b = a + 1; b < shown.size(); ++b) {
        if (wxDynamicCast(shown[a], wxStaticBox) != nullptr || wxDynamicCast(shown[b], wxStaticBox) != nullptr)
          continue;
        if (wxDynamicCast(parent, wxNotebook) != nullptr) continue;
        const wxRect overlap = shown[a]->GetRect().Intersect(shown[b]->GetRect());
        if (overlap.width > 1 && overlap.height > 1) Report(shown[a], "overlaps " + Name(shown[b]));
      }
  }

  void CheckText(wxWindow* w) {
    const wxSize size = w->GetSize();
    if (auto* t = wxDynamicCast(w, wxStaticText)) {
      const wxString text = t->GetLabelText();
      if (text.empty()) return;
      const wxSize need = TextSize(w, text, w->GetFont());
      if (need.x > size.x || need.y > size.y + kLeading) Report(w, Shortfall(need, size));
    } else if (auto* b = wxDynamicCast(w, wxButton)) {
      const wxString text = b->GetLabelText();
      if (text.empty()) return;
      const wxSize need = TextSize(w, text, w->GetFont()) + wxSize(6, 0);
      if (need.x > size.x || need.y > size.y + kLeading) Report(w, Shortfall(need, size));
    } else if (wxDynamicCast(w, wxCheckBox) != nullptr || wxDynamicCast(w, wxRadioButton) != nullptr) {
      const wxSize best = w->GetBestSize();
      const wxSize text = TextSize(w, wxControl::RemoveMnemonics(w->GetLabel()), w->GetFont());
      if (best.x > size.x || text.y > size.y + kLeading) Report(w, Shortfall({best.x, text.y}, size));
    } else if (auto* box = wxDynamicCast(w, wxStaticBox)) {
      const wxString text = box->GetLabelText();
      if (text.empty()) return;
      const wxSize need = TextSize(w, text, w->GetFont()) + wxSize(12, 0);
      if (need.x > size.x) Report(w, Shortfall(need, size));
    } else if (wxDynamicCast(w, wxChoice) != nullptr) {
      // A choice shows its longest entry whole.
      const wxSize best = w->GetBestSize();
      if (best.x > size.x) Report(w, Shortfall(best, size));
    } else if (auto* grid = wxDynamicCast(w, wxGrid)) {
      CheckGrid(grid);
    }
  }

  // Each pane shows its text whole (the bar keeps 2 pixels free on either
  // side of it); the size grip takes a square of the bar's height from the
  // last pane.
  void CheckStatusBar(wxStatusBar* bar) {
    const int panes = bar->GetFieldsCount();
    const int margin = 4;
    for (int i = 0; i < panes; ++i) {
      const wxString text = bar->GetStatusText(i);
      wxRect field;
      if (text.empty() || !bar->GetFieldRect(i, field)) continue;
      int room = field.width - margin;
      if (i == panes - 1 && bar->HasFlag(wxSTB_SIZEGRIP)) room -= bar->GetClientSize().y;
      const wxSize need = TextSize(bar, text, bar->GetFont());
      if (need.x > room)
        Report(bar, "pane " + std::to_string(i) + " \"" + text.utf8_string() + "\": " +
                        Shortfall(need, {room, field.height}));
    }
  }

  static std::string Shortfall(wxSize need, wxSize have) {
    std::ostringstream s;
    s << "text needs " << need.x << "x" << need.y << ", has " << have.x << "x" << have.y;
    return s.str();
  }

  void CheckGrid(wxGrid* grid) {
    const wxFont font = grid->GetLabelFont();
    const int cols = grid->GetNumberCols(), rows = grid->GetNumberRows();
    const int colLabel = grid->GetColLabelSize(), rowLabel = grid->GetRowLabelSize();
    const int margin = 4;
    if (colLabel > 0) {
      for (int c = 0; c < std::min(cols, 60); ++c) {
        const wxString text = grid->GetColLabelValue(c);
        if (text.empty()) continue;
        if (c < 26 && text == wxString(static_cast<char>('A' + c)))
          Report(grid, "column " + std::to_string(c + 1) + " is headed with a spreadsheet letter");
        // The sheets draw a first heading row of several across its group
        // of columns.
        wxString own = text;
        auto* sheet = dynamic_cast<CSpreadSheet*>(grid);
        if (sheet != nullptr && sheet->Model().GetHeaderRows() > 1) {
          const wxString group = text.BeforeFirst('\n');
          own = wxString('\n') + text.AfterFirst('\n');
          const auto [first, last] = sheet->HeadingGroup(c + 1);
          if (first == c + 1) {
            int width = 0;
            for (int k = first; k <= last; ++k) width += grid->GetColSize(k - 1);
            const wxSize need = TextSize(grid, group, font);
            if (need.x + margin > width)
              Report(grid, "group heading \"" + group.utf8_string() + "\": " +
                               Shortfall(need + wxSize(margin, 0), {width, colLabel}));
          }
        }
        const wxSize need = TextSize(grid, own, font);
        if (need.x + margin > grid->GetColSize(c) || need.y > colLabel + kLeading)
          Report(grid, "column heading \"" + text.utf8_string() + "\": " +
                           Shortfall(need + wxSize(margin, 0), {grid->GetColSize(c), colLabel}));
      }
    }
    if (rowLabel > 0) {
      for (int r = 0; r < std::min(rows, 60); ++r) {
        const wxString text = grid->GetRowLabelValue(r);
        if (text.empty()) continue;
        const wxSize need = TextSize(grid, text, font);
        if (need.x + margin > rowLabel || need.y > grid->GetRowSize(r) + kLeading)
          Report(grid, "row heading \"" + text.utf8_string() + "\": " +
                           Shortfall(need + wxSize(margin, 0), {rowLabel, grid->GetRowSize(r)}));
      }
      const wxString corner = grid->GetCornerLabelValue();
      if (!corner.empty() && colLabel > 0) {
        const wxSize need = TextSize(grid, corner, font);
        if (need.x + margin > rowLabel || need.y > colLabel + kLeading)
          Report(grid, "corner text \"" + corner.utf8_string() + "\": " +
                           Shortfall(need + wxSize(margin, 0), {rowLabel, colLabel}));
      }
    }
    // A small fixed table shows all of its rows and columns; a table that
    // scrolls sideways all of its rows and no part of a column.
    if (rows > 0 && cols > 0 && rows <= 12 && cols <= 6) {
      int width = rowLabel, height = colLabel;
      for (int c = 0; c < cols; ++c) width += grid->GetColSize(c);
      for (int r = 0; r < rows; ++r) height += grid->GetRowSize(r);
      const wxSize client = grid->GetClientSize();
      const SheetShows shows = ExpectedOf(grid);
      if (shows == SheetShows::kAllCells && (width > client.x || height > client.y)) {
        std::ostringstream s;
        s << "a table of " << cols << "x" << rows << " cells needs " << width << "x" << height << ", shows "
          << client.x << "x" << client.y;
        Report(grid, s.str());
      }
      if (shows == SheetShows::kAllRowsWholeColumns) {
        if (height > client.y) {
          std::ostringstream s;
          s << "its " << rows << " rows need " << height << " pixels, it shows " << client.y;
          Report(grid, s.str());
        }
        // The columns in view from the first: the next one starts at the
        // right edge, or there is none.
        int right = rowLabel, c = 0;
        while (c < cols && right + grid->GetColSize(c) <= client.x) right += grid->GetColSize(c++);
        if (c < cols && client.x - right > 1) {
          std::ostringstream s;
          s << "column " << c + 1 << " shows only " << client.x - right << " of its " << grid->GetColSize(c)
            << " pixels";
          Report(grid, s.str());
        }
      }
    }
  }

  std::set<wxWindow*> m_checked;
};

// The graphs of the trigger-graph window as painted: their filled areas
// and their texts, measured in the graph font.
class GraphRecorder : public trigger_graph::ICanvas {
 public:
  explicit GraphRecorder(wxWindow* w) : m_dc(w) {
    m_dc.SetFont(wxFont(wxFontInfo(9).FaceName(InstalledFaceName("MS Mincho"))));
    const wxSize zero = m_dc.GetTextExtent("0");
    m_cw = zero.x;
    m_ch = zero.y;
  }
  int CharWidth() const override { return m_cw; }
  int CharHeight() const override { return m_ch; }
  void FillRect(const trigger_graph::Rect& r, trigger_graph::Fill) override {
    areas.emplace_back(r.left, r.top, r.Width(), r.Height());
  }
  void SetClip(const trigger_graph::Rect&) override {}
  void ClearClip() override {}
  void Line(int, int, int, int, trigger_graph::Pen) override {}
  void Polyline(const std::vector<std::array<int, 2>>&) override {}
  void Bar(const trigger_graph::Rect&) override {}
  void Marker(int, int) override {}
  void Text(int x, int y, const std::string& text, trigger_graph::Fill) override {
    texts.push_back({text, wxRect(wxPoint(x, y), m_dc.GetTextExtent(wxString::FromUTF8(text)))});
  }

  std::vector<wxRect> areas;
  std::vector<std::pair<std::string, wxRect>> texts;

 private:
  wxClientDC m_dc;
  int m_cw = 0, m_ch = 0;
};

// No label, caption or button of the window lies over a graph, and every
// text of a graph lies inside its graph's area.
std::vector<std::string> CheckTriggerGraph(CDialogMonitorOccur* dialog) {
  std::vector<std::string> found;
  GraphRecorder graphs(dialog);
  dialog->Model().Paint(graphs);
  for (wxWindow* c : dialog->GetChildren()) {
    if (!c->IsShown()) continue;
    wxRect r = c->GetRect();
    if (auto* box = wxDynamicCast(c, wxStaticBox)) {
      int top = 0, other = 0;
      box->GetBordersForSizer(&top, &other);
      r.height = top;  // its caption
    }
    for (const wxRect& area : graphs.areas)
      if (r.Intersects(area)) found.push_back(Name(c) + " lies over a graph");
  }
  for (const auto& [text, box] : graphs.texts) {
    bool inside = false;
    for (const wxRect& area : graphs.areas) inside = inside || area.Contains(box);
    if (!inside) {
      std::ostringstream s;
      s << "graph text \"" << text << "\" at " << box.x << "," << box.y << " " << box.width << "x" << box.height
        << " leaves its graph";
      found.push_back(s.str());
    }
  }
  if (graphs.areas.empty()) found.push_back("no graph painted");
  return found;
}

class EveryDialogTest : public CProgramTest {
 protected:
  std::string file;
  std::string StartFile() const override { return file; }

  static std::string Sample(const char* relative) {
    const char* source = std::getenv("MORVANE_SOURCE_DIR");
    const std::filesystem::path root = source != nullptr ? std::filesystem::path(source)
                                                         : std::filesystem::path(__FILE__).parent_path() / "../../..";
    return (root / "samples" / relative).string();
  }

  void Open(const char* relative) {
    file = Sample(relative);
    CProgramTest::SetUp();
  }
  void SetUp() override {}

  // Every shown window but the main frame.
  void CheckShownWindows(const std::string& context, const wxRect& screen = wxRect()) {
    for (wxWindow* w : wxTopLevelWindows)
      if (w != frame && w->IsShown() && !w->IsBeingDeleted()) Check(w, context, screen);
  }
  void Check(wxWindow* w, const std::string& context, const wxRect& screen = wxRect()) {
    std::string title = w->GetLabel().utf8_string();
    std::replace(title.begin(), title.end(), '/', '_');
    wx_testing::Shot(w, ("layout_" + std::to_string(++m_shots) + "_" + context + "_" + title).c_str());
    LayoutChecker checker;
    checker.CheckTopLevel(w, screen);
    for (const std::string& f : checker.findings) findings.push_back(context + " " + f);
    opened.insert(w->GetLabel().utf8_string());
  }

  // Runs a command; each modal dialog it shows (nested ones too) is checked
  // inside its loop and cancelled, modeless ones after it returns. Each
  // must fit `screen` (the display unless given).
  void RunCommand(int id, const std::string& context, const wxRect& screen = wxRect()) {
    if (!Controller().IsCommandEnabled(id)) {
      skipped.push_back(context + " command " + std::to_string(id));
      return;
    }
    platform::ScopedMessageBoxHook hook;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = wxDynamicCast(w, wxDialog); d != nullptr && d->IsModal() && d->IsShown()) {
          watch.Stop();
          Pump();
          Check(d, context, screen);
          d->EndModal(wxID_CANCEL);
          watch.Start(20);
          break;
        }
    });
    watch.Start(20);
    Controller().ExecuteCommand(id);
    watch.Stop();
    Pump();
    CheckShownWindows(context, screen);
    frame->View().CloseAllDialogs();
    Pump();
  }

  void RunAll(const std::string& sample) {
    const int commands[] = {
        cmd::kAnalysisMethod,   cmd::kConvertControlPointsDirect, cmd::kAreaSetting,   cmd::kControlPointEdit,
        cmd::kPlaneRange,       cmd::kUnstableMassSetting,        cmd::kPolygonAreaEdit, cmd::kFieldDrawSetting,
        cmd::kTopographyColor,  cmd::kViewPoint,                  cmd::kViewSection,     cmd::kFreeSectionOutput,
        cmd::kMonitorValues,    cmd::kTriggerGraph,               cmd::kSoilParameters,  cmd::kCalcConditions,
        cmd::kQuakeWave,        cmd::kOtherSettings,              cmd::kTimeStep,        cmd::kSystemSettings,
        cmd::kTsunamiConditions, cmd::kManning,                   cmd::kOutputSettings,  cmd::kExportSelectedText,
        cmd::kHelpGuide,        cmd::kEllipsoidSlipSurface,       cmd::kFillExcavate,    cmd::kLandslideResult,
    };
    for (int id : commands) RunCommand(id, sample);
    // The mesh editor on each of its pages, with its face panel.
    for (FrameMessage page : {FrameMessage::FlowMeshEdit, FrameMessage::FlowUnstableMass, FrameMessage::FlowSoilParam,
                              FrameMessage::FlowManning}) {
      platform::ScopedMessageBoxHook hook;
      Controller().SendFrameMessage(page, 0);
      Pump();
      if (auto* dlg = program_test::FindTopLevel<CDialogMeshSetBase>()) {
        if (dlg->m_polyOff->IsShown()) {
          wx_testing::Press(dlg->m_polyOff);
          Pump();
          // The face panel covers none of the editor's controls (it may lie
          // over the cells of a sheet, which scroll).
          if (dlg->m_panel->IsShown()) {
            wx_testing::Shot(nullptr, ("layout_face_panel_" + sample).c_str());
            const wxRect panel = dlg->m_panel->GetScreenRect();
            std::function<void(wxWindow*)> visit = [&](wxWindow* parent) {
              for (wxWindow* c : parent->GetChildren()) {
                if (!c->IsShown() || c->IsTopLevel() || wxDynamicCast(c, wxGrid) != nullptr) continue;
                const bool container = wxDynamicCast(c, wxPanel) != nullptr || wxDynamicCast(c, wxNotebook) != nullptr ||
                                       wxDynamicCast(c, wxStaticBox) != nullptr;
                if (container) {
                  visit(c);
                } else if (wxDynamicCast(c, wxGrid) == nullptr && panel.Intersects(c->GetScreenRect())) {
                  findings.push_back(sample + " the face panel covers " + Name(c) + " in " + Name(parent) +
                                     " of the mesh editor");
                }
              }
            };
            visit(dlg);
          }
        }
      }
      CheckShownWindows(sample);
      frame->View().CloseAllDialogs();
      Pump();
    }
    // The trigger-graph window leaves the middle of the 3D view free, and
    // its texts lie clear of its graphs, with seismic coefficients and with
    // rainfall below the pore-pressure graph.
    for (const int rain : {0, 1}) {
      if (!Controller().IsCommandEnabled(cmd::kTriggerGraph)) break;
      CDataCalcCondition& condition = Doc().m_Property.calcCondition;
      const CDataCalcCondition kept = condition;
      condition.initiationRun = 1;
      condition.porePressureOn = 1;
      condition.quakeCase = rain == 0 ? 1 : 0;
      condition.rainCase = rain;
      Controller().ExecuteCommand(cmd::kTriggerGraph);
      Pump();
      const wxRect view = frame->View().GetScreenRect();
      const wxPoint middle(view.x + view.width / 2, view.y + view.height / 2);
      for (wxWindow* w : wxTopLevelWindows)
        if (w != frame && w->IsShown() && w->GetScreenRect().Contains(middle))
          findings.push_back(sample + " " + Name(w) + " lies over the middle of the 3D view");
      auto* graphs = program_test::FindTopLevel<CDialogMonitorOccur>();
      if (graphs == nullptr) {
        findings.push_back(sample + " the trigger-graph window did not open");
      } else {
        wx_testing::Shot(graphs, ("layout_trigger_graph_" + sample + "_" + std::to_string(rain)).c_str());
        for (const std::string& f : CheckTriggerGraph(graphs))
          findings.push_back(sample + " [Monitor value] " + (rain != 0 ? "rain: " : "quake: ") + f);
      }
      frame->View().CloseAllDialogs();
      Pump();
      condition = kept;
    }
    // The panes beside the view.
    Check(frame, sample);
  }

  // The dialogs that no command opens yet, made here as their openers
  // would make them.
  void CheckDirect() {
    struct Host : IMeshEditorHost {
      void DataModified() override {}
      void SetSurfaceSelection(std::int32_t) override {}
      void SetDisplayMode(std::int32_t) override {}
      void InvalidateView(bool) override {}
    } host;
    const auto modeless = [&](wxDialog* d) {
      d->Show();
      Pump();
      Check(d, "direct");
      d->Destroy();
      Pump();
    };
    modeless(new CDialogManningMesh(frame, Doc(), host));
    modeless(new CDialogSoilParamMesh(frame, Doc(), host));
    modeless(new CDialogUnstableSoil(frame, Doc(), host));
    const auto modal = [&](wxDialog& d) {
      wxTheApp->CallAfter([&] {
        Pump();
        Check(&d, "direct");
        d.EndModal(wxID_CANCEL);
      });
      d.ShowModal();
    };
    {
      CDialogKirimori d(frame, Doc(), Doc().m_Property.cutAndFill);
      modal(d);
    }
    {
      CDialogSlideMake d(frame);
      modal(d);
    }
    {
      CDialogRainTable d(frame);
      modal(d);
    }
    {
      CDialogRuTable d(frame);
      modal(d);
    }
    {
      CInputBoxDlg d;
      d.SetTexts("新規領域", "領域名を入力", "領域3");
      modal(d);
    }
    {
      CDialogOpeningSelvora d(frame, session->Settings());
      modal(d);
    }
    frame->View().OpenEllipseSectionDialog();
    Pump();
    CheckShownWindows("direct");
    frame->View().CloseAllDialogs();
    Pump();
  }

  void TearDown() override {
    if (frame != nullptr) CProgramTest::TearDown();
  }

  // Fails on any finding; lists what was opened.
  void ExpectNoFindings();

  std::vector<std::string> findings, skipped;
  int m_shots = 0;
  std::set<std::string> opened;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

void EveryDialogTest::ExpectNoFindings() {
  EXPECT_TRUE(findings.empty()) << Joined(findings);
  std::cout << "opened:";
  for (const std::string& t : opened) std::cout << " [" << t << "]";
  std::cout << "\nnot enabled:\n" << Joined(skipped);
}

TEST_F(EveryDialogTest, LandslideSample) {
  Open("landslide/slope.mvx21");
  RunAll("landslide");
  // Analysis mode 0 (the landslide run alone) has its own settings.
  Doc().m_Property.calcCondition.analysisMode = 0;
  frame->RebuildMenus();
  for (int id : {cmd::kSoilParameters, cmd::kCalcConditions, cmd::kQuakeWave, cmd::kOtherSettings, cmd::kTimeStep,
                 cmd::kOutputSettings, cmd::kExportSelectedText, cmd::kTriggerGraph})
    RunCommand(id, "landslide mode 0");
  Doc().m_Property.calcCondition.analysisMode = 1;
  frame->RebuildMenus();
  ExpectNoFindings();
}

TEST_F(EveryDialogTest, FaultSample) {
  Open("fault-tsunami/basin.svt");
  RunAll("fault");
  ExpectNoFindings();
}

// The tall windows that can give up height fit a 1024 x 768 screen with
// every control inside them: the section position dialog, the guide and
// the ellipsoid editor.
TEST_F(EveryDialogTest, TallWindowsFitASmallScreen) {
  Open("landslide/slope.mvx21");
  const wxRect small(0, 0, 1024, 768);
  ScopedScreenWorkArea screen(small);
  for (const int id : {cmd::kViewSection, cmd::kHelpGuide}) RunCommand(id, "small screen", small);
  frame->View().OpenEllipseSectionDialog();
  Pump();
  CheckShownWindows("small screen", small);
  frame->View().CloseAllDialogs();
  Pump();
  for (const char* title : {"切断面の位置設定", "画面の動かし方のガイド", "楕円すべり面作成用の断面設定"})
    EXPECT_EQ(opened.count(title), 1u) << title;
  ExpectNoFindings();
}

TEST_F(EveryDialogTest, DialogsNothingOpensYet) {
  Open("landslide/slope.mvx21");
  CheckDirect();
  ExpectNoFindings();
}

}  // namespace

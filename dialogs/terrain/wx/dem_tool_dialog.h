// "Control Point から Mesh Data を作成する": a control-point text file turned
// into node elevations of a grid ("DEM making"). The rules are
// CDemToolModel's; the window reads the file, shows the progress and keeps
// itself disabled while it reads.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "controls/wx/exp_edit.h"
#include "dialogs/terrain/dem_tool_model.h"

class COrbeckDoc;
class CSpreadSheet;
class wxStaticText;
class wxTextCtrl;
class wxButton;

class CDialogDemTool : public CExpEditDialog {
 public:
  CDialogDemTool(wxWindow* parent, COrbeckDoc& doc);

  // "座標範囲情報を取得": scans the chosen file.
  void OnGetCoordinateRange();
  // "取込開始": checks, reads the file into the node array; true when the
  // dialog ended with OK.
  bool MakeMeshData();
  // Frees the node array.
  void FreeMeshData() { m_nodes.clear(); m_nodes.shrink_to_fit(); }

  std::vector<double> m_nodes;
  bool m_bAreaChanged = false;
  CDataCalcArea m_resultArea;

  wxStaticText* m_fileName = nullptr;
  wxStaticText* m_progress = nullptr;
  wxTextCtrl* m_reference = nullptr;
  CSpreadSheet* m_range = nullptr;
  CSpreadSheet* m_grid = nullptr;
  wxButton* m_ok = nullptr;
  wxButton* m_cancel = nullptr;

 private:
  void SetBusy(bool busy);
  void Progress(std::int64_t lines, double seconds, const DemRange* range, bool scanning);
  COrbeckDoc& m_doc;
  double m_lastProgress = -1;
  bool m_bBusy = false;
};

// Runs the tool modally: true after OK with a node array.
bool RunDemToolDialog(wxWindow* parent, COrbeckDoc& doc, std::vector<double>& nodes, CDataCalcArea& area,
                      bool& areaChanged);

// The modeless editors that the 3D view owns, as the view sees them.
//
// The view keeps one slot per kind; each editor's dialog implements the
// interface of its kind and is built through CViewEditorFactory, which the
// program fills once (each dialog registers its creator; a kind without a
// creator simply never opens). Every creator receives the document and the
// view so that the editor's buttons can call back (COrbeckViewCore's
// Close...Dialog, HideSectionDialog, HideTriggerGraph, ApplyViewSlider,
// CloseMessageWindow). The view deletes editors through the virtual
// destructor; a destructor of a windowed editor destroys its window.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "conditions/calc_condition.h"
#include "conditions/draw_records.h"
#include "conditions/mesh_param.h"
#include "core/points.h"
#include "model/ellipse_system.h"
#include "model/point_arrays.h"
#include "model/poly_area.h"
#include "model/quake_wave.h"
#include "model/time_history.h"

class COrbeckDoc;
class COrbeckViewCore;

class IViewEditor {
 public:
  virtual ~IViewEditor() = default;
  virtual void ShowEditor(bool show) = 0;
  virtual bool IsEditorVisible() const = 0;
};

// View-point editor.
class IViewSliderEditor : public IViewEditor {
 public:
  // Shows m_current in the fields and then calls the view's ApplyViewSlider.
  virtual void ShowViewValues() = 0;

  CDataViewPoint m_current;
  std::array<CDataViewPoint, 5> m_saved;
  std::int32_t m_nTsunamiMode = 0;
};

// Section-position editor.
class ISectionEditor : public IViewEditor {
 public:
  // Clamps and stores the section positions in the document, shows them.
  virtual void ApplySectionPosition() = 0;
  // Repaints the editor's window (without erasing).
  virtual void RefreshEditor() = 0;
};

// What the trigger-factor graph is given at every opening (copies).
struct TriggerGraphData {
  CDataCalcCondition calcCondition;
  RainHistory rain;
  QuakeWaveSet quakeWaves;
  RuHistory ru;
  // 1 the given conditions only, 2 following a run or a playback.
  std::int32_t mode = 1;
};

class ITriggerGraphEditor : public IViewEditor {
 public:
  // New copies at a later opening; then RefreshLayout.
  virtual void SetGraphData(const TriggerGraphData& data) = 0;
  virtual void RefreshLayout() = 0;
  virtual void UpdateGraphScale(std::int32_t flag) = 0;
  virtual void RefreshEditor() = 0;
};

// Ellipsoid sliding-surface section editor.
class IEllipseSectionEditor : public IViewEditor {
 public:
  std::array<CEllipseSystem, 2> m_work;
  // Set by its "OK" button before it calls CloseEllipseSectionDialog.
  bool m_bAccepted = false;
  // Per system: mass nodes (x, y, sliding-surface z) and links (pairs).
  std::array<Point3DArray, 2> m_nodes;
  std::array<Point3DArray, 2> m_segments;
};

// Mesh editor.
class IMeshSetEditor : public IViewEditor {
 public:
  virtual void SelectItem(std::int32_t item) = 0;
  virtual bool IsPolygonMode() const = 0;
  virtual void SetPolygonMode(std::int32_t mode) = 0;
  virtual std::int32_t GetFaceCount() const = 0;
  virtual std::int32_t GetSelectedFace() const = 0;
  // Null when there is no such face.
  virtual CPolyArea* GetFace(std::int32_t index) = 0;
  virtual void StorePolygonFaces() = 0;
  virtual void StoreUnstablePage() = 0;
  virtual void AddClickedPoint(const Point3D& p) = 0;
  // Active column and row (from 1); left unchanged when there is none.
  virtual void GetActiveCell(std::int32_t& column, std::int32_t& row) const = 0;
  // A command changed the case's surfaces while the editor was open: the
  // shown page reads the case again. The editor keeps its item and the case
  // the surface it shows.
  virtual void ReloadFromCase() {}
  // Set by its close button "閉じる".
  bool m_bAccepted = false;
  CDataMeshParam m_workParam;
};

// Control-point editor.
class IControlPointEditor : public IViewEditor {
 public:
  // First and last selected spreadsheet rows of the current page.
  virtual void GetSelectedRows(std::int32_t& first, std::int32_t& last) const = 0;
  bool m_bAccepted = false;
  // The document's surface selection when the editor was initialised.
  std::int32_t m_nSavedSelection = 0;
};

// What the message window is opened with.
struct MessageWindowSetup {
  std::string caption;
  std::string heading;
  std::int32_t stopEnabled = 1;
  std::int32_t stopInTsunamiModes = 0;
};

// Message window of runs without a picture.
class IMessageWindow : public IViewEditor {
 public:
  // Appends a time-stamped row and lets waiting messages through.
  virtual void AddLine(const std::string& text) = 0;
  // The operation's state (running, paused) or, ended, how it ended; an
  // ended window stays open with Stop disabled.
  virtual void ShowRunState(const std::string& text, bool ended) {
    (void)text;
    (void)ended;
  }
};

struct CViewEditorFactory {
  template <typename T, typename... Args>
  using Creator = std::function<std::unique_ptr<T>(COrbeckDoc&, COrbeckViewCore&, Args...)>;

  Creator<IViewSliderEditor> viewSlider;
  Creator<ISectionEditor> section;
  Creator<ITriggerGraphEditor, const TriggerGraphData&> triggerGraph;
  // The work systems are copied in by the creator before the window exists.
  Creator<IEllipseSectionEditor, const std::array<CEllipseSystem, 2>&> ellipseSection;
  Creator<IMeshSetEditor> meshSet;
  Creator<IControlPointEditor> controlPoint;
  Creator<IMessageWindow, const MessageWindowSetup&> messageWindow;
};

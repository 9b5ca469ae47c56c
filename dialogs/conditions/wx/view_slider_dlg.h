// The view-point dialog (CDialogViewSlider): a modeless editor of the 3D
// view. The view creates it through its editor factory, keeps it in its
// slot and deletes it; Close only hides it.
#pragma once

#include <functional>

#include "dialogs/conditions/view_slider.h"
#include "dialogs/conditions/wx/condition_dialog.h"
#include "view/view_editors.h"

class CSpreadSheet;
class wxSlider;

class CDialogViewSlider : public CConditionDialog, public IViewSliderEditor {
 public:
  // `apply` is the view's ApplyViewSlider; `modified` sends FrameMessage::DataModified.
  CDialogViewSlider(wxWindow* parent, std::function<void()> apply, std::function<void()> modified);

  // IViewSliderEditor
  void ShowEditor(bool show) override;
  bool IsEditorVisible() const override { return IsShown(); }
  void ShowViewValues() override;

  view_slider::CViewSliderModel& Model() { return m_model; }
  CSpreadSheet* History() { return m_sheet; }
  // The handlers (also driven by tests).
  void OnTrack();
  void OnBoxLeft(int id);
  void ResetView();
  void SaveToHistory();
  void TakeFromHistory();

 private:
  void Apply();
  // The model's current and saved points from and to the editor's members.
  void ToModel();
  void FromModel();

  view_slider::CViewSliderModel m_model;
  CSpreadSheet* m_sheet = nullptr;
  wxSlider* m_tracks[3] = {nullptr, nullptr, nullptr};
  std::function<void()> m_apply, m_modified;
  bool m_initialised = false;
};

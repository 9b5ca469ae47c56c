// The terrain display dialog without its windows: what it edits
// (CFieldDrawDialogData, filled by the document and read back after OK) and
// the state of its controls (CFieldDrawDialogModel) with the rules that
// fill them, enable them and read them back. The wx dialog in document/wx
// only moves this state in and out of its controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "conditions/calc_area.h"
#include "conditions/calc_condition.h"
#include "conditions/draw_records.h"
#include "conditions/output_setting.h"
#include "core/ui_helpers.h"
#include "core/color.h"

struct CFieldDrawDialogData {
  CDataCalcArea calcArea;
  CDataFieldDraw fieldDraw;
  CDataOutputSetting outputSetting;
  CDataCalcCondition calcCondition;
  std::int32_t analysisMode = 1;
  // 1: occurrence, motion and expansion simulation; 0 motion only.
  std::int32_t simulationType = 0;

  // Clamps value into [low, high] and rounds it to `decimals`; a NaN takes
  // the lower limit.
  static double ClampValue(double value, double low, double high, std::int32_t decimals);
};

// The controls of the dialog as plain values: edit boxes as their texts,
// check boxes and radios as flags, colour buttons and table cells as
// ColorRef.
struct CFieldDrawDialogModel {
  // Check boxes.
  bool controlPoints = false, gridLines = false, contours = false, plane = false, axes = false,
       draw2D = false, noGloss = false, initialMass = false, motionRange = false,
       hideStaticMass = false, autoSphere = false;
  // Edit boxes.
  std::string gridStep, exaggeration, massMagnification, waveMagnification, sphereRadius,
      sphereElevation, speedLimit, thicknessThreshold;
  // 0 spheres, 1 terrain, 2 per mesh; another value checks no radio.
  std::int32_t massStyle = 1;
  // Colour buttons.
  ColorRef initialMassColor = 0, motionRangeColor = 0, staticMassColor = 0, extensionColor = 0;
  // The thickness-class table: threshold texts and background colours.
  std::array<std::string, 6> thresholds;
  std::array<ColorRef, 6> classColors{};
  // Label of the outline check box of the soil mass before the calculation.
  std::string initialMassLabel;
  // Enabled states that depend on other controls.
  bool planeEnabled = true;
  bool magnificationEnabled = true;
  bool sphereEditsEnabled = true;

  // Fills the controls from the data (the dialog's initialisation); also
  // clears the two flags of the drawing settings that no control shows.
  void Load(CFieldDrawDialogData& data);
  // The enabling rules (after initialisation and on every click of the
  // style radios and of the automatic sphere placement).
  void ApplyEnabling(const CFieldDrawDialogData& data);
  // Default colours of the right-hand group; unchecks "do not draw".
  void ColorDefault();
  // OK: the controls into the data, clamped and rounded.
  void Store(CFieldDrawDialogData& data) const;

  // Every edit box holds one number (clamped on OK; an empty box is
  // refused, it has no value of its own).
  static constexpr NumberRule kEditRule{-DBL_MAX, DBL_MAX, 0, false, false};
  // The thickness-class table: column 1 holds the thresholds (an empty
  // cell reads 0), column 2 the colours.
  static constexpr int kThresholdColumn = 1;
  static constexpr NumberRule kThresholdRule{};
};

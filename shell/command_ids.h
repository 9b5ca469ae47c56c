// The command numbers of the main window's menus, toolbar and accelerators.
// Each command keeps one fixed number (32858 is the analysis-method choice
// wherever it is used), so that a command named in a message, a test or a
// log is the same everywhere.
#pragma once

namespace cmd {
enum : int {
  // File
  kFileNew = 57600,
  kFileOpen = 57601,
  kFileClose = 57602,
  kFileSave = 57603,
  kFileSaveAs = 57604,
  kFileMruFirst = 57616,  // eight entries, 57616 .. 57623
  kFileMruLast = 57623,
  kAppAbout = 57664,
  kAppExit = 57665,
  kViewToolbar = 59392,
  kViewStatusBar = 59393,

  kAnalysisMethod = 32858,
  kImportGroundPoints = 32801,
  kImportGroundMesh = 32802,
  kImportSlipPoints = 32803,
  kImportSlipMesh = 32804,
  kImportThicknessPoints = 32805,
  kImportThicknessMesh = 32806,
  kConvertControlPointsDirect = 32852,
  kImportQuilla = 32807,
  kImportPlanView = 32808,
  kImportExchangeFile = 32809,
  kReadBackgroundImage = 32872,
  kExportAllText = 32811,
  kExportSelectedText = 32833,
  kExportVer20 = 32812,
  kExportExchangeFile = 32875,
  kExportJpeg = 32813,

  // Edit
  kAreaSetting = 32787,
  kMeshEdit = 32883,
  kControlPointEdit = 32884,
  kEllipsoidSlipSurface = 32841,
  kFillExcavate = 32842,
  kUnstableMassSetting = 32827,
  kPlaneRange = 32868,
  kPolygonAreaEdit = 32886,

  // View
  kFieldDrawSetting = 32796,
  kTopographyColor = 32851,
  kViewPoint = 32785,
  kResetViewPoint = 32800,
  kViewSection = 32782,
  kFreeSectionOutput = 32848,
  kMonitorValues = 32824,
  kTriggerGraph = 32835,
  kDisplayGround = 32890,       // display mode 0
  kDisplayThickness = 32891,    // 1
  kDisplayResult = 32892,       // 2
  kDisplayFinalMass = 32893,    // 3
  kDisplayTsunamiMax = 32894,   // 4

  // Settings
  kSoilParameters = 32780,
  kCalcConditions = 32867,
  kQuakeWave = 32838,
  kOtherSettings = 32844,
  kTimeStep = 32821,
  kSystemSettings = 32850,
  kTsunamiConditions = 32866,
  kManning = 32877,

  // Run
  kOutputSettings = 32860,
  kStartSimulation = 32859,
  kShowResults = 32861,
  kClearResults = 32865,
  kCalcStop = 1133,
  kCalcPause = 1135,
  kCalcRestart = 1137,

  // Help
  kHelpGuide = 32799,
  kHelpExplanation = 32897,
  kCheckUpdate = 32898,

  // The work-flow pane's landslide-result button (no menu entry)
  kLandslideResult = 32900,

  // Hidden: the old-format selector and the two one-shot saves in an older
  // layout, selector 1 and selector 2 (accelerators only)
  kToggleOldFormat = 32899,
  kSaveFormatOnce1 = 32901,
  kSaveFormatOnce2 = 32902,
};
}  // namespace cmd

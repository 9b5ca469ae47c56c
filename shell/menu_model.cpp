/*
 * Builds the main window's menu bar as plain MenuEntry trees that vary with the analysis mode, and
 * walks those trees. BuildMenuBar clamps the mode and assembles six top-level submenus; File, View
 * and Settings differ by mode, and the rest are fixed. Captions are literals or come from
 * LoadMessageText by message id. CollectCommandIds and FindMenuEntry both descend depth first into
 * Submenu children and ignore id 0, the id that separators and submenus carry.
 */
#include "shell/menu_model.h"

#include "core/messages.h"
#include "shell/command_ids.h"

namespace {

// Variant defaults to 0. ViewMenu asks for variant 1 for the ground item in mode 2, so one message
// id can give two captions.
std::string Text(int id, int variant = 0) { return LoadMessageText(id, variant); }

// BuildMenuBar has already clamped mode to 0..2. Modes 1 and 2 get the same File menu; only mode 0
// adds the extra export entries.
std::vector<MenuEntry> FileMenu(int mode) {
  std::vector<MenuEntry> import{
      MenuEntry::Command(cmd::kImportGroundPoints, Text(1121)),
      MenuEntry::Command(cmd::kImportGroundMesh, Text(1122)),
      MenuEntry::Command(cmd::kImportSlipPoints, Text(1123)),
      MenuEntry::Command(cmd::kImportSlipMesh, Text(1124)),
      MenuEntry::Command(cmd::kImportThicknessPoints, Text(1125)),
      MenuEntry::Command(cmd::kImportThicknessMesh, Text(1126)),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kConvertControlPointsDirect, Text(1127)),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kImportQuilla, Text(1128)),
      MenuEntry::Command(cmd::kImportPlanView, Text(1129)),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kImportExchangeFile, Text(1130)),
  };
  std::vector<MenuEntry> exportMenu{
      MenuEntry::Command(cmd::kExportVer20, Text(1137)),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kExportAllText, Text(1135)),
  };
  // It is built before the mode branch so it is appended last in every mode.
  const MenuEntry jpeg = MenuEntry::Command(cmd::kExportJpeg, "JPEG 形式 (&J)");
  // Mode 0 gives Ver20, sep, AllText, SelectedText, sep, ExchangeFile, sep, JPEG (8 entries). Any
  // other mode gives Ver20, sep, AllText, sep, JPEG (5 entries).
  if (mode == 0) {
    exportMenu.push_back(MenuEntry::Command(cmd::kExportSelectedText, Text(1136)));
    exportMenu.push_back(MenuEntry::Separator());
    exportMenu.push_back(MenuEntry::Command(cmd::kExportExchangeFile, Text(1138)));
  }
  exportMenu.push_back(MenuEntry::Separator());
  exportMenu.push_back(jpeg);
  // The recent-files entry is brace-built because MenuEntry has no factory for that kind. Its id 0
  // keeps it out of CollectCommandIds and FindMenuEntry.
  return {
      MenuEntry::Command(cmd::kFileNew, "新規作成(&N)\tCtrl+N"),
      MenuEntry::Command(cmd::kFileOpen, "開く(&O)...\tCtrl+O"),
      MenuEntry::Command(cmd::kFileSave, "上書き保存(&S)\tCtrl+S"),
      MenuEntry::Command(cmd::kFileSaveAs, "名前を付けて保存(&A)..."),
      MenuEntry::Command(cmd::kFileClose, "閉じる(&C)"),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kAnalysisMethod, "解析手法選択(&H)"),
      MenuEntry::Separator(),
      MenuEntry::Submenu(Text(1141), std::move(import)),
      MenuEntry::Command(cmd::kReadBackgroundImage, "背景用画像ファイルの読み込み(&B)"),
      MenuEntry::Submenu(Text(1142), std::move(exportMenu)),
      MenuEntry::Separator(),
      {MenuEntry::Kind::RecentFiles, 0, "最近使ったファイル", {}},
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kAppExit, "アプリケーションの終了(&X)"),
  };
}

std::vector<MenuEntry> EditMenu() {
  return {
      MenuEntry::Command(cmd::kAreaSetting, "計算領域およびデータ入力設定(&P)"),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kMeshEdit, "メッシュ編集(&M)"),
      MenuEntry::Command(cmd::kControlPointEdit, "Control Point 編集"),
      MenuEntry::Command(cmd::kPlaneRange, "水平面の範囲設定(&W)"),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kEllipsoidSlipSurface, Text(1146)),
      MenuEntry::Command(cmd::kFillExcavate, Text(1147)),
      MenuEntry::Command(cmd::kUnstableMassSetting, Text(1148)),
  };
}

// Mode 0 gets ground, thickness, result and final-mass radio items. Mode 1 gets ground, thickness
// and tsunami max. Mode 2 gets ground (caption variant 1) and tsunami max only.
std::vector<MenuEntry> ViewMenu(int mode) {
  std::vector<MenuEntry> menu{
      MenuEntry::Check(cmd::kViewToolbar, "ツール バー(&T)"),
      MenuEntry::Check(cmd::kViewStatusBar, "ステータス バー(&S)"),
      MenuEntry::Separator(),
      MenuEntry::Radio(cmd::kDisplayGround, Text(1151, mode == 2 ? 1 : 0)),
  };
  if (mode != 2) menu.push_back(MenuEntry::Radio(cmd::kDisplayThickness, Text(1152)));
  if (mode == 0) {
    menu.push_back(MenuEntry::Radio(cmd::kDisplayResult, Text(1153)));
    menu.push_back(MenuEntry::Radio(cmd::kDisplayFinalMass, Text(1154)));
  } else {
    menu.push_back(MenuEntry::Radio(cmd::kDisplayTsunamiMax, Text(1155)));
  }
  menu.push_back(MenuEntry::Separator());
  menu.push_back(MenuEntry::Command(cmd::kFieldDrawSetting, "地形表示における設定(&G)"));
  menu.push_back(MenuEntry::Command(cmd::kTopographyColor, "地形の色設定(&L)"));
  menu.push_back(MenuEntry::Command(cmd::kViewPoint, "地形の視点設定(&V)"));
  menu.push_back(MenuEntry::Command(cmd::kResetViewPoint, "地形の視点をリセットする(&R)"));
  menu.push_back(MenuEntry::Separator());
  menu.push_back(MenuEntry::Command(cmd::kViewSection, "切断面を見る(&C)"));
  menu.push_back(MenuEntry::Command(cmd::kFreeSectionOutput, "任意断面で出力する(&F)"));
  menu.push_back(MenuEntry::Submenu(
      "計算値の表示", {MenuEntry::Command(cmd::kMonitorValues, "メッシュ別(&M)"),
                       MenuEntry::Command(cmd::kTriggerGraph, "地すべり誘因パラメータ(&H)")}));
  return menu;
}

std::vector<MenuEntry> RunMenu() {
  return {
      MenuEntry::Command(cmd::kOutputSettings, Text(1111)),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kStartSimulation, Text(1112)),
      MenuEntry::Command(cmd::kCalcPause, "一時停止(&P)"),
      MenuEntry::Command(cmd::kCalcRestart, "再開(&G)"),
      MenuEntry::Command(cmd::kCalcStop, "停止(&T)"),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kShowResults, Text(1113)),
      MenuEntry::Command(cmd::kClearResults, Text(1114)),
  };
}

std::vector<MenuEntry> HelpMenu() {
  return {
      MenuEntry::Command(cmd::kHelpGuide, "画面の動かし方のガイド(&M)"),
      MenuEntry::Command(cmd::kHelpExplanation, Text(1162)),
      MenuEntry::Separator(),
      MenuEntry::Command(cmd::kCheckUpdate, Text(1163)),
  };
}

}  // namespace

// Unlike BuildMenuBar, this does not clamp the mode: any value other than 0 or 2, including
// out-of-range ones, takes the last branch.
std::vector<MenuEntry> BuildSettingsMenu(int mode) {
  const auto sep = MenuEntry::Separator();
  // The variant is always 0, the same as Text's default.
  auto item = [](int id, int text) { return MenuEntry::Command(id, LoadMessageText(text, 0)); };
  if (mode == 0) {
    return {item(cmd::kSoilParameters, 1101), sep,
            item(cmd::kCalcConditions, 1102), item(cmd::kQuakeWave, 1103),
            item(cmd::kOtherSettings, 1104),  sep,
            item(cmd::kTimeStep, 1105),       sep,
            item(cmd::kSystemSettings, 1106)};
  }
  if (mode == 2) {
    return {item(cmd::kCalcConditions, 1102), item(cmd::kManning, 1108), sep,
            item(cmd::kSystemSettings, 1106)};
  }
  return {item(cmd::kTsunamiConditions, 1107), item(cmd::kManning, 1108), sep,
          item(cmd::kSystemSettings, 1106)};
}

std::vector<MenuEntry> BuildMenuBar(int mode) {
  // Out-of-range values such as -1 or 3 become 1, so every builder below sees only 0, 1 or 2.
  if (mode < 0 || mode > 2) mode = 1;
  return {
      MenuEntry::Submenu("ファイル(&F)", FileMenu(mode)),
      MenuEntry::Submenu("編集(&E)", EditMenu()),
      MenuEntry::Submenu("表示(&O)", ViewMenu(mode)),
      MenuEntry::Submenu("設定(&P)", BuildSettingsMenu(mode)),
      MenuEntry::Submenu("実行(&C)", RunMenu()),
      MenuEntry::Submenu("ヘルプ(&H)", HelpMenu()),
  };
}

namespace {
// Ids are appended in menu order. A Submenu adds only its children, never itself. Duplicate ids
// are kept, so an id found in two menus appears twice.
void Collect(const std::vector<MenuEntry>& entries, std::vector<int>& ids) {
  for (const MenuEntry& e : entries) {
    if (e.kind == MenuEntry::Kind::Submenu)
      Collect(e.children, ids);
    else if (e.id != 0)
      ids.push_back(e.id);
  }
}
}  // namespace

std::vector<int> CollectCommandIds(const std::vector<MenuEntry>& entries) {
  std::vector<int> ids;
  Collect(entries, ids);
  return ids;
}

// Returns the first depth-first match, so with duplicate ids the earlier menu wins. Asking for id
// 0 always gives null. The pointer refers into entries and is valid only while that vector is
// unchanged.
const MenuEntry* FindMenuEntry(const std::vector<MenuEntry>& entries, int id) {
  for (const MenuEntry& e : entries) {
    if (e.kind == MenuEntry::Kind::Submenu) {
      if (const MenuEntry* found = FindMenuEntry(e.children, id)) return found;
    } else if (e.id == id && id != 0) {
      return &e;
    }
  }
  return nullptr;
}

// Each entry is ctrl, shift, key, command. Ctrl+N/O/S match the tab text in the File captions.
// None of the Ctrl+Shift commands has a menu entry built in this file.
std::vector<AcceleratorEntry> MainAccelerators() {
  return {
      {true, false, 'N', cmd::kFileNew},
      {true, false, 'O', cmd::kFileOpen},
      {true, false, 'S', cmd::kFileSave},
      {true, true, 'E', cmd::kPolygonAreaEdit},
      {true, true, 'L', cmd::kToggleOldFormat},
      {true, true, '1', cmd::kSaveFormatOnce1},
      {true, true, '2', cmd::kSaveFormatOnce2},
  };
}

// The main window's menu bar as data: built per analysis mode, turned into
// wx menus by the frame and checked by tests without a display.
#pragma once

#include <string>
#include <vector>

struct MenuEntry {
  enum class Kind { Command, Check, Radio, Separator, Submenu, RecentFiles };
  Kind kind = Kind::Command;
  int id = 0;
  std::string caption;  // with "&" mnemonics; "\t" + accelerator if any
  std::vector<MenuEntry> children;

  static MenuEntry Command(int id, std::string caption) {
    return {Kind::Command, id, std::move(caption), {}};
  }
  static MenuEntry Radio(int id, std::string caption) {
    return {Kind::Radio, id, std::move(caption), {}};
  }
  static MenuEntry Check(int id, std::string caption) {
    return {Kind::Check, id, std::move(caption), {}};
  }
  static MenuEntry Separator() { return {Kind::Separator, 0, {}, {}}; }
  static MenuEntry Submenu(std::string caption, std::vector<MenuEntry> children) {
    return {Kind::Submenu, 0, std::move(caption), std::move(children)};
  }
};

// The top-level menus (each a Submenu entry) for analysis mode 0, 1 or 2;
// other values are treated as 1.
std::vector<MenuEntry> BuildMenuBar(int analysisMode);

// The Settings menu of the mode, as the frame rebuilds it on a mode change.
std::vector<MenuEntry> BuildSettingsMenu(int analysisMode);

// Every command id that the bar of the mode holds (depth first).
std::vector<int> CollectCommandIds(const std::vector<MenuEntry>& entries);

// Finds an entry by id (depth first); null when absent.
const MenuEntry* FindMenuEntry(const std::vector<MenuEntry>& entries, int id);

// Accelerators of the main window: key code (ASCII letter) and modifiers.
struct AcceleratorEntry {
  bool ctrl = false;
  bool shift = false;
  int key = 0;
  int id = 0;
};
std::vector<AcceleratorEntry> MainAccelerators();

/*
 * Locates the tsunami result folder from the stored settings and the data file's path, and deletes
 * only recognised result files from it. The folder lookups fall back in a fixed order: first a
 * stored folder that exists, then a folder derived from the data file's name. Every deletion first
 * passes through ResolveClearFolder, which turns the given folder into one resolved path or a
 * refusal. Both clear functions then delete only the names that their name tests accept, through
 * the shared file helpers.
 */
#include "tsunami/result_folder.h"

#include <cstdlib>
#include <regex>
#include <system_error>

#include "core/file_helpers.h"
#include "engine/slide_movement.h"
#include "platform/paths.h"
#include "tsunami/landslide_case.h"

namespace fs = std::filesystem;

// The text is tried literally first, so a stored path that already works is used unchanged; only
// when that fails is the trimmed, native-separator form tried. A failed check counts as no folder,
// giving an empty path.
fs::path StoredFolder(const std::string& stored) {
  if (stored.empty()) return {};
  std::error_code ec;
  const fs::path asStored = platform::PathFromText(stored);
  if (fs::is_directory(asStored, ec)) return asStored;
  const std::string read = NativeCasePath(TrimWhiteSpace(stored));
  if (read.empty()) return {};
  const fs::path path = platform::PathFromText(read);
  if (fs::is_directory(path, ec)) return path;
  return {};
}

fs::path TsunamiResultFolder(const CDataTsunamiSetting& settings, const std::string& dataPath) {
  if (fs::path chosen = StoredFolder(settings.chosenResultFolder); !chosen.empty()) return chosen;
  if (dataPath.empty()) return {};
  const fs::path data = platform::PathFromText(dataPath);
  // For example, a data path of /cases/bay.dat gives /cases/bay_Tsunami; the folder need not exist
  // yet.
  return data.parent_path() / (data.stem().string() + "_Tsunami");
}

fs::path TsunamiResultsShown(const CDataTsunamiSetting& settings, const std::string& dataPath) {
  if (fs::path ran = StoredFolder(settings.resultFolder); !ran.empty()) return ran;
  return TsunamiResultFolder(settings, dataPath);
}

fs::path SettleShownResultFolder(CDataTsunamiSetting& settings, const std::string& dataPath) {
  if (fs::path ran = StoredFolder(settings.resultFolder); !ran.empty()) return ran;
  const fs::path folder = TsunamiResultFolder(settings, dataPath);
  // Written back only when the stored one named no folder, so a later TsunamiResultsShown returns
  // this same folder.
  if (!folder.empty()) settings.resultFolder = platform::PathToText(folder);
  return folder;
}

bool IsSolverOutputName(const std::string& name) {
  // Compiled once; regex_match needs the whole name to match, so Z12.dat matches but Z12.dat.bak
  // does not.
  static const std::regex kPatterns(
      "((Z|ZLS|ZDS|D|DLS|DDS|M|N|V|Vx|Vy|Hpr)[0-9]+\\.(dat|nc|grd))"
      "|((ZMAX|TZMAX|TVMAX|TPMAX|VMAX|PMAX|DMAX|DEFORM|CHKDEPTH|ChkDepth|CHKJNT|Water_Gauge|"
      "Velocity_meter)[0-9]+\\.(dat|nc|grd))"
      "|((Propa|HBS|HDD|ENDING)\\.(dat|nc|grd))"
      "|(gnu_[a-z]+[0-9]+\\.txt)"
      "|(log\\.txt|Seismic_data\\.dat|Pore_data\\.dat)");
  return std::regex_match(name, kPatterns);
}

bool IsControlFileName(const std::string& name) {
  return name == "cntrl.fil" || name == "faults.int" || name == "case.cnt" || name == "options.opt";
}

namespace {

fs::path Normal(const fs::path& p) {
  std::error_code ec;
  // weakly_canonical resolves links in the part of the path that exists; if that fails, the
  // lexical normal form is used instead, so the comparisons still work.
  fs::path n = fs::weakly_canonical(fs::absolute(p, ec), ec);
  if (ec) n = fs::absolute(p).lexically_normal();
  // No trailing separator, so that "a/b/" and "a/b" compare equal.
  if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
  return n;
}

// Whether `inner` is `outer` or lies inside it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  // Walks outer's elements in step with inner's, comparing whole elements: /a/b lies within /a,
  // but /ab does not. An empty element, as a trailing separator yields, is skipped.
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

ClearResult Refused(const ClearTarget& t) {
  ClearResult r;
  r.refused = true;
  r.reason = t.reason;
  return r;
}

}  // namespace

ClearTarget ResolveClearFolder(const fs::path& folder, const std::vector<fs::path>& programFolders) {
  ClearTarget t;
  if (folder.empty()) {
    t.refused = true;
    t.reason = "結果フォルダが指定されていません。";
    return t;
  }
  std::error_code ec;
  // The folder's own name, whatever separators follow it.
  fs::path named = fs::absolute(folder, ec).lexically_normal();
  while (!named.has_filename() && named.has_parent_path() && named != named.root_path())
    named = named.parent_path();
  // The link test runs on the unresolved path with its trailing separators stripped; once Normal
  // resolved the link, the clear would reach the link's target instead.
  if (fs::is_symlink(named, ec)) {
    t.refused = true;
    t.reason = "結果フォルダがシンボリックリンクです: " + folder.string();
    return t;
  }
  t.folder = Normal(named);
  std::vector<fs::path> forbidden{fs::path("/")};
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    forbidden.push_back(Normal(home));
  for (const fs::path& p : programFolders)
    if (!p.empty()) forbidden.push_back(Normal(p));
  // The root is only checked for equality, since every folder lies within it; any other protected
  // folder also refuses a target that contains it, e.g. /home when HOME is /home/u.
  for (const fs::path& f : forbidden) {
    // The folder itself, or a folder that holds a protected one.
    if (t.folder == f || (f != fs::path("/") && IsWithin(f, t.folder))) {
      t.refused = true;
      t.reason = "このフォルダの結果ファイルは削除できません: " + t.folder.string();
      return t;
    }
  }
  return t;
}

ClearResult ClearTsunamiResultFiles(const fs::path& folder, const std::vector<fs::path>& programFolders,
                                    const fs::path& landslideFolder) {
  const ClearTarget t = ResolveClearFolder(folder, programFolders);
  if (t.refused) return Refused(t);
  ClearResult result;
  std::error_code ec;
  // A folder that does not exist is not refused: the result simply reports no removals.
  if (!fs::is_directory(t.folder, ec)) return result;  // nothing to clear
  const fs::path cntrl = t.folder / "Cntrl";
  if (!fs::is_symlink(cntrl, ec) && fs::is_directory(cntrl, ec))
    result.removed += RemoveMatchingFiles(cntrl, &IsControlFileName);
  // Both sides go through Normal, so two spellings of one folder still compare equal.
  const bool sharedWithLandslide = !landslideFolder.empty() && Normal(landslideFolder) == t.folder;
  result.removed += RemoveMatchingFiles(t.folder, [sharedWithLandslide](const std::string& name) {
    return IsSolverOutputName(name) && !(sharedWithLandslide && IsLandslideResultName(name));
  });
  return result;
}

ClearResult ClearLandslideResultFiles(const fs::path& folder,
                                      const std::vector<fs::path>& programFolders) {
  const ClearTarget t = ResolveClearFolder(folder, programFolders);
  if (t.refused) return Refused(t);
  ClearResult result;
  result.removed = RemoveLandslideResultFiles(t.folder);
  return result;
}

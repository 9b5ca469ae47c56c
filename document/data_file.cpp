// The main data file (.svt, and the older .mvx and .mvx21):
//
//   int32 version v (20020105 .. 20020161)
//   simulation-input block under v
//   surfaces 0, 1, 2 under v
//   tsunami block under v             (v >= 20020136)
//   grid window: four int32           (v >= 20020156)
//
// Nothing follows; trailing bytes are not looked at. Every nested block
// applies the same version gates in both directions, so the writer produces
// an older layout by passing the older version down.
#include "document/data_file.h"

#include <algorithm>
#include <cctype>

#include "core/file_helpers.h"
#include "core/messages.h"
#include "core/numeric.h"
#include "document/orbeck_doc.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "conditions/system_data.h"

DataFileVersionError::DataFileVersionError(std::int32_t v)
    : platform::BadFormat("unknown data file version " + std::to_string(v)), version(v) {}

namespace {

constexpr const char* kCurrentFilter = "Selvora Data File(*.svt)|*.svt||";
constexpr const char* kVer20Filter = "MORVANE Ver2.0 Data File(*.mvx)|*.mvx||";
constexpr const char* kOpenFilter = "Selvora(*.svt) Data File|*.svt|All Files(*.*)|*.*||";

// The parts of a case that the data file holds.
struct CaseParts {
  COrbeckProperty& property;
  std::array<CField*, 3> fields;
  CTsunamiMovement& tsunami;
  CGridWindow& gridWindow;
};

std::int32_t ReadVersion(platform::Archive& ar) {
  std::int32_t v = 0;
  ar >> v;
  if (v < kOldestDataFileVersion || v > kDataFileVersion) throw DataFileVersionError(v);
  return v;
}


void ReadParts(platform::Archive& ar, std::int32_t v, CaseParts parts) {
  parts.tsunami.Clear(true);
  parts.property.Reset();
  parts.property.version = v;
  parts.property.Serialize(ar);
  for (CField* f : parts.fields) f->Serialize(ar, v);
  if (v >= kTsunamiBlockVersion) parts.tsunami.Serialize(ar, v);
  parts.gridWindow = CGridWindow();
  if (v >= kGridWindowVersion) {
    ar >> parts.gridWindow.column >> parts.gridWindow.row >> parts.gridWindow.columns >>
        parts.gridWindow.rows;
  }
}

void PrepareField(CField& f, COrbeckProperty* property) {
  f.SetDefaultHeightPalette(0);
  f.Clear();
  f.SetProperty(property);
}

std::string LowerExtension(const std::string& path) {
  std::string ext = GetFileExtension(path);
  if (ext.empty()) return {};
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "." + ext;
}

}  // namespace

void COrbeckDoc::ShowContentOfAnalysisMode() {
  switch (m_Property.calcCondition.analysisMode) {
    case 2:
      m_Tsunami.settings.displayContent = 0;
      break;
    case 1:
      m_Tsunami.settings.displayContent = 1;
      break;
    case 0:
      m_Tsunami.settings.displayContent = 2;
      break;
    default:
      break;
  }
}

std::vector<std::uint8_t> COrbeckDoc::StoreCase(std::int32_t version) {
  platform::Archive ar;
  ar << version;
  const std::int32_t kept = m_Property.version;
  m_Property.version = version;
  try {
    m_Property.Serialize(ar);
  } catch (...) {
    m_Property.version = kept;
    throw;
  }
  m_Property.version = kept;
  for (int k = 0; k < 3; ++k) m_Fields[k]->Serialize(ar, version);
  if (version >= kTsunamiBlockVersion) m_Tsunami.Serialize(ar, version);
  if (version >= kGridWindowVersion) {
    ar << m_GridWindow.column << m_GridWindow.row << m_GridWindow.columns << m_GridWindow.rows;
  }
  // A large case's bytes are not copied once more.
  return ar.TakeBytes();
}

std::int32_t COrbeckDoc::ReadCase(const std::vector<std::uint8_t>& bytes) {
  platform::Archive ar(bytes);
  return ReadCase(ar);
}

std::int32_t COrbeckDoc::ReadCase(platform::Archive& ar) {
  // The whole file into a scratch case: any error leaves the document as it
  // is. The scratch surfaces get the display state that a read leaves, so
  // that their colours are those of the case's surfaces.
  const std::int32_t v = ReadVersion(ar);
  auto property = std::make_unique<COrbeckProperty>();
  std::array<CField, 3> fields;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const CField& kept = *m_Fields[k];
    CField& f = fields[k];
    f.GetSlopePalette() = kept.GetSlopePalette();
    f.colorMode = kept.colorMode;
    f.valueSurface = kept.valueSurface;
    f.contourDisplay = kept.contourDisplay;
    PrepareField(f, property.get());
  }
  CTsunamiMovement tsunami;
  CGridWindow window;
  ReadParts(ar, v, {*property, {&fields[0], &fields[1], &fields[2]}, tsunami, window});

  // The case takes what was read, without copying the large arrays.
  m_Property = std::move(*property);
  for (std::size_t k = 0; k < fields.size(); ++k) m_Fields[k]->TakeReadState(fields[k]);
  m_Tsunami.TakeReadState(tsunami);
  m_GridWindow = window;

  const double interval = m_Property.fieldDraw.contour.interval;
  for (auto& f : m_Fields) f->SetContourInterval(interval);
  for (int k = 3; k <= 5; ++k) m_Fields[k]->GetHeightPalette() = m_Fields[0]->GetHeightPalette();

  if (v < kDataFileVersion) {
    // Older files have no class thresholds: derive them from the largest
    // thickness.
    const double m = m_Fields[2]->GetMaxZ();
    auto& thresholds = m_Property.outputSetting.classThresholds;
    for (int i = 0; i < 6; ++i) {
      thresholds[i] = (m == kNoValue || m == 0.0) ? 20.0 * i : RoundToDecimals(i * m / 5.0, 1);
    }
  }
  ShowContentOfAnalysisMode();
  return v;
}

std::int32_t COrbeckDoc::SaveDocumentFile(const std::string& requestedPath) {
  m_Property.AllocateMeshParam();
  const bool ver20 = m_nSaveFormat == 1;
  const std::string expected = ver20 ? ".mvx" : ".svt";
  std::string path = requestedPath;
  if (LowerExtension(path) != expected) path.clear();

  bool fromDialog = false;
  if (path.empty()) {
    FileDialogRequest request;
    request.defaultExtension = expected;
    request.filter = ver20 ? kVer20Filter : kCurrentFilter;
    // A case never saved is proposed as "無題" (the name the program calls it
    // by until it has one), never as a bare extension.
    request.initialName = GetFileTitle(GetFileNamePart(m_strDataPath), false);
    if (request.initialName.empty()) request.initialName = "無題";
    request.initialFolder =
        !m_strDataName.empty() ? std::filesystem::path(GetFolderOfPath(m_strDataPath))
                               : std::filesystem::path();
    std::optional<std::filesystem::path> chosen;
    if (m_host != nullptr) chosen = m_host->ChooseSaveFile(request);
    if (!chosen) return 0;
    path = chosen->string();
    fromDialog = true;
  }

  const std::int32_t version =
      m_nSaveFormat == 1 ? kVer20DataFileVersion
                         : m_nSaveFormat == 2 ? kPreGridWindowVersion : kDataFileVersion;
  try {
    const std::vector<std::uint8_t> bytes = StoreCase(version);
    platform::WriteFileAtomically(path, bytes);
  } catch (const platform::cp932::EncodingError& e) {
    ShowDocumentWarning(LoadMessageText(1002, 0) + "\n\n" + ErrorDetailText(e));
    return 0;
  } catch (const platform::ArchiveError& e) {
    ShowDocumentWarning(LoadMessageText(1002, 0) + "\n\n" + ErrorDetailText(e));
    return 0;
  }

  UpdateContours();
  if (fromDialog) {
    m_strDataPath = path;
    m_strDataName = GetFileNamePart(path);
    if (m_host != nullptr) m_host->AddPathToRecentList(path);
  }
  m_bModified = false;
  return 1;
}

std::int32_t COrbeckDoc::OpenTsunamiFile() {
  FileDialogRequest request;
  request.defaultExtension = ".svt";
  request.filter = kOpenFilter;
  const std::optional<std::filesystem::path> chosen = ChooseFileToOpen(request);
  if (!chosen) return 0;
  return LoadDocumentFile(chosen->string());
}

std::optional<std::filesystem::path> COrbeckDoc::ChooseFileToOpen(FileDialogRequest request) {
  if (!m_strDataName.empty()) {
    request.initialFolder = GetFolderOfPath(m_strDataPath);
  } else if (m_host != nullptr && m_host->GetSystemData() != nullptr &&
             !m_host->GetSystemData()->lastDataPath.empty()) {
    request.initialFolder = GetFolderOfPath(m_host->GetSystemData()->lastDataPath);
  }
  if (m_host == nullptr) return std::nullopt;
  return m_host->ChooseOpenFile(request);
}

std::optional<std::vector<std::uint8_t>> COrbeckDoc::ReadFileOrWarn(const std::string& path) {
  try {
    return platform::ReadWholeFile(path);
  } catch (const platform::ArchiveError&) {
    ShowDocumentWarning(LoadMessageText(1001, 0));
    return std::nullopt;
  }
}

std::unique_ptr<platform::ArchiveSource> OpenDataFile(const std::filesystem::path& path) {
  platform::FileHeadCheck head;
  head.bytes = sizeof(std::int32_t);
  head.accept = [](std::span<const std::uint8_t> first) {
    platform::Archive ar(std::vector<std::uint8_t>(first.begin(), first.end()));
    ReadVersion(ar);
  };
  return platform::OpenFileSource(path, kMaxDataFileBytes, head);
}

std::int32_t COrbeckDoc::LoadDocumentFile(const std::string& rawPath) {
  const std::string path = TrimWhiteSpace(rawPath);
  try {
    // Read once, as it goes: no copy of the file is held beside the case.
    platform::Archive ar(OpenDataFile(path));
    ReadCase(ar);
  } catch (const platform::FileError&) {
    // Missing, unreadable, not a regular file, or beyond the size limit.
    ShowDocumentWarning(LoadMessageText(1001, 0));
    return 0;
  } catch (const DataFileVersionError& e) {
    ShowDocumentWarning(LoadMessageText(1003, 0) + "\n\n" +
                        platform::Format("DATA IN = %d , MAX VER = %d",
                                         static_cast<std::int64_t>(e.version) -
                                             kOldestDataFileVersion,
                                         kDataFileVersion - kOldestDataFileVersion));
    return 0;
  } catch (const platform::ArchiveError& e) {
    ShowDocumentWarning(LoadMessageText(1001, 0) + "\n\n" + ErrorDetailText(e));
    return 0;
  } catch (const std::exception& e) {
    // Any other failure of the checking pass (a record that refuses a
    // value, memory): the case is still untouched.
    ShowDocumentWarning(LoadMessageText(1001, 0) + "\n\n" + ErrorDetailText(e));
    return 0;
  }

  m_strDataName = GetFileNamePart(path);
  m_strDataPath = path;
  if (m_host != nullptr) {
    m_host->AddPathToRecentList(path);
    if (CSystemData* settings = m_host->GetSystemData()) {
      settings->lastDataPath = path;
      try {
        settings->Save();
      } catch (const std::exception&) {
        // The settings store is a convenience; the case is loaded.
      }
    }
    m_host->SetDisplayMode(0);
  }
  m_nDisplayMode = 0;
  m_bPolygonEdit = 0;
  UpdateContours();
  RefreshTextures();
  if (m_host != nullptr)
    m_host->LoadLandslideCaseForTsunami(m_Tsunami.settings.landslideCaseFile, true);
  CleanTsunamiWorkFolders();
  m_bModified = false;
  return 1;
}

// Export and import of the data-exchange file (.mvr) with its companion
// bitmap.
#include <filesystem>
#include <system_error>

#include "core/file_helpers.h"
#include "core/image.h"
#include "core/messages.h"
#include "document/file_morvane_convert.h"
#include "document/file_path_parts.h"
#include "document/orbeck_doc.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "conditions/system_data.h"

namespace {

// File dialog filter in the "Label(*.ext)|*.ext||" form the host expects.
constexpr const char* kExchangeFilter = "MORVANE Convert File(*.mvr)|*.mvr||";
// Width and height, in pixels, of the square bitmap written beside an exchange file or into the
// working texture.
constexpr std::int32_t kTextureSize = 1024;

}  // namespace

// Replaces the extension with ".bmp", or appends ".bmp" when there is none. Only '/' counts as a
// separator, so "a/b.c/d" gives "a/b.c/d.bmp" while "x.mvr" gives "x.bmp".
std::string CompanionBitmapPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return path + ".bmp";
  return path.substr(0, dot) + ".bmp";
}

// Without a host, or when the dialog is cancelled, it returns 0. The suggested name is the data
// file's title without its extension, and the folder is suggested only when the case has a name.
std::int32_t COrbeckDoc::ExportExchangeFile() {
  m_Property.AllocateMeshParam();
  FileDialogRequest request;
  request.defaultExtension = ".mvr";
  request.filter = kExchangeFilter;
  request.initialName = GetFileTitle(GetFileNamePart(m_strDataPath), false);
  if (!m_strDataName.empty()) request.initialFolder = GetFolderOfPath(m_strDataPath);
  std::optional<std::filesystem::path> chosen;
  if (m_host != nullptr) chosen = m_host->ChooseSaveFile(request);
  if (!chosen) return 0;
  return ExportExchangeFileTo(chosen->string());
}

// A texture is recorded only when the ground's image file is set and exists. If the archive fails,
// warning 1002 is shown and 0 returned. Contours are rebuilt after a successful export.
std::int32_t COrbeckDoc::ExportExchangeFileTo(const std::string& path) {
  m_Property.AllocateMeshParam();
  CFileMorvaneConvert convert;
  const std::string& image = m_Fields[0]->GetTexture().imageFile;
  convert.m_bHasTexture = !image.empty() && FileExists(image) ? 1 : 0;
  try {
    platform::Archive ar;
    convert.WriteData(*this, ar);
    platform::WriteFileAtomically(path, ar.Bytes());
  } catch (const platform::ArchiveError& e) {
    ShowDocumentWarning(LoadMessageText(1002, 0) + "\n\n" + ErrorDetailText(e));
    return 0;
  }
  // The bitmap after the body, so that a file that cannot be written leaves
  // no bitmap behind.
  if (convert.m_bHasTexture != 0)
    ConvertImageToBitmap(image, CompanionBitmapPath(path), kTextureSize, kTextureSize);
  UpdateContours();
  return 1;
}

// Returns 0 when no file is chosen, otherwise the result of the import.
std::int32_t COrbeckDoc::ImportExchangeFile() {
  FileDialogRequest request;
  request.defaultExtension = ".mvr";
  request.filter = kExchangeFilter;
  const std::optional<std::filesystem::path> chosen = ChooseFileToOpen(request);
  if (!chosen) return 0;
  return ImportExchangeFileFrom(chosen->string());
}

// A leading format number other than kFormatNumber is refused with warning 1003. The subtraction
// in that message is done in 64 bits, so it cannot overflow.
std::int32_t COrbeckDoc::ImportExchangeFileFrom(const std::string& rawPath) {
  const std::string path = TrimWhiteSpace(rawPath);
  const std::optional<std::vector<std::uint8_t>> read = ReadFileOrWarn(path);
  if (!read) return 0;
  const std::vector<std::uint8_t>& bytes = *read;
  // Check the whole file on a scratch case first: a foreign or damaged file
  // leaves the open case as it was.
  try {
    platform::Archive probe(bytes);
    std::int32_t format = 0;
    probe >> format;
    if (format != CFileMorvaneConvert::kFormatNumber) {
      ShowDocumentWarning(LoadMessageText(1003, 0) + "\n\n" +
                          platform::Format("DATA IN = %d , MAX VER = %d",
                                           static_cast<std::int64_t>(format) - 1, 0));
      return 0;
    }
    COrbeckDoc scratch;
    CFileMorvaneConvert convert;
    platform::Archive ar(bytes);
    convert.ReadData(scratch, ar);
  } catch (const platform::ArchiveError& e) {
    ShowDocumentWarning(LoadMessageText(1001, 0) + "\n\n" + ErrorDetailText(e));
    return 0;
  }

  // Only after the scratch read succeeds are the tsunami state and the properties reset. The file
  // is then read again, this time into this document.
  m_Tsunami.Clear(true);
  m_Property.Reset();
  CFileMorvaneConvert convert;
  platform::Archive ar(bytes);
  const std::int32_t result = convert.ReadData(*this, ar);

  ShowContentOfAnalysisMode();
  m_nDisplayMode = 0;
  if (m_host != nullptr) m_host->SetDisplayMode(0);
  m_bPolygonEdit = 0;
  ApplyFieldDrawSetting(2);

  if (convert.m_bHasTexture != 0) {
    const std::string bitmap = CompanionBitmapPath(path);
    if (FileExists(bitmap)) {
      EnsureWorkingPaths();
      // The companion bitmap is converted into the working texture path, mapped to the unit square
      // and shared with fields 1 and 3. Without a texture in the file, the working texture files
      // are deleted.
      ConvertImageToBitmap(bitmap, m_strTexturePath, kTextureSize, kTextureSize);
      CTextureInformation& t = m_Fields[0]->GetTexture();
      t.imageFile = bitmap;
      t.secondFile = FilePathParts(path).fname;
      t.bitmapFile = m_strTexturePath;
      t.corners[0] = Point2D(0.0, 0.0);
      t.corners[1] = Point2D(1.0, 0.0);
      t.corners[2] = Point2D(1.0, 1.0);
      t.corners[3] = Point2D(0.0, 1.0);
      m_Fields[1]->GetTexture().Copy(&t);
      m_Fields[3]->GetTexture().Copy(&t);
      for (int k : {0, 1, 3}) m_Fields[k]->GetTexture().LoadTextureImage();
    }
  } else {
    DeleteTextureFiles();
  }
  // The imported case is not the previous case's file: leave it untitled so
  // that Save cannot overwrite that file.
  m_strDataPath.clear();
  m_strDataName.clear();
  return result;
}

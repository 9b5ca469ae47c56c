// The terrain texture's working bitmap and the tsunami system's working
// folders. Both live in the per-user data folder: the program folder is
// read-only on this platform.
#include <filesystem>
#include <system_error>

#include "core/file_helpers.h"
#include "core/image.h"
#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {
constexpr std::int32_t kTextureSize = 1024;

// Loads the texture when an OpenGL context exists; loading without one is
// the view's business on its next draw.
void LoadTexture(CTextureInformation& texture) { texture.LoadTextureImage(); }
}  // namespace

void COrbeckDoc::RefreshTextures() {
  CTextureInformation& ground = m_Fields[0]->GetTexture();
  CTextureInformation& moving = m_Fields[3]->GetTexture();
  if (ground.imageFile.empty()) {
    DeleteTextureFiles();
    return;
  }
  EnsureWorkingPaths();
  // A stored path from another platform (drive letter, backslashes) names
  // nothing here and counts as missing.
  const fs::path source = platform::PathFromStoredText(ground.imageFile);
  if (!platform::HasDriveLetter(ground.imageFile) && FileExists(source.string())) {
    ground.bitmapFile = m_strTexturePath;
    ConvertImageToBitmap(source, m_strTexturePath, kTextureSize, kTextureSize);
    LoadTexture(ground);
    moving.Copy(&ground);
    LoadTexture(moving);
    return;
  }
  // The image may have travelled with the data file: look beside it under
  // the stored name (its base name only, so a stored path cannot lead
  // elsewhere).
  const std::string stored =
      platform::PathFromStoredText(ground.secondFile.empty() ? ground.imageFile : ground.secondFile)
          .filename()
          .string();
  if (!m_strDataPath.empty() && !stored.empty()) {
    const fs::path candidate = fs::path(GetFolderOfPath(m_strDataPath)) / stored;
    if (FileExists(candidate.string())) {
      ground.bitmapFile = m_strTexturePath;
      ConvertImageToBitmap(candidate, m_strTexturePath, kTextureSize, kTextureSize);
      LoadTexture(ground);
      moving.imageFile = candidate.string();
      ground.imageFile = candidate.string();
      moving.Copy(&ground);
      LoadTexture(moving);
      return;
    }
  }
  ShowDocumentWarning(stored + " " + LoadMessageText(1012, 0));
  ground.Reset(1);
  moving.Reset(1);
}

void COrbeckDoc::DeleteTextureFiles() {
  EnsureWorkingPaths();
  std::error_code ec;
  for (const std::string& p : {m_strTexturePath, m_strPreviewPath}) {
    if (fs::is_regular_file(fs::symlink_status(p, ec))) fs::remove(p, ec);
  }
  m_Fields[0]->GetTexture().Reset(1);
  m_Fields[3]->GetTexture().Reset(1);
}

void COrbeckDoc::CleanTsunamiWorkFolders() {
  const fs::path root = TsunamiSystemFolder();
  // Only what the solver input writer and the solver put there.
  DeleteFolderTree(root / "Cntrl", {"*.fil", "*.cnt", "*.int", "*.opt"}, false);
  DeleteFolderTree(root / "Input", {"*.dat"}, false);
  DeleteFolderTree(root / "Output", {"*.dat", "*.txt", "*.nc"}, false);
}

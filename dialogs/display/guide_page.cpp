/*
 * Resolves a guide message into a window title, a page name and an optional size, then turns the
 * page name into a file under the program folder. PagePath rejects absolute or climbing names.
 * FindPage swaps an .mht or .mhtml archive for its .htm or .html twin and requires a regular file.
 * MissingPageHtml builds the fallback page with the wanted path escaped.
 */
#include "dialogs/display/guide_page.h"

#include <algorithm>
#include <system_error>

#include "core/messages.h"

namespace guide_page {

GuideRequest RequestFor(std::int32_t messageId) {
  GuideRequest r;
  r.title = LoadMessageText(messageId, 0);
  r.page = LoadMessageText(messageId, 1);
  // Only these two ids carry a size; every other id keeps 0 × 0.
  if (messageId == 1243) {
    r.width = 580;
    r.height = 600;
  } else if (messageId == 1241) {
    r.width = 700;
    r.height = 600;
  }
  return r;
}

std::vector<std::int32_t> GuideMessageIds() { return {1204, 1229, 1241, 1243}; }

std::optional<std::filesystem::path> PagePath(const std::filesystem::path& programFolder,
                                              std::string_view page) {
  std::string name(page);
  // Backslashes become '/' before the checks, so a "..\\" segment is seen as its own ".." part.
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::filesystem::path relative(name);
  // has_root_name also rejects a drive-relative name, which is not absolute.
  if (name.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  return programFolder / relative;
}

std::optional<std::filesystem::path> FindPage(const std::filesystem::path& programFolder,
                                              std::string_view page) {
  const std::optional<std::filesystem::path> path = PagePath(programFolder, page);
  if (!path) return std::nullopt;
  // Errors from is_regular_file go into ec and read as "not a file", so a missing or unreadable
  // path gives nothing instead of throwing.
  std::error_code ec;
  const auto isFile = [&ec](const std::filesystem::path& p) {
    return std::filesystem::is_regular_file(p, ec);
  };
  std::string ext = path->extension().string();
  // The extension is compared in lower case, so ".MHT" matches too.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".mht" || ext == ".mhtml") {
    // An archive page is shown from its HTML twin.
    for (const char* twin : {".htm", ".html"}) {
      std::filesystem::path alternative = *path;
      alternative.replace_extension(twin);
      if (isFile(alternative)) return alternative;
    }
    return std::nullopt;
  }
  if (isFile(*path)) return path;
  return std::nullopt;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string MissingPageHtml(const std::filesystem::path& wanted) {
  return "<html><body><h3>ガイドのページが見つかりません。</h3>"
         "<p>次のファイルがありません:</p><p><code>" +
         EscapeHtml(wanted.string()) +
         "</code></p><p>プログラムと一緒にインストールされた Systems フォルダを確認して"
         "ください。</p></body></html>";
}

}  // namespace guide_page

// The guide window's page: the title and page name of an opener's message,
// and where the page is found beside the installed program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace guide_page {

struct GuideRequest {
  std::string title;
  // Relative to the program folder, as the message table spells it
  // ("Systems\MouseMoveJ.mht").
  std::string page;
  // Outer size in pixels; 0 keeps the window's own size.
  int width = 0;
  int height = 0;
};

// Title (variant 0) and page (variant 1) of a message id: 1229 the view
// guide, 1204 the time-step explanation, 1241 the soil parameters (which
// opens at 700 x 600 pixels), 1243 the landslide-area setting (580 x 600).
GuideRequest RequestFor(std::int32_t messageId);
// Every message id whose page the program opens.
std::vector<std::int32_t> GuideMessageIds();

// The page's path under the program folder with '/' for '\'; nothing for a
// name that is absolute or climbs out of the folder.
std::optional<std::filesystem::path> PagePath(const std::filesystem::path& programFolder,
                                              std::string_view page);

// The file to show: the page itself, or, for a MIME archive (.mht, .mhtml)
// that the HTML window cannot read, the page of the same name ending in
// .htm or .html. Nothing when none of them is a regular file.
std::optional<std::filesystem::path> FindPage(const std::filesystem::path& programFolder,
                                              std::string_view page);

// What the window shows for a page that is not there.
std::string MissingPageHtml(const std::filesystem::path& wanted);

// Text for HTML: & < > " escaped.
std::string EscapeHtml(std::string_view text);

}  // namespace guide_page

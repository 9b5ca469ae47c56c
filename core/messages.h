// The built-in message table: the user-facing texts of the main program,
// fetched by id and variant (errors and warnings 1001-1043, menu captions
// 1101-1163, labels, prompts, questions, captions and help-page names
// 1201-1244). Texts are UTF-8.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The text of the id and variant. An id with one text ignores the variant;
// an id with several texts gives the empty string for a variant it does not
// list; an id without text gives the empty string. Help-page names are
// given in their stored form ("Systems\\TimeGuideJ.htm").
std::string LoadMessageText(std::int32_t id, std::int32_t variant);

// Start refused for a case that was never saved while no result folder is
// chosen: the results go beside the data file, so it must be saved first
// (message 1039 and the reason).
std::string SaveCaseForResultsText();

// The detail of a failure as a message box shows it, in Japanese: what was
// refused (reading or saving a file and which one, a text that code page
// 932 cannot hold, a broken or truncated file) and, where the system gave
// one, why. The exceptions' own texts are English and meant for logs.
std::string ErrorDetailText(const std::exception& error);

#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "console/console.h"
#include "data/document.h"
#include "data/settings.h"

namespace vellumark {

// Opens document n, asking for the disk while it is missing. Returns false when the
// reader pressed Esc at the prompt; cancelFlag then stays 1 for the caller to reset.
bool OpenDocument(Document& document, const std::filesystem::path& directory, int n,
                  Console& console, const Settings& settings, std::uint8_t& cancelFlag);

// The missing-file prompt; cancelFlag is 1 after Esc, 0 after any other key.
void PromptInsertDisk(Console& console, const Settings& settings, std::string_view fileName,
                      std::uint8_t& cancelFlag);

}  // namespace vellumark

#pragma once

#include <string_view>

namespace vellumark {

// The browser side of an exported site, kept as files in tools/web and built into the
// compiler.
extern const std::string_view ReaderScript;  // reader.js
extern const std::string_view ReaderStyle;   // reader.css, without the colours
}  // namespace vellumark

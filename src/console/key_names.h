#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumark {

// The KeyName of a key whose first byte is not 0.
std::string KeyNameOfCharacter(std::uint8_t code);
// The KeyName of an extended key, from its scan code ("Other" when unnamed).
std::string KeyNameOfScanCode(std::uint8_t scanCode);
// The scan code that the extended-key table names `name`, the reverse of
// KeyNameOfScanCode; only names that belong to one extended key alone.
std::optional<std::uint8_t> ScanCodeOfKeyName(std::string_view name);

}  // namespace vellumark

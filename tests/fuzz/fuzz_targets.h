#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellumark::fuzz {

// Thrown when an input breaks a property that holds for every input. Under libFuzzer
// it ends the run as a crash; in the replay test it fails the test.
struct PropertyBroken : std::logic_error {
    using std::logic_error::logic_error;
};

inline void Require(bool holds, const std::string& property) {
    if (!holds) throw PropertyBroken(property);
}

// Each target takes any bytes. It returns normally, or throws PropertyBroken (or lets
// an unexpected exception out) when the code under test did something wrong.

// MENU.DAT: read, written back, read again: the same settings and items.
void SettingsRoundTrip(std::string_view bytes);
// A document file: opened, its header read, every page and section walked in the
// viewer forwards and backwards (all four walks, or the one that the unused length
// byte of record 0 picks), and searched for a text it holds.
void DocumentOperations(std::string_view bytes);
// Terminal bytes: decoded whole and split across reads, the same valid keys.
void KeyDecoding(std::string_view bytes);
// A collection's source files (separated by SourceFileSeparator): compiled in memory;
// the result reads back as it was compiled.
void CollectionSources(std::string_view bytes);

inline constexpr std::string_view SourceFileSeparator = "\n\x1E\n";

struct Target {
    std::string_view name;  // the folder of its corpus and regressions
    void (*run)(std::string_view);
};

inline constexpr std::array<Target, 4> Targets{{
    {"settings", SettingsRoundTrip},
    {"document", DocumentOperations},
    {"keys", KeyDecoding},
    {"sources", CollectionSources},
}};

}  // namespace vellumark::fuzz

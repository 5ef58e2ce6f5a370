// Every stored input of every fuzz target, replayed through the same entry functions
// that the libFuzzer programs call: the seed corpus, and the inputs that once broke
// something (regressions/<target>/, one file each).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_targets.h"

namespace vellumark::fuzz {
namespace {

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReplayFolder(const Target& target, const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_NO_THROW(target.run(FileBytes(entry.path())));
    }
}

}  // namespace

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

namespace {

class StoredInputs : public ::testing::TestWithParam<Target> {};

TEST_P(StoredInputs, PassEveryProperty) {
    const std::filesystem::path root = VELLUMARK_FUZZ_INPUTS;
    const std::string name(GetParam().name);
    ASSERT_TRUE(std::filesystem::is_directory(root / "corpus" / name));
    ReplayFolder(GetParam(), root / "corpus" / name);
    ReplayFolder(GetParam(), root / "regressions" / name);
}

INSTANTIATE_TEST_SUITE_P(Targets, StoredInputs, ::testing::ValuesIn(Targets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vellumark::fuzz

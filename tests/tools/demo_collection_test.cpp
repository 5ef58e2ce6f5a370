// The demo collection: it compiles cleanly, every document keeps the format's rules,
// and it survives the trip back to source and into a collection again.
#include <gtest/gtest.h>

#include <set>

#include "collection_build.h"
#include "data/document.h"
#include "data/settings_file.h"
#include "document_source.h"
#include "source_files.h"
#include "test_collection.h"

namespace vellumark {
namespace {

const std::filesystem::path DemoSource = std::filesystem::path(VELLUMARK_EXAMPLES_DIR) / "demo";

// Cuts a document into its fixed-size records, header included. A rest shorter than a record is
// dropped silently, so callers that care must compare the sizes themselves.
std::vector<TextRecord> Records(const std::string& bytes) {
    std::vector<TextRecord> records;
    for (std::size_t at = 0; at + RecordSize <= bytes.size(); at += RecordSize) {
        records.push_back(DecodeRecord(reinterpret_cast<const unsigned char*>(bytes.data()) + at));
    }
    return records;
}

TEST(DemoCollection, EveryDocumentKeepsTheRulesOfTheFormat) {
    const BuildOutput output = CompileCollection(DemoSource);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(output.warnings.empty()) << output.warnings.front().Text();
    const ParsedSettings parsed = ParseSettingsText(output.files.at("MENU.DAT"), std::nullopt);
    EXPECT_EQ(parsed.badNumberLine, 0);
    EXPECT_GE(parsed.settings.ItemCount, 12);
    EXPECT_EQ(parsed.settings.OptionsEnabled, 1);
    EXPECT_EQ(parsed.settings.PrintSaveEnabled, 1);
    // The three files beyond the items are MENU.DAT and the information and distribution
    // documents.
    EXPECT_EQ(output.files.size(), parsed.settings.ItemCount + 3u);

    std::set<std::int16_t> codes;
    bool sections = false;
    for (int n = 1; n <= parsed.settings.ItemCount + 2; ++n) {
        const std::string name = std::to_string(n) + ".DAT";
        ASSERT_TRUE(output.files.contains(name)) << name;
        const std::vector<TextRecord> records = Records(output.files.at(name));
        ASSERT_GE(records.size(), 3u) << name;
        // Shows that Records dropped no partial record at the end.
        ASSERT_EQ(output.files.at(name).size(), records.size() * RecordSize) << name;
        EXPECT_TRUE(IsPageEnd(records.back().LineCode)) << name;
        int pageEnds = 0;
        int rows = 0;
        // Records 0 and 1 are the header, and their codes hold the sections flag and the page
        // count, so they must stay out of the row count and the set of codes.
        for (std::size_t r = 2; r < records.size(); ++r) {
            const std::int16_t code = records[r].LineCode;
            codes.insert(code);
            // Codes 10, 30 and 35 are the lines of double height. One that ends a page carries a
            // page-end code instead and so counts as one row.
            rows += (code == 10 || code == 30 || code == 35) ? 2 : 1;
            EXPECT_LE(rows, PageRows) << name << " record " << r;
            if (IsPageEnd(code)) {
                ++pageEnds;
                // The row that ends a page belongs to it, so the count restarts only after that
                // row has been checked.
                rows = 0;
            }
        }
        EXPECT_EQ(records[1].LineCode, pageEnds) << name;
        sections = sections || records[0].LineCode == 1;
    }
    EXPECT_TRUE(sections);
    // The sets must be equal, so the demo has to use each of these codes at least once and no
    // other. Dropping the only line of a kind from the demo fails here.
    EXPECT_EQ(codes,
              (std::set<std::int16_t>{0, 10, 15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 99}));
}

// Compares the two compiled folders and not the sources, since one record can be written in
// several ways as source. Each folder must be written before the next step reads it.
TEST(DemoCollection, ComesBackByteForByteFromItsDecompiledSource) {
    testing::TempDirectory collection;
    testing::TempDirectory source;
    testing::TempDirectory again;
    WriteFiles(collection.path(), CompileCollection(DemoSource));

    const BuildOutput decompiled = DecompileCollection(collection.path());
    EXPECT_TRUE(decompiled.warnings.empty());
    WriteFiles(source.path(), decompiled);
    WriteFiles(again.path(), CompileCollection(source.path()));

    EXPECT_EQ(testing::ReadFolder(again.path()), testing::ReadFolder(collection.path()));
}

// A collection the compiler would not write itself: a sections flag that does not
// follow the section ends, an unknown code, body texts that read like markers, empty
// rows at both ends of the text and settings from another writer.
TEST(Decompile, KeepsWhatTheSourceCanExpress) {
    testing::TempDirectory collection;
    testing::WriteMenuDat(collection.path(), testing::MenuDatLines(1));
    // The 1 after the records is the sections flag. The compiler would derive 0, as the only
    // section end, code 90, closes the document, so the source has to state the flag. Document 2
    // carries a flag of 7, which must come back as 7 and not just as a yes.
    testing::WriteDocument(collection.path(), 1, "  Odd one",
                           {{"", 20},
                            {"= not a title", 20},
                            {"@home", 20},
                            {"|", 20},
                            {"code twelve", 12},
                            {"", -7},
                            {"~", 40},
                            {"", 20},
                            {"", 90}},
                           1);
    testing::WriteDocument(collection.path(), 2, "", {{"", 50}}, 7);
    testing::WriteDocument(collection.path(), 3, "Distribution", {{"x", 60}});

    testing::TempDirectory source;
    testing::TempDirectory again;
    const BuildOutput decompiled = DecompileCollection(collection.path());
    EXPECT_TRUE(decompiled.warnings.empty()) << decompiled.warnings.front().Text();
    WriteFiles(source.path(), decompiled);
    WriteFiles(again.path(), CompileCollection(source.path()));

    auto original = testing::ReadFolder(collection.path());
    auto compiled = testing::ReadFolder(again.path());
    EXPECT_EQ(compiled, original);
}

TEST(Decompile, WarnsAboutWhatACompileWouldChange) {
    testing::TempDirectory collection;
    std::vector<std::string> menu = testing::MenuDatLines(1);
    // Counted from 0, the foreground of the text body follows three texts, three numbers, four
    // grid columns, the file name and two colour pairs: 3 + 3 + 4 + 1 + 4 = 15.
    menu[15] = "42";  // TextBodyColours foreground, as a colour dialog may store it
    testing::WriteMenuDat(collection.path(), menu);
    // The header claims 5 pages, but just two records end one. Document 2 stops on code 20, which
    // ends no page, and document 3 is in order, to show that it adds no warning.
    testing::WriteDocument(collection.path(), 1, "Count", {{"a", 40}, {"b", 40}}, 0, 5);
    testing::WriteDocument(collection.path(), 2, "Open", {{"a", 40}, {"no end", 20}});
    testing::WriteDocument(collection.path(), 3, "D", {{"x", 40}});
    const BuildOutput decompiled = DecompileCollection(collection.path());
    // Settings are reported first, then the documents by number. The size is asserted because the
    // checks below index the list.
    ASSERT_EQ(decompiled.warnings.size(), 3u);
    EXPECT_EQ(decompiled.warnings[0].place.file, "MENU.DAT");
    EXPECT_NE(decompiled.warnings[0].message.find("TextBodyColours holds the colour code 42"),
              std::string::npos);
    EXPECT_EQ(decompiled.warnings[1].place.file, "1.DAT");
    EXPECT_NE(decompiled.warnings[1].message.find("counts 5 pages"), std::string::npos);
    EXPECT_EQ(decompiled.warnings[2].place.file, "2.DAT");
    EXPECT_NE(decompiled.warnings[2].message.find("not a page end"), std::string::npos);
}

}  // namespace
}  // namespace vellumark

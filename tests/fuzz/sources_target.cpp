// The collection compiler over source files of any bytes.
#include <map>
#include <vector>

#include "collection_build.h"
#include "data/document.h"
#include "data/settings_file.h"
#include "document_source.h"
#include "fuzz_targets.h"
#include "settings_source.h"

namespace vellumark::fuzz {
namespace {

std::vector<std::string_view> SplitFiles(std::string_view bytes) {
    std::vector<std::string_view> files;
    for (;;) {
        const std::size_t at = bytes.find(SourceFileSeparator);
        files.push_back(bytes.substr(0, at));
        if (at == std::string_view::npos) return files;
        bytes.remove_prefix(at + SourceFileSeparator.size());
    }
}

// The files in order: collection.txt, items.txt, information.txt, distribution.txt,
// then the documents in the order the compiler asks for them. A file beyond the input
// is missing.
class InputSources {
  public:
    explicit InputSources(std::string_view bytes) : files_(SplitFiles(bytes)) {
        for (const char* name :
             {SettingsSourceName, ItemListName, InformationSourceName, DistributionSourceName}) {
            Assign(name);
        }
    }
    std::string Read(const std::string& name, const SourcePlace& place) {
        const std::size_t index = Assign(name);
        if (index >= files_.size()) Fail(place, "cannot read " + name);
        return std::string(files_[index]);
    }

  private:
    std::size_t Assign(const std::string& name) {
        return indexOf_.emplace(name, indexOf_.size()).first->second;
    }
    std::vector<std::string_view> files_;
    std::map<std::string, std::size_t> indexOf_;
};

const unsigned char* RecordAt(const std::string& bytes, std::size_t record) {
    return reinterpret_cast<const unsigned char*>(bytes.data()) + record * RecordSize;
}

// A compiled document: whole records, a page count that counts its page ends, a page
// end on its last record, and source that compiles back to the same bytes.
void CheckDocument(const std::string& name, const std::string& bytes) {
    Require(bytes.size() % RecordSize == 0 && bytes.size() >= 3 * RecordSize,
            name + " is whole records: a header and at least one line");
    const std::size_t records = bytes.size() / RecordSize;
    int pageEnds = 0;
    for (std::size_t record = 2; record < records; ++record) {
        if (IsPageEnd(RecordLineCode(RecordAt(bytes, record)))) ++pageEnds;
    }
    Require(RecordLineCode(RecordAt(bytes, 1)) == pageEnds, name + " counts its pages");
    Require(IsPageEnd(RecordLineCode(RecordAt(bytes, records - 1))), name + " ends a page");

    std::vector<Diagnostic> warnings;
    const std::string source = DocumentSourceText(bytes, name, warnings);
    if (!warnings.empty()) return;
    const DocumentSource again = ParseDocumentSource(SplitLines(source), name);
    Require(DocumentFileBytes(again, again.title.value_or("")) == bytes,
            name + " compiles back from its source to the same bytes");
}

}  // namespace

void CollectionSources(std::string_view bytes) {
    InputSources sources(bytes);
    BuildOutput output;
    try {
        output = CompileSources([&sources](const std::string& name, const SourcePlace& place) {
            return sources.Read(name, place);
        });
    } catch (const SourceError&) {
        return;  // a fault of the source, named by its place
    }
    const auto menu = output.files.find("MENU.DAT");
    Require(menu != output.files.end(), "a compiled collection has a MENU.DAT");
    const ParsedSettings parsed = ParseSettingsText(menu->second, std::nullopt);
    Require(parsed.badNumberLine == 0, "MENU.DAT holds numbers on its number lines");
    Require(SettingsFileText(parsed.settings, parsed.items) == menu->second,
            "MENU.DAT reads back as it was written");
    Require(output.files.size() == parsed.settings.ItemCount + 3u,
            "one document for each item, Information and Distribution");
    for (const auto& [name, fileBytes] : output.files) {
        if (name != "MENU.DAT") CheckDocument(name, fileBytes);
    }
}

}  // namespace vellumark::fuzz

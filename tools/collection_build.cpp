/*
 * Compiles a folder of text sources into a collection and turns a collection back into such
 * sources. Both directions build their files in memory as a BuildOutput, which WriteFiles then
 * puts on disk. CompileSources gets its text through a SourceReader, and CompileCollection is the
 * same compile with a reader over a folder. The settings, the item list and the documents are
 * separate ErrorCollector steps, so a fault in one does not keep the others from being checked,
 * and ThrowIfAny has to come before MENU.DAT is made. In both directions items count from 1 and
 * the two extra documents take the next two numbers.
 */
#include "collection_build.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "data/collection_files.h"
#include "data/settings_file.h"
#include "document_source.h"
#include "settings_source.h"
#include "text/code_page_437.h"

namespace vellumark {
namespace {

// One line of the item list: the document file and, when given, the menu name.
struct ItemSource {
    std::string file;
    // Unset when the line has no bar, which makes the document's title the menu name. A bar sets
    // it, even when the name comes out empty.
    std::optional<std::string> name;  // code page 437
    SourcePlace place;
};

// One line of the item list: nothing for a comment or a blank line.
std::optional<ItemSource> ParseItemLine(const std::string& text, const SourcePlace& place) {
    const std::string_view line = TrimBlanks(text);
    if (line.empty() || line.front() == '#') return std::nullopt;
    // The first bar splits the line, so a name may hold further bars but a file name cannot hold
    // one. Without a bar `substr` takes the whole line.
    const std::size_t bar = line.find('|');
    ItemSource item{std::string(TrimBlanks(line.substr(0, bar))), std::nullopt, place};
    if (item.file.empty()) Fail(place, "an item is written \"document file | menu name\"");
    if (bar != std::string_view::npos) {
        // The reader drops the blanks at the end of a name; so does the compiler.
        std::string name = Utf8ToCp437(UnquoteValue(text.substr(text.find('|') + 1)), place,
                                       TextUse::SettingsLine);
        // For a name of nothing but blanks the search gives npos, and npos + 1 is 0, so the whole
        // name is erased. The length is tested after this and after the conversion, where one byte
        // is one character.
        name.erase(name.find_last_not_of(' ') + 1);
        if (name.size() > 80) {
            Fail(place, "a menu name holds at most 80 characters, this one has " +
                            std::to_string(name.size()));
        }
        item.name = std::move(name);
    }
    return item;
}

std::vector<ItemSource> ParseItemList(const std::vector<std::string>& lines) {
    std::vector<ItemSource> items;
    ErrorCollector errors;
    bool full = false;  // the items beyond the 104th are not looked at
    for (std::size_t i = 0; i < lines.size() && !full; ++i) {
        const SourcePlace place{ItemListName, static_cast<int>(i) + 1};
        errors.Run([&] {
            std::optional<ItemSource> item = ParseItemLine(lines[i], place);
            if (!item) return;
            // Tested before the item is added: the 104th sets `full`, Fail leaves this step and
            // the loop stops, so a long list gives one error instead of one for each item too
            // many. Comments and blank lines have returned by then and do not count.
            full = items.size() == MaxMenuItems;
            if (full) Fail(place, "the menu holds at most 103 items");
            items.push_back(std::move(*item));
        });
    }
    // Comes before the test for an empty list, so that a list whose lines are all faulty reports
    // those faults and not that it names no items.
    errors.ThrowIfAny();
    if (items.empty()) Fail({ItemListName, 0}, "the item list names no items");
    return items;
}

// A document title used as the menu name: without its trailing blanks, which the
// reader drops, and only when MENU.DAT can hold its characters.
std::string MenuNameFromTitle(std::string title, const SourcePlace& place) {
    // MENU.DAT is read by lines, so a line break would split the name in two; 1A is the
    // end-of-file mark of DOS text files.
    if (title.find_first_of("\n\r\x1A") != std::string::npos) {
        Fail(place,
             "the document's title holds a character that cannot stand in MENU.DAT; "
             "give the item a name after a \"|\"");
    }
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
}

DocumentSource ReadDocument(const SourceReader& read, const std::string& file,
                            const SourcePlace& namedAt) {
    return ParseDocumentSource(SplitLines(read(file, namedAt)), file);
}

// Compiles one document; its title is its own "@title" or else `fallbackTitle`.
std::string CompileDocument(const DocumentSource& document, const std::string& fallbackTitle,
                            const SourcePlace& namedAt, BuildOutput& output) {
    const std::string title = document.title.value_or(fallbackTitle);
    // An "@title" was already held to 76 characters when it was parsed, so this catches a menu
    // name used as title: one of 77 to 80 characters fits the menu but not the document.
    if (title.size() > 76) {
        Fail(namedAt,
             "the name is used as the document's title, which holds at most 76 "
             "characters; give the document a shorter @title");
    }
    output.warnings.insert(output.warnings.end(), document.warnings.begin(),
                           document.warnings.end());
    return DocumentFileBytes(document, title);
}

std::string DocumentName(int number) {
    return std::to_string(number) + ".DAT";
}

std::string ReadCollectionFile(const std::filesystem::path& directory, const std::string& name) {
    const std::filesystem::path path = FindCollectionFile(directory, name);
    return ReadSourceFile(path, {path.filename().string(), 0});
}

std::string SourceFileName(int item, int itemCount) {
    if (item == itemCount + 1) return InformationSourceName;
    if (item == itemCount + 2) return DistributionSourceName;
    // Pads to two digits: 7 gives item07.txt, 12 item12.txt and 103 item103.txt. The `min` keeps
    // the unsigned 2 - 3 of a three-digit number from wrapping to a huge count of zeros.
    std::string number = std::to_string(item);
    return std::string("item")
        .append(2 - std::min<std::size_t>(number.size(), 2), '0')
        .append(number)
        .append(".txt");
}

}  // namespace

BuildOutput CompileCollection(const std::filesystem::path& sourceDirectory) {
    return CompileSources([&sourceDirectory](const std::string& name, const SourcePlace& place) {
        return ReadSourceFile(sourceDirectory / name, place);
    });
}

BuildOutput CompileSources(const SourceReader& read) {
    BuildOutput output;
    ErrorCollector errors;
    Settings settings;
    errors.Run([&] {
        settings =
            ParseSettingsSource(SplitLines(read(SettingsSourceName, {SettingsSourceName, 0})),
                                SettingsSourceName, output.warnings);
    });
    std::vector<ItemSource> itemList;
    errors.Run([&] {
        itemList = ParseItemList(SplitLines(read(ItemListName, {ItemListName, 0})));
    });
    // This is 0 when the list had a fault. The extra documents are still checked below, under
    // numbers that would be wrong, but ThrowIfAny then keeps that output from being returned.
    const int itemCount = static_cast<int>(itemList.size());
    if (itemCount > 76 && itemCount < MaxMenuItems) {
        output.warnings.push_back(
            {itemList.back().place, "the menu has a layout for 1 to 76 items or for exactly 103"});
    }

    MenuItems items;
    for (int i = 1; i <= itemCount; ++i) {
        errors.Run([&] {
            const ItemSource& item = itemList[i - 1];
            const DocumentSource document = ReadDocument(read, item.file, item.place);
            if (!item.name && !document.title) {
                Fail(item.place,
                     "the item has no name: give it one after a \"|\" or give "
                     "its document a @title");
            }
            items.names[i] =
                item.name ? *item.name : MenuNameFromTitle(*document.title, item.place);
            output.files[DocumentName(i)] =
                CompileDocument(document, items.names[i], item.place, output);
        });
    }
    const std::pair<const char*, const char*> extras[] = {{InformationSourceName, "Information"},
                                                          {DistributionSourceName, "Distribution"}};
    for (int extra = 0; extra < 2; ++extra) {
        errors.Run([&] {
            const SourcePlace place{extras[extra].first, 0};
            const DocumentSource document = ReadDocument(read, extras[extra].first, place);
            output.files[DocumentName(itemCount + 1 + extra)] =
                CompileDocument(document, extras[extra].second, place, output);
        });
    }
    errors.ThrowIfAny();
    // Set after the settings step, which assigns the whole struct. The cast loses nothing, as
    // ParseItemList lets at most 103 items through.
    settings.ItemCount = static_cast<std::uint8_t>(itemCount);
    output.files["MENU.DAT"] = SettingsFileText(settings, items);
    return output;
}

BuildOutput DecompileCollection(const std::filesystem::path& collectionDirectory) {
    BuildOutput output;
    const ParsedSettings parsed =
        ParseSettingsText(ReadCollectionFile(collectionDirectory, "MENU.DAT"), std::nullopt);
    if (parsed.badNumberLine != 0) {
        Fail({"MENU.DAT", parsed.badNumberLine}, "the line holds no number");
    }
    const int itemCount = parsed.settings.ItemCount;
    // Must come before the loop, which uses the count to index the item names.
    if (itemCount > MaxMenuItems) Fail({"MENU.DAT", 4}, "more than 103 items");
    output.files[SettingsSourceName] = SettingsSourceText(parsed.settings, output.warnings);

    std::string itemList =
        "# The menu items in menu order: the document file, a \"|\", the name on the menu.\n";
    for (int i = 1; i <= itemCount + 2; ++i) {
        const std::string fileName = SourceFileName(i, itemCount);
        const std::string bytes = ReadCollectionFile(collectionDirectory, DocumentName(i));
        output.files[fileName] = DocumentSourceText(bytes, DocumentName(i), output.warnings);
        if (i <= itemCount) {
            itemList += fileName + " | " + QuoteValue(Cp437ToUtf8(parsed.items.names[i])) + "\n";
        }
    }
    output.files[ItemListName] = itemList;
    return output;
}

void WriteFiles(const std::filesystem::path& directory, const BuildOutput& output) {
    std::error_code error;
    if (std::filesystem::exists(directory, error) &&
        !std::filesystem::is_directory(directory, error)) {
        throw std::runtime_error(directory.string() + " is not a folder");
    }
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw std::runtime_error("cannot make the folder " + directory.string() + ": " +
                                 error.message());
    }
    // The process number keeps two runs that write to one folder from sharing partial files. The
    // partials lie in the target folder itself, so the later rename does not have to cross file
    // systems.
    const std::string suffix = ".partial-" + std::to_string(::getpid());
    std::vector<std::filesystem::path> written;
    const auto removeWritten = [&] {
        std::error_code ignored;
        for (const auto& path : written) std::filesystem::remove(path, ignored);
    };
    for (const auto& [name, bytes] : output.files) {
        const std::filesystem::path partial = directory / (name + suffix);
        // Noted before the file is opened, so that a half-written one is removed too.
        written.push_back(partial);
        errno = 0;
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand before the stream is tested: buffered bytes may fail to reach the disk
        // only now, for example when it is full, and the destructor would not report that.
        out.close();
        if (!out) {
            const std::string reason = errno != 0 ? std::strerror(errno) : "write error";
            removeWritten();
            throw std::runtime_error("cannot write " + partial.string() + ": " + reason);
        }
    }
    for (const auto& [name, bytes] : output.files) {
        // Starts once all partials are complete and replaces a file of the same name. The map is
        // sorted by name, so the numbered documents of a compiled collection are in place before
        // MENU.DAT.
        std::filesystem::rename(directory / (name + suffix), directory / name, error);
        if (error) {
            removeWritten();
            throw std::runtime_error("cannot put " + (directory / name).string() +
                                     " in place: " + error.message());
        }
    }
}

}  // namespace vellumark

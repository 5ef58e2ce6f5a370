/*
 * Turns the drawn screens of a collection into the text of a static site, held in memory by file
 * name. ExportWebSite has the collection drawn once and then reads that result for the menu page,
 * the document pages and the shared script. On a page, a table of cell uses starts from a
 * comparison with the background and is then overwritten with links and keys; ScreenHtml groups
 * the cells by colour and use into HTML. Beside that HTML stands a JSON block with the numbers
 * behind it. Screen texts stay in code page 437, one byte per cell, until they are written out as
 * UTF-8.
 */
#include "web_export.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "source_text.h"
#include "text/code_page_437.h"
#include "web_assets.h"
#include "web_screens.h"

namespace vellumark {
namespace {

// The sixteen colours of the DOS text screen, by colour code.
constexpr std::array<std::string_view, 16> Palette{
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// What a cell of a screen does besides showing its character: it opens a page (a
// document number, or MenuLink for the menu), stands for a key, or is background that
// screen readers skip.
constexpr int MenuLink = -1;
// Equality decides where a run of cells ends in ScreenHtml, so a field added here also splits
// runs. The key is a view and does not own its text: it must point to something that outlives the
// table, as the literals passed to MarkBarWord do.
struct CellUse {
    int link = 0;
    std::string_view key;
    bool background = false;
    bool operator==(const CellUse&) const = default;
};
using CellUses = std::array<CellUse, ScreenColumns * ScreenRows>;

// The parts as one text. Appending, rather than adding a literal to a temporary
// string, keeps GCC 12's optimiser from seeing overlaps that are not there.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

std::string Number(int number) {
    return std::to_string(number);
}

std::string Glyphs(std::string_view cp437) {
    return Cp437ToUtf8(cp437);
}

// Works byte by byte on UTF-8: the bytes of a multi-byte character are 0x80 or higher, so they
// match no case and pass through unchanged. A single quote is left alone, so an attribute that
// holds the result must be in double quotes.
std::string EscapeHtml(std::string_view text) {
    std::string escaped;
    for (char character : text) {
        switch (character) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case ':':  // so that no text reads as an address on the web
                escaped += "&#58;";
                break;
            default:
                escaped += character;
        }
    }
    return escaped;
}

// A JSON string of UTF-8 text, safe inside a script element, with no colon that could
// make a text read as an address on the web.
std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char character : text) {
        // Where char is signed, the bytes of a non-ASCII character would be negative, count as
        // below 0x20 and be escaped one by one as wrong characters.
        const auto byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            json += '\\';
            json += character;
        } else if (byte < 0x20 || character == '<' || character == '>' || character == '&' ||
                   character == ':') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += character;
        }
    }
    json += '"';
    return json;
}

template <typename Items, typename Write>
std::string JsonArray(const Items& items, Write write) {
    std::string json = "[";
    for (const auto& item : items) {
        // More than the opening bracket means that an item came before. This holds as long as
        // write returns some text for an item; an empty list gives [].
        if (json.size() > 1) json += ',';
        json += write(item);
    }
    json += ']';
    return json;
}

std::string JsonNumbers(const std::vector<int>& numbers) {
    return JsonArray(numbers, [](int number) { return std::to_string(number); });
}

std::string OverlayJson(const Overlay& overlay) {
    return JsonArray(overlay, [](const CellWrite& write) {
        return Join({"[", Number(write.cell), ",", Number(write.character), ",",
                     Number(write.attribute), "]"});
    });
}

// The low four bits give the foreground, the next three the background and the top bit the class
// k: 0x9E becomes "f14 b1 k".
std::string CellClasses(std::uint8_t attribute) {
    std::string classes =
        Join({"f", Number(attribute & 0x0F), " b", Number((attribute >> 4) & 0x07)});
    if (attribute & 0x80) classes += " k";
    return classes;
}

std::string LinkTarget(int link) {
    return link == MenuLink ? "index.html" : Join({Number(link), ".html"});
}

// One run of cells of equal attribute and use.
std::string RunHtml(std::string_view cp437, std::uint8_t attribute, const CellUse& use) {
    std::string span = Join({"<span class=\"", CellClasses(attribute), "\""});
    if (use.background) span += " aria-hidden=\"true\"";
    if (!use.key.empty()) span += Join({" data-key=\"", use.key, "\""});
    span += Join({">", EscapeHtml(Glyphs(cp437)), "</span>"});
    // Zero stands for no page, so a cell that has just a key gets a span without an anchor.
    // MenuLink is -1 and therefore still counts as a link.
    if (use.link == 0) return span;
    return Join({"<a href=\"", LinkTarget(use.link), "\" data-go=\"", Number(use.link), "\">", span,
                 "</a>"});
}

// The 80 x 25 cells as text in a monospace grid: one line per row, one span per run of
// cells of equal attribute.
std::string ScreenHtml(const ScreenImage& screen, const CellUses& uses) {
    std::string html = "<pre class=\"screen\">";
    for (int row = 1; row <= ScreenRows; ++row) {
        int column = 1;
        while (column <= ScreenColumns) {
            const int first = column;
            // A cell takes two bytes, character then attribute, while the table of uses has one
            // entry per cell, hence the halving: column 1 of row 2 is at byte 160 and entry 80.
            const int offset = CellOffset(first, row);
            const std::uint8_t attribute = screen[offset + 1];
            const CellUse& use = uses[offset / 2];
            std::string cp437;
            // The first cell matches itself, so a run holds at least one cell and the outer loop
            // moves on. A run stops at the end of its row, so a link that goes on in the next row
            // becomes a second anchor.
            while (column <= ScreenColumns && screen[CellOffset(column, row) + 1] == attribute &&
                   uses[CellOffset(column, row) / 2] == use) {
                cp437 += static_cast<char>(screen[CellOffset(column, row)]);
                ++column;
            }
            html += RunHtml(cp437, attribute, use);
        }
        if (row < ScreenRows) html += '\n';
    }
    html += "</pre>";
    return html;
}

// Kept in code page 437 so that an index in the string is the column less one. In UTF-8, where a
// glyph can take several bytes, it would not be.
std::string RowText(const ScreenImage& screen, int row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column)
        text += static_cast<char>(screen[CellOffset(column, row)]);
    return text;
}

// Cells of rows 3 to 23 that hold the background as the menu screen painted it.
CellUses BackgroundUses(const ScreenImage& screen, const ScreenImage& background) {
    // Rows outside 3 to 23 keep background false, so screen readers still get them. Both bytes
    // have to match: a blank in other colours than the background's does not count. The table
    // starts afresh, so links and keys have to be marked after this call.
    CellUses uses{};
    for (int row = 3; row <= 23; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const int offset = CellOffset(column, row);
            uses[offset / 2].background = screen[offset] == background[offset] &&
                                          screen[offset + 1] == background[offset + 1];
        }
    }
    return uses;
}

// A word of the command bar on line 2 opens a page or stands for its key.
void MarkBarWord(CellUses& uses, const ScreenImage& screen, std::string_view word, int link,
                 std::string_view key) {
    // The first match counts, with case, and a bar without the word leaves the table as it was.
    // Index 5 in the row gives entry 80 + 5 = 85, which is column 6 of row 2.
    const std::size_t at = RowText(screen, 2).find(word);
    if (at == std::string::npos) return;
    for (std::size_t i = 0; i < word.size(); ++i) {
        CellUse& use = uses[ScreenColumns + at + i];
        use.link = link;
        use.key = key;
    }
}

// The title is escaped here; the class, body and data go in as they are, so callers must pass
// finished HTML and JSON. The data block and collection.js stand before reader.js, because plain
// script elements run in document order and both are then in place when it starts.
std::string PageHtml(std::string_view title, std::string_view bodyClass, const std::string& body,
                     const std::string& data) {
    return Join(
        {"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>",
         EscapeHtml(title),
         "</title>\n<link rel=\"stylesheet\" href=\"reader.css\">\n</head>\n"
         "<body class=\"",
         bodyClass, "\">\n<main>\n", body,
         "</main>\n<script type=\"application/json\" id=\"screen-data\">", data,
         "</script>\n<script src=\"collection.js\"></script>\n"
         "<script src=\"reader.js\"></script>\n</body>\n</html>\n"});
}

// A title for the browser: its glyphs without the blanks around them.
std::string TitleOf(std::string_view cp437, std::string_view otherwise) {
    // A title of nothing but blanks ends up empty and gives way to the other text, such as
    // "Document 3".
    const std::string title(TrimBlanks(Glyphs(cp437)));
    return title.empty() ? std::string(otherwise) : title;
}

std::string MenuPage(const CollectionScreens& screens) {
    const MenuScreens& menu = screens.menu;
    const int itemCount = screens.settings.ItemCount;
    CellUses uses = BackgroundUses(menu.start, menu.background);
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItemCells& item = menu.items[i];
        // Such an item gets no link, but it still goes into the JSON list below, which keeps
        // position i for item i + 1.
        if (item.firstCell < 0) continue;
        for (std::size_t k = 0; k < item.text.size(); ++k) {
            const std::size_t cell = static_cast<std::size_t>(item.firstCell) + k;
            // Replaces the background mark, so that the blanks around a name belong to the link
            // too. Cells past the end of the screen are dropped. The link is i + 1 because
            // documents count from 1.
            if (cell < uses.size()) uses[cell] = {static_cast<int>(i) + 1, "", false};
        }
    }
    MarkBarWord(uses, menu.start, "Find", 0, "F");
    // The two extra documents follow the items: with 10 items they are 11.html and 12.html.
    MarkBarWord(uses, menu.start, "Information", itemCount + 1, "I");
    MarkBarWord(uses, menu.start, "Distribution", itemCount + 2, "D");

    // Paired by position with menu.moves, which is filled in the order of AllMoves in
    // web_screens.cpp; a change to one order has to be made in both.
    static constexpr std::array<std::string_view, 6> MoveNames{"Back", "On",    "Right",
                                                               "Left", "First", "Last"};
    std::string moves = "{";
    for (std::size_t m = 0; m < menu.moves.size(); ++m) {
        if (m > 0) moves += ',';
        moves += Join({JsonString(MoveNames[m]), ":", JsonNumbers(menu.moves[m])});
    }
    moves += '}';
    const std::string items = JsonArray(menu.items, [](const MenuItemCells& item) {
        return Join({"[", Number(item.firstCell), ",", JsonString(Glyphs(item.text)), "]"});
    });
    const std::string data = Join(
        {"{\"menu\":{\"items\":", items, ",\"itemAttribute\":", Number(menu.itemAttribute),
         ",\"itemCursorAttribute\":", Number(menu.itemCursorAttribute),
         ",\"highlightAttribute\":", Number(menu.highlightAttribute), ",\"moves\":", moves, "}}"});
    const std::string body = Join({"<section class=\"menu\" id=\"menu\" aria-label=\"Menu\">",
                                   ScreenHtml(menu.start, uses), "</section>\n"});
    return PageHtml(TitleOf(screens.settings.TitleText, "Menu"), "menu-screen", body, data);
}

std::string DocumentPage(const CollectionScreens& screens, const DocumentScreens& document) {
    std::string body;
    std::string pages;
    // The pages go into one file as sections with the ids page-1, page-2 and so on. The number
    // after "of" comes from the document's header and not from the count of pages drawn, so the
    // two can differ.
    for (std::size_t i = 0; i < document.pages.size(); ++i) {
        const PageScreen& page = document.pages[i];
        CellUses uses = BackgroundUses(page.screen, screens.menu.background);
        MarkBarWord(uses, page.screen, "<Esc>", MenuLink, "Esc");
        MarkBarWord(uses, page.screen, "Find", 0, "F");
        MarkBarWord(uses, page.screen, "Continue", 0, "C");
        MarkBarWord(uses, page.screen, "Return", 0, "R");
        const std::string number = Number(static_cast<int>(i) + 1);
        body += Join({"<section class=\"page\" id=\"page-", number, "\" aria-label=\"Page ", number,
                      " of ", Number(document.pageCount), "\">", ScreenHtml(page.screen, uses),
                      "</section>\n"});
        if (i > 0) pages += ',';
        // Page numbers count from 1: [0,4] for page 1 means that Minus leaves the viewer and Plus
        // shows page 4.
        pages += Join({"[", Number(page.minusPage), ",", Number(page.plusPage), "]"});
    }
    const std::string data =
        Join({"{\"document\":", Number(document.number), ",\"pages\":[", pages, "]}"});
    return PageHtml(TitleOf(document.title, Join({"Document ", Number(document.number)})),
                    "viewer-screen", body, data);
}

// What every page shares: the code page, the dialogs and, for Find, the lines of the
// menu documents page by page with the rows they stand on.
std::string CollectionScript(const CollectionScreens& screens) {
    std::string allBytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte) allBytes += static_cast<char>(byte);
    const SearchDialogs& dialogs = screens.dialogs;
    std::string notFound = "[";
    // Entry i belongs to a search text of i + 1 characters. Both lists must have the same length,
    // as the index runs over the first and is used on the second.
    for (std::size_t i = 0; i < dialogs.notFound.size(); ++i) {
        if (i > 0) notFound += ',';
        notFound += Join({"[", OverlayJson(dialogs.notFound[i]), ",",
                          JsonNumbers(dialogs.notFoundTextCells[i]), "]"});
    }
    notFound += ']';
    std::string documents = "[";
    // Stops at ItemCount, so the Information and Distribution documents at the end of the vector
    // give Find no lines. The nesting is document, page, line.
    for (int n = 1; n <= screens.settings.ItemCount; ++n) {
        if (n > 1) documents += ',';
        documents += JsonArray(screens.documents[n - 1].pages, [](const PageScreen& page) {
            return JsonArray(page.lines, [](const PageLine& line) {
                return Join({"[", JsonString(Glyphs(line.text)), ",", Number(line.row), "]"});
            });
        });
    }
    documents += ']';
    // As a script that sets a global, this loads with a plain script element even from the file
    // system, where browsers commonly refuse to fetch a JSON file.
    return Join({"window.VELLUMARK = {\"itemCount\":",
                 Number(screens.settings.ItemCount),
                 ",\n\"glyphs\":",
                 JsonString(Glyphs(allBytes)),
                 ",\n\"findPrompt\":",
                 OverlayJson(dialogs.findPrompt),
                 ",\n\"field\":[",
                 Number(dialogs.fieldCell),
                 ",",
                 Number(dialogs.fieldWidth),
                 ",",
                 Number(dialogs.fieldAttribute),
                 "],\n\"notFound\":",
                 notFound,
                 ",\n\"explainContinue\":",
                 OverlayJson(dialogs.explainContinue),
                 ",\n\"explainReturn\":",
                 OverlayJson(dialogs.explainReturn),
                 ",\n\"foundAttribute\":",
                 Number(dialogs.foundAttribute),
                 ",\n\"documents\":",
                 documents,
                 "};\n"});
}

std::string StyleSheet() {
    std::string style(ReaderStyle);
    // The colours come after the reader's own rules, so they win over a rule of equal specificity
    // there.
    style += "\n/* The DOS colours: foreground classes f0 to f15, background b0 to b7. */\n";
    for (std::size_t code = 0; code < Palette.size(); ++code) {
        const std::string number = Number(static_cast<int>(code));
        style += Join({".f", number, "{color:", Palette[code], "}\n"});
        // The background has three bits in the attribute, so CellClasses asks for nothing above
        // b7.
        if (code < 8) style += Join({".b", number, "{background-color:", Palette[code], "}\n"});
    }
    return style;
}

}  // namespace

BuildOutput ExportWebSite(const std::filesystem::path& collection, int year) {
    // Reading fails here, before an output exists, so an unreadable collection gives no partial
    // site.
    const CollectionScreens screens = DrawCollectionScreens(collection, year);
    BuildOutput output;
    output.files["index.html"] = MenuPage(screens);
    for (const DocumentScreens& document : screens.documents) {
        // The name has to agree with what LinkTarget puts into the links.
        output.files[Join({Number(document.number), ".html"})] = DocumentPage(screens, document);
    }
    output.files["collection.js"] = CollectionScript(screens);
    output.files["reader.js"] = std::string(ReaderScript);
    output.files["reader.css"] = StyleSheet();
    return output;
}

}  // namespace vellumark

#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "console/console.h"
#include "data/document.h"
#include "data/settings.h"
#include "ports/clock.h"
#include "ports/printer_device.h"
#include "state/menu_layout.h"
#include "state/search_state.h"
#include "state/viewer_state.h"

namespace vellumark {

// The whole program state: everything the reader's commands read and change. main
// builds exactly one; every test builds its own over a collection in a folder.
struct Reader {
    Reader(Terminal& terminal, ToneDevice& tones, const Clock& clock,
           std::filesystem::path collectionDirectory);

    const Clock& clock;
    std::filesystem::path directory;     // the collection: MENU.DAT and the documents
    std::filesystem::path settingsPath;  // MENU.DAT as it was found, set by LoadSettings

    Settings settings;
    MenuItems menuItems;
    MenuLayout layout;
    Console console;

    std::uint16_t SelectedItem = 1;
    std::uint8_t CancelFlag = 0;

    Document document;
    ViewerState viewer;
    SearchState search;

    std::uint8_t PrintScope = 1;  // 1: this section, 0: all pages
    std::uint8_t PaperKind = 1;   // 1: cut sheets, 0: fanfold paper
    // The system printer that Print writes to; without one, no print job can start.
    PrinterDevice* printer = nullptr;
    // The viewer keys of the commands above the viewer (search, print, save), tried
    // after the viewer's own keys; the shell binds them.
    std::span<const ViewerCommand> viewerCommands;
    // How Print and Save write their lines; main takes it from VELLUMARK_DOS_TEXT.
    TextForm textForm = TextForm::Utf8;
};

}  // namespace vellumark

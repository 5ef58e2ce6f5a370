#include "shell/viewer_keys.h"

#include <array>

#include "output/print_command.h"
#include "output/save_command.h"
#include "search/find.h"

namespace vellumark {
namespace {

// F, C and R sound BeepSelect and run FindInViewer, ContinueSearch and ReturnToOrigin;
// P and S run PrintCommand and SaveCommand, which sound their own tones and always come
// back to the page on screen.
ViewerNext SelectThen(Reader& reader, ViewerNext (*command)(Reader&)) {
    reader.console.BeepSelect();
    return command(reader);
}

constexpr std::array<ViewerCommand, 5> OtherCommands{{
    {"F", [](Reader& r) { return SelectThen(r, FindInViewer); }},
    {"C", [](Reader& r) { return SelectThen(r, ContinueSearch); }},
    {"R", [](Reader& r) { return SelectThen(r, ReturnToOrigin); }},
    {"P",
     [](Reader& r) {
         PrintCommand(r);
         return ViewerNext::Stay;
     }},
    {"S",
     [](Reader& r) {
         SaveCommand(r);
         return ViewerNext::Stay;
     }},
}};

}  // namespace

void BindViewerCommands(Reader& reader) {
    reader.viewerCommands = OtherCommands;
}

}  // namespace vellumark

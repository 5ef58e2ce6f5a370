/*
 * Builds the program state; settings is declared before console, so it already exists when the
 * console receives its fields.
 */
#include "state/reader.h"

#include <utility>

namespace vellumark {

Reader::Reader(Terminal& terminal, ToneDevice& tones, const Clock& clock,
               std::filesystem::path collectionDirectory)
    : clock(clock),
      directory(std::move(collectionDirectory)),
      console(terminal, tones, settings.SoundOn, settings.HotKeyColour) {}

}  // namespace vellumark

#pragma once

#include <filesystem>
#include <string_view>

#include "shell/reader.h"

namespace vellumark {

// Options item 9: a new SaveFileName, typed in a field that first shows the present
// one. The name is kept in the case it was typed. It is accepted only when a file of
// that name can be read, or created (and is removed again at once); an accepted name is
// written into MENU.DAT, a refused one gives "Invalid filename" and changes nothing.
void SaveFileNameOption(Reader& reader);

// The file a save file name stands for. A name in the old drive-and-backslash form
// ("A:\NOTES\SAVE.TXT") loses its drive and leading backslash and gets forward
// slashes, so that it is taken inside the collection directory; any other relative
// name is taken there too.
std::filesystem::path SaveFilePath(const std::filesystem::path& directory, std::string_view name);

}  // namespace vellumark

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ports/printer_device.h"

namespace vellumark {

// Where the save file named `saveFileName` lies. A plain name is taken as it stands,
// relative to the collection directory. A name in DOS form (a drive letter and colon,
// or backslashes) loses its drive and leading backslashes, and its backslashes become
// "/", so that it too is taken relative to the collection directory.
std::filesystem::path SaveFilePath(const std::filesystem::path& directory,
                                   std::string_view saveFileName);

// Whether a save would find a file to append to: the name opens for reading and is a
// regular file (through a symbolic link too). A folder, a FIFO or a device is no save
// file.
bool SaveFileExists(const std::filesystem::path& path);

// The save file during one save, written a line's bytes at a time.
//
// Appending writes after the existing text, from the first end-of-file mark (code 26) in
// its last 128 bytes when it holds one. A save that does not complete leaves no trace:
// an appended file is cut back to its old text (the mark written back), a new file is
// removed again, and a replacement takes the old file's place only once it is complete.
class SaveFile final : public ByteOutput {
  public:
    SaveFile() = default;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;
    // Releases the file; a save not yet closed is undone.
    ~SaveFile() override;

    bool OpenForAppend(const std::filesystem::path& path);
    bool OpenForReplace(const std::filesystem::path& path);
    bool Write(std::string_view bytes) override;
    // Completes the save; false when the text could not all be stored, and then the
    // save is undone.
    bool Close();

  private:
    enum class Kind { None, Appending, Creating, Replacing };
    bool CompleteAppend();
    bool CompleteNewFile();
    void Undo();

    Kind kind_ = Kind::None;
    int fd_ = -1;
    std::filesystem::path path_;
    std::string replacement_;  // the new text of a file being replaced
    off_t appendFrom_ = 0;     // appending: where the new text starts
    off_t oldSize_ = 0;        // appending: the size of the old file
    std::string oldTail_;      // appending: the old bytes from appendFrom_ on (the mark)
};

}  // namespace vellumark

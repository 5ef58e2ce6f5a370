#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vellumark {

constexpr int RecordSize = 79;
constexpr int MaxLineLength = 76;

// One 79-byte record of a document file: a length byte, 76 text bytes and a signed
// 16-bit LineCode, least significant byte first.
struct TextRecord {
    std::uint8_t length = 0;
    std::array<char, MaxLineLength> text{};
    std::int16_t LineCode = 0;

    // The line's characters; a length above 76 is cut to 76.
    std::string_view Text() const;
};

// The 79 bytes of a record holding `text` (cut to 76 characters) and `code`.
std::string EncodeRecord(std::string_view text, std::int16_t code);
// The record held in 79 bytes.
TextRecord DecodeRecord(const unsigned char* bytes);

// The text and LineCode of a record straight from its 79 bytes.
inline std::string_view RecordText(const unsigned char* bytes) {
    const std::size_t length = bytes[0] < MaxLineLength ? bytes[0] : MaxLineLength;
    return {reinterpret_cast<const char*>(bytes + 1), length};
}
inline std::int16_t RecordLineCode(const unsigned char* bytes) {
    return static_cast<std::int16_t>(bytes[77] | (bytes[78] << 8));
}

// A page-end record ends a page; a section-end record also ends its section. No other
// code from 36 to 94 occurs in a document, so the viewer, the search and the compiler
// all use this one test.
constexpr bool IsPageEnd(std::int16_t code) {
    return code == 40 || code == 50 || code == 60 || code == 70 || code == 80 || code == 90;
}
constexpr bool IsSectionEnd(std::int16_t code) {
    return code == 50 || code == 70 || code == 90;
}

// The one open document: a file handle, the current position (the number of the next
// record to read) and the record buffer that every read goes into.
//
// Records are fetched from the file a window at a time (64 KiB of whole records,
// refilled around the position in the direction of travel), so that the record-at-a-
// time walks cost no system call per record; the window's size does not depend on the
// document. Only whole records below the record count are ever read. A read that comes
// up short (the file shrank) or fails is taken as the end of the file there.
class Document {
  public:
    static constexpr std::int32_t WindowRecords = 65536 / RecordSize;

    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    // Opens the file for reading records; false when it cannot be opened.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Reads the record at the position into the buffer and moves on by one. At the
    // end of the file nothing is read, the buffer keeps the last record and false is
    // returned; after a false return AtEnd() holds.
    bool ReadNext() {
        if (position_ >= windowFirst_ && position_ < windowEnd_) {
            current_ =
                window_.get() + static_cast<std::size_t>(position_ - windowFirst_) * RecordSize;
            lastRead_ = position_++;
            decoded_ = false;
            return true;
        }
        return FillWindowAndRead();
    }
    // Reads the records from the position on that the window holds, at most `limit`
    // (filling the window first when it does not hold the position), and moves the
    // position past them; the record buffer is the last of them. The bytes, 79 a
    // record, stay valid until the next read. Empty only at the end of the file.
    std::span<const unsigned char> ReadRecords(std::int32_t limit);
    // Seeks to record k; a k outside 0..RecordCount() is clamped to it.
    void Seek(std::int32_t record);
    std::int32_t Position() const { return position_; }
    std::int32_t RecordCount() const { return recordCount_; }
    bool AtEnd() const { return position_ >= recordCount_; }

    // The record buffer: the last record read (an empty record before the first read).
    // The text view and the bytes stay valid until the next read.
    const TextRecord& Record() const;
    std::string_view Text() const { return RecordText(current_); }
    std::int16_t LineCode() const { return RecordLineCode(current_); }
    const unsigned char* RecordBytes() const { return current_; }

  private:
    bool FillWindowAndRead();
    bool FillWindow();
    std::int32_t WindowStartFor(std::int32_t record) const;
    void KeepCurrentRecord();
    void EmptyWindow() { windowFirst_ = windowEnd_ = 0; }

    int fd_ = -1;
    std::int32_t position_ = 0;
    std::int32_t recordCount_ = 0;
    std::int32_t lastRead_ = -1;
    std::unique_ptr<unsigned char[]> window_;
    std::int32_t windowFirst_ = 0;
    std::int32_t windowEnd_ = 0;
    std::array<unsigned char, RecordSize> kept_{};  // the buffer when outside the window
    const unsigned char* current_ = kept_.data();
    mutable TextRecord record_;
    mutable bool decoded_ = false;
};

}  // namespace vellumark

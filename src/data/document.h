#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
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

// A page-end record ends a page; a section-end record also ends its section.
constexpr bool IsPageEnd(std::int16_t code) {
    return code == 40 || code == 50 || code == 60 || code == 70 || code == 80 || code == 90;
}
constexpr bool IsSectionEnd(std::int16_t code) { return code == 50 || code == 70 || code == 90; }

// The one open document: a file handle, the current position (the number of the next
// record to read) and the record buffer that every read goes into.
class Document {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    ~Document();

    // Opens the file for reading records; false when it cannot be opened.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Reads the record at the position into the buffer and moves on by one. At the
    // end of the file (or on a read error) nothing is read and false is returned.
    bool ReadNext();
    // Reads as many whole records from the position as `bytes` holds (79 bytes each)
    // in one go and moves on past them, for walks that look at every record in turn.
    // The record buffer then holds the last of them. Returns how many were read: 0 at
    // the end of the file or on a read error.
    std::int32_t ReadRecords(std::span<unsigned char> bytes);
    // Seeks to record k; a k outside 0..RecordCount() is clamped to it.
    void Seek(std::int32_t record);
    std::int32_t Position() const { return position_; }
    std::int32_t RecordCount() const { return recordCount_; }
    bool AtEnd() const { return position_ >= recordCount_; }
    const TextRecord& Record() const { return record_; }

private:
    int fd_ = -1;
    std::int32_t position_ = 0;
    std::int32_t recordCount_ = 0;
    TextRecord record_;
};

}  // namespace vellumark

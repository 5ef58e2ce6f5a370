/*
 * Gives the printing tests a print server of their own and reads back what it printed. The
 * constructor has the script start a server in a temporary folder and keeps the address it prints;
 * WaitForJobs then polls the queue's subfolder there until enough job files have appeared, and
 * Stop or the destructor ends the server. PdfText needs no server: it takes a PDF's text from
 * pdftotext and, when pdffonts reports a font without a character map, turns glyph numbers into
 * characters through a system font's own cmap table.
 */
#include "print_server.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

#include "text/utf8.h"
#include "tmux_terminal.h"

namespace vellumark::testing {
namespace {

const std::string Script = std::string(VELLUMARK_SOURCE_DIR) + "/tests/e2e/print_server.sh";

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The captured jobs of a queue folder, by job number.
std::map<int, std::filesystem::path> CapturedJobs(const std::filesystem::path& folder) {
    std::map<int, std::filesystem::path> jobs;
    // With an error code, a folder that does not exist gives an empty range instead of an
    // exception, so polling can begin before the queue has captured a job.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // A dot marks a companion file such as "job-12.title", which WaitForJobs reads itself. The
        // number after "job-" is the map's key and puts job 12 after job 9, where names would sort
        // the other way.
        if (!name.starts_with("job-") || name.find('.') != std::string::npos) continue;
        jobs[std::atoi(name.c_str() + 4)] = entry.path();
    }
    return jobs;
}

// Big-endian numbers of a font file; 0 past its end.
std::uint32_t Number(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const std::size_t place = at + static_cast<std::size_t>(i);
        // The cast keeps bytes from 0x80 up from being sign-extended over the higher ones: 0x01
        // 0xF4 gives 256 + 244 = 500.
        value = value << 8 | (place < bytes.size() ? static_cast<unsigned char>(bytes[place]) : 0u);
    }
    return value;
}

// The characters of a TrueType font's (3,1) format-4 character map, by glyph number; a
// glyph that several characters share is given the lowest of them.
std::map<std::uint32_t, char32_t> CharactersByGlyph(const std::string& font) {
    std::map<std::uint32_t, char32_t> characters;
    std::size_t cmap = 0;
    for (std::uint32_t table = 0; table < Number(font, 4, 2); ++table) {
        const std::size_t record = 12 + 16 * table;
        if (font.compare(record, 4, "cmap") == 0) cmap = Number(font, record + 8, 4);
    }
    if (cmap == 0) return characters;
    std::size_t subtable = 0;
    for (std::uint32_t i = 0; i < Number(font, cmap + 2, 2); ++i) {
        const std::size_t record = cmap + 4 + 8 * i;
        if (Number(font, record, 2) == 3 && Number(font, record + 2, 2) == 1) {
            subtable = cmap + Number(font, record + 4, 4);
        }
    }
    if (subtable == 0 || Number(font, subtable, 2) != 4) return characters;
    // Format 4 stores twice the segment count, then parallel arrays of 2-byte values with 2 bytes
    // of padding after the ends. Three segments put the ends at 14, the starts at 14 + 6 + 2 = 22
    // and the deltas at 28.
    const std::size_t segments = Number(font, subtable + 6, 2) / 2;
    const std::size_t ends = subtable + 14;
    const std::size_t starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments;
    const std::size_t rangeOffsets = deltas + 2 * segments;
    for (std::size_t s = 0; s < segments; ++s) {
        const std::uint32_t start = Number(font, starts + 2 * s, 2);
        const std::uint32_t end = Number(font, ends + 2 * s, 2);
        const std::uint32_t delta = Number(font, deltas + 2 * s, 2);
        const std::uint32_t rangeOffset = Number(font, rangeOffsets + 2 * s, 2);
        for (std::uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
            std::uint32_t glyph = c;
            if (rangeOffset != 0) {
                // A range offset counts from its own place in the array, not from the table's
                // start. Glyph 0 means no glyph and is skipped before the delta could make it look
                // like one.
                glyph = Number(font, rangeOffsets + 2 * s + rangeOffset + 2 * (c - start), 2);
                if (glyph == 0) continue;
            }
            // Deltas work modulo 65536: character 0x20 with delta 0xFFE3 gives 0x10003, cut to
            // glyph 3.
            glyph = (glyph + delta) & 0xFFFF;
            characters.emplace(glyph, static_cast<char32_t>(c));
        }
    }
    return characters;
}

// Whether pdffonts lists a font without a map back to characters (its "uni" column).
bool HasFontWithoutUnicodeMap(const std::filesystem::path& pdf) {
    std::istringstream lines(RunCommand({"pdffonts", pdf.string()}).out);
    std::string line;
    for (int header = 0; header < 2 && std::getline(lines, line); ++header) {
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        // Counted from the end, since the type column may be two words, as in "CID TrueType": the
        // object ID takes the last two words and "uni" stands just before them.
        if (words.size() >= 5 && words[words.size() - 3] == "no") return true;
    }
    return false;
}

// pdftotext's characters taken as glyph numbers of `font` and read back as characters.
// Line and page ends and the blanks pdftotext puts between words stay as they are.
std::string GlyphNumbersAsText(const std::string& text, const std::string& font) {
    const std::map<std::uint32_t, char32_t> characters = CharactersByGlyph(font);
    std::string readable;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character decoded = DecodeUtf8(std::string_view(text).substr(at));
        // Text that does not decode is returned whole, never half converted.
        if (decoded.outcome != Utf8Character::Outcome::Decoded) return text;
        at += decoded.length;
        const auto found = characters.find(decoded.character);
        const bool kept = decoded.character == '\n' || decoded.character == '\f' ||
                          decoded.character == ' ' || found == characters.end();
        AppendUtf8(readable, kept ? decoded.character : found->second);
    }
    return readable;
}

}  // namespace

PrintServer::PrintServer() {
    const CommandResult started = RunCommand({Script, "start", folder_.path().string()});
    running_ = started.status == 0;
    address_ = WithoutLineEnd(started.out);
    if (!running_) problem_ = "print_server.sh start failed: " + started.out + started.err;
}

PrintServer::~PrintServer() {
    Stop();
}

void PrintServer::Stop() {
    RunCommand({Script, "stop", folder_.path().string()});
    running_ = false;
}

std::vector<PrintServer::Job> PrintServer::WaitForJobs(const std::string& queue, std::size_t count,
                                                       std::chrono::seconds timeout) {
    const std::filesystem::path folder = folder_.path() / "jobs" / queue;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // This look comes before the deadline is tested, so a timeout of zero returns what is there
    // now.
    std::map<int, std::filesystem::path> jobs = CapturedJobs(folder);
    while (jobs.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        jobs = CapturedJobs(folder);
    }
    std::vector<Job> captured;
    for (const auto& [number, path] : jobs) {
        captured.push_back({ReadWhole(path), ReadWhole(path.string() + ".title")});
    }
    return captured;
}

std::vector<std::string> MissingPrintTools() {
    std::vector<std::string> missing;
    for (const std::string tool :
         {"tmux", "cupsd", "lp", "lpadmin", "lpinfo", "pdftotext", "pdffonts", "fc-match"}) {
        // `command -v` is built into the shell, hence sh; the sbin folders are added because cupsd
        // and lpadmin often lie outside a user's PATH.
        if (RunCommand({"sh", "-c", "PATH=$PATH:/usr/sbin:/sbin command -v " + tool}).status != 0)
            missing.push_back(tool);
    }
    return missing;
}

std::string PdfText(const std::filesystem::path& pdf) {
    const std::string text = RunCommand({"pdftotext", pdf.string(), "-"}).out;
    if (!HasFontWithoutUnicodeMap(pdf)) return text;
    const std::string font = RunCommand({"fc-match", "-f", "%{file}", "monospace"}).out;
    return GlyphNumbersAsText(text, ReadWhole(font));
}

}  // namespace vellumark::testing

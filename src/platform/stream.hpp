#pragma once
// Byte streams over files and memory banks. Every reader is bounds-checked:
// a read past the end returns what there is (or 0) and sets the stream's
// error flag, which callers test once after a run of reads.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.hpp"

namespace orvalis::platform {

class Stream {
  public:
    virtual ~Stream() = default;
    virtual size_t read(void* dst, size_t n) = 0;
    virtual size_t write(const void* src, size_t n) = 0;
    virtual bool eof() = 0;
    virtual int64_t pos() = 0;
    virtual bool seek(int64_t pos) = 0;
    virtual int64_t size() = 0;
    // Makes the written bytes permanent (a file written through a temporary
    // name replaces the old file here); false when anything failed.
    virtual bool commit() { return !failed(); }

    bool failed() const { return failed_; }
    void setFailed() { failed_ = true; }

  private:
    bool failed_ = false;
};

using StreamRef = std::unique_ptr<Stream>;
using Bank = std::vector<uint8_t>;
using BankRef = std::shared_ptr<Bank>;

// Game paths may use '\' as the folder separator; they are mapped to '/'.
std::string nativePath(const std::string& path);

StreamRef openRead(const std::string& path); // null when missing
// Creates or replaces the file: the bytes go to a temporary file that replaces
// the old one on commit() (or on destruction, when nothing failed), so a crash
// while writing leaves the old file whole.
StreamRef openWrite(const std::string& path);
StreamRef openReadWrite(const std::string& path); // existing and writable, not truncated
// Whether openWrite can replace files in the folder: a file can be created
// there and renamed. Leaves nothing behind.
bool canReplaceFilesIn(const std::string& dir);
StreamRef bankStream(BankRef bank);        // reads and writes the bank, growing it
BankRef loadBank(const std::string& path); // null when missing

int readU8(Stream& s);            // 0..255; 0 and the error flag past the end
int32_t readI32(Stream& s);       // little-endian
int64_t readI64(Stream& s);       // little-endian
Text readFixed(Stream& s, int n); // n bytes as n characters
// Up to LF, a NUL byte or the end; every CR is dropped; at most maxLine bytes.
Text readLine(Stream& s, size_t maxLine = 65536);
void writeU8(Stream& s, int v);
void writeI32(Stream& s, int32_t v);
void writeI64(Stream& s, int64_t v);
void writeFixed(Stream& s, const Text& t); // one byte per character, no length
void writeLine(Stream& s, const Text& t);  // text + CR LF

enum class FileKind { none = 0, file = 1, directory = 2 };
FileKind fileKind(const std::string& path);
bool deleteFile(const std::string& path);
int64_t fileTime(const std::string& path); // seconds since 1970, 0 when missing
std::string stripDir(const std::string& path);
std::string fullPath(const std::string& path);

} // namespace orvalis::platform

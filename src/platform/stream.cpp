// Streams over POSIX files and memory banks, and the readers and writers of
// bytes, little-endian integers, fixed strings and text lines on top of them.
#include "platform/stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace orvalis::platform {

namespace {

// A file with one buffer, used for reading or for writing at a time. pos_ is
// the logical position; while reading the OS offset is ahead of it by the
// unread buffered bytes, while writing behind it by the pending ones.
class FileStream : public Stream {
  public:
    // Takes ownership of fd, which the destructor closes; size is the length fstat reported at
    // open, and writes extend it from there.
    FileStream(int fd, bool writable, int64_t size) : fd_(fd), writable_(writable), size_(size) {}
    ~FileStream() override { close(); }

    // Pending writes are flushed first so the OS offset equals pos_ again. Bytes come from the
    // buffer while it lasts. When it is empty, a remainder of at least bufferSize goes straight
    // into dst and anything smaller refills the buffer. Example: with 10 bytes buffered and n =
    // 100000, 10 are copied and then 99990 are read directly, skipping the copy.
    size_t read(void* dst, size_t n) override {
        if (fd_ < 0 || !flushWrites()) {
            setFailed();
            return 0;
        }
        auto* out = static_cast<uint8_t*>(dst);
        size_t done = 0;
        while (done < n) {
            if (mode_ == Mode::reading && bufPos_ < bufLen_) {
                const size_t k = std::min(n - done, bufLen_ - bufPos_);
                std::memcpy(out + done, buf_.data() + bufPos_, k);
                bufPos_ += k;
                done += k;
                continue;
            }
            mode_ = Mode::reading;
            bufPos_ = bufLen_ = 0;
            const bool direct = n - done >= bufferSize;
            const ssize_t r =
                sysRead(direct ? out + done : buf_.data(), direct ? n - done : bufferSize);
            // Zero means end of file and a negative result was already flagged by sysRead; either
            // way the short count below flags the stream.
            if (r <= 0) break;
            if (direct) {
                done += size_t(r);
            } else {
                bufLen_ = size_t(r);
            }
        }
        // pos_ advances only by bytes delivered, so the OS offset stays at pos_ plus the unread
        // bytes bufLen_ - bufPos_.
        pos_ += int64_t(done);
        if (done < n) setFailed();
        return done;
    }

    size_t write(const void* src, size_t n) override {
        // dropReadBuffer discards read-ahead and moves the OS offset back to pos_, so the bytes
        // land at the logical position.
        if (fd_ < 0 || !writable_ || !dropReadBuffer()) {
            setFailed();
            return 0;
        }
        mode_ = Mode::writing;
        const auto* in = static_cast<const uint8_t*>(src);
        size_t done = 0;
        while (done < n) {
            const size_t k = std::min(n - done, bufferSize - bufLen_);
            std::memcpy(buf_.data() + bufLen_, in + done, k);
            bufLen_ += k;
            done += k;
            // A full buffer is flushed before more is copied; if that fails the loop stops, with
            // the stream already flagged.
            if (bufLen_ == bufferSize && !flushWrites()) break;
            // flushWrites leaves the mode at none, so it is set back for the bytes still to be
            // buffered.
            mode_ = Mode::writing;
        }
        pos_ += int64_t(done);
        // Writing past the end grows the size; nothing here ever shrinks it.
        size_ = std::max(size_, pos_);
        return done;
    }

    bool eof() override { return pos_ >= size_; }
    int64_t pos() override { return pos_; }
    int64_t size() override { return size_; }
    // A plain file is written in place, so committing only has to push out the buffer.
    bool commit() override {
        flushWrites();
        return !failed();
    }

    // Targets from 0 to size_ inclusive are accepted. In read mode, a target inside the buffered
    // span only moves bufPos_ with no system call. Example: pos_ 1000, bufPos_ 200 and bufLen_
    // 4096 give bufStart 800, so any p from 800 to 4896 is served from the buffer.
    bool seek(int64_t p) override {
        if (fd_ < 0 || p < 0 || p > size_) {
            setFailed();
            return false;
        }
        if (mode_ == Mode::reading) {
            const int64_t bufStart = pos_ - int64_t(bufPos_);
            if (p >= bufStart && p <= bufStart + int64_t(bufLen_)) {
                bufPos_ = size_t(p - bufStart);
                pos_ = p;
                return true;
            }
        }
        if (!flushWrites()) return false;
        mode_ = Mode::none;
        bufPos_ = bufLen_ = 0;
        if (::lseek(fd_, p, SEEK_SET) < 0) {
            setFailed();
            return false;
        }
        pos_ = p;
        return true;
    }

  protected:
    // Flushes and closes; false when anything failed on the way.
    bool close() {
        // A second close does nothing and reports the error flag again.
        if (fd_ < 0) return !failed();
        flushWrites();
        // A failing close counts only on writable streams, where it can mean lost data.
        if (::close(fd_) != 0 && writable_) setFailed();
        fd_ = -1;
        return !failed();
    }
    int fd() const { return fd_; }
    // Writes the pending bytes, looping over partial writes and retrying on EINTR. A zero result
    // counts as failure so the loop cannot spin. The buffer is emptied whether or not everything
    // went out.
    bool flushWrites() {
        if (mode_ != Mode::writing) return true;
        size_t done = 0;
        while (done < bufLen_) {
            const ssize_t w = ::write(fd_, buf_.data() + done, bufLen_ - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                setFailed();
                break;
            }
            done += size_t(w);
        }
        const bool ok = done == bufLen_;
        mode_ = Mode::none;
        bufPos_ = bufLen_ = 0;
        return ok;
    }

  private:
    // Both the buffer size and the request size from which reads bypass the buffer.
    static constexpr size_t bufferSize = 64 * 1024;
    enum class Mode { none, reading, writing };

    // Retries on EINTR and flags real errors; returns 0 at end of file.
    ssize_t sysRead(void* dst, size_t n) {
        for (;;) {
            const ssize_t r = ::read(fd_, dst, n);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) setFailed();
            return r;
        }
    }
    // Puts the OS offset back at the logical position before a write.
    bool dropReadBuffer() {
        if (mode_ != Mode::reading) return true;
        mode_ = Mode::none;
        bufPos_ = bufLen_ = 0;
        return ::lseek(fd_, pos_, SEEK_SET) >= 0;
    }

    int fd_;
    bool writable_;
    int64_t pos_ = 0;
    int64_t size_;
    Mode mode_ = Mode::none;
    // bufLen_ counts unread bytes while reading and pending bytes while writing; bufPos_ is the
    // read cursor inside the buffer.
    std::vector<uint8_t> buf_ = std::vector<uint8_t>(bufferSize);
    size_t bufPos_ = 0, bufLen_ = 0;
};

// Writes to a temporary file beside the target and renames it over the target
// once everything was written, so a failed or interrupted write leaves the old
// file whole.
class ReplacingFileStream : public FileStream {
  public:
    // The temporary file starts empty, hence size 0; fd comes from mkostemp.
    ReplacingFileStream(int fd, std::string temp, std::string target)
        : FileStream(fd, true, 0), temp_(std::move(temp)), target_(std::move(target)) {}
    // A stream dropped without an explicit commit still replaces the target, unless a step failed,
    // in which case the temporary file is removed.
    ~ReplacingFileStream() override { commit(); }

    // Runs once, and later calls return the first result. Order: flush, fsync so the data reach
    // the disk before the name changes, close, then rename. Any failure unlinks the temporary file
    // and leaves the target untouched.
    bool commit() override {
        if (committed_) return result_;
        committed_ = true;
        flushWrites();
        if (!failed() && ::fsync(fd()) != 0) setFailed();
        // close returns false when an earlier write set the flag, and && then skips the rename.
        result_ = close() && std::rename(temp_.c_str(), target_.c_str()) == 0;
        if (!result_) {
            ::unlink(temp_.c_str());
            setFailed();
        }
        return result_;
    }

  private:
    std::string temp_, target_;
    bool committed_ = false;
    bool result_ = false;
};

// A memory stream over a shared bank. pos_ is a byte offset, and writes past the end grow the
// bank.
class BankStream : public Stream {
  public:
    explicit BankStream(BankRef bank) : bank_(std::move(bank)) {}

    size_t read(void* dst, size_t n) override {
        // The bank is shared, so it may have shrunk under the position.
        const size_t k = pos_ < bank_->size() ? std::min(n, bank_->size() - pos_) : 0;
        if (k > 0) std::memcpy(dst, bank_->data() + pos_, k);
        pos_ += k;
        // A short read, including one at or past the end, sets the error flag.
        if (k < n) setFailed();
        return k;
    }
    size_t write(const void* src, size_t n) override {
        if (n == 0) return 0;
        // std::vector::resize zero-fills the added bytes, so a gap left by a bank that shrank
        // under pos_ reads back as zeros.
        if (bank_->size() < pos_ + n) bank_->resize(pos_ + n);
        std::memcpy(bank_->data() + pos_, src, n);
        pos_ += n;
        return n;
    }
    bool eof() override { return pos_ >= bank_->size(); }
    int64_t pos() override { return int64_t(pos_); }
    int64_t size() override { return int64_t(bank_->size()); }
    bool seek(int64_t p) override {
        // Like the file stream, the end itself is a valid target but nothing beyond it is.
        if (p < 0 || uint64_t(p) > bank_->size()) {
            setFailed();
            return false;
        }
        pos_ = size_t(p);
        return true;
    }

  private:
    BankRef bank_;
    size_t pos_ = 0;
};

// Opens an existing regular file; -1 for anything else.
int openRegular(const std::string& path, int flags, int64_t& size) {
    // O_CLOEXEC keeps the descriptor out of child processes; callers pass no O_CREAT, so a missing
    // file fails here.
    const int fd = ::open(nativePath(path).c_str(), flags | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // Directories, devices and pipes are rejected so that the size from st_size is meaningful.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = st.st_size;
    return fd;
}

// The replacement keeps the permission bits of an existing target. Otherwise it gets 0666 minus
// the umask, which can only be read by setting it, so it is set to 0 and restored. Example: umask
// 022 gives 0644.
mode_t newFileMode(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// True only when all n bytes arrive; a short read has also set the stream's error flag.
bool readExact(Stream& s, uint8_t* dst, size_t n) {
    return s.read(dst, n) == n;
}

} // namespace

std::string nativePath(const std::string& path) {
    std::string out = path;
    // Only backslashes change; nothing else is normalised.
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

StreamRef openRead(const std::string& path) {
    int64_t size = 0;
    const int fd = openRegular(path, O_RDONLY, size);
    if (fd < 0) return nullptr;
    return std::make_unique<FileStream>(fd, false, size);
}

StreamRef openReadWrite(const std::string& path) {
    int64_t size = 0;
    const int fd = openRegular(path, O_RDWR, size);
    if (fd < 0) return nullptr;
    return std::make_unique<FileStream>(fd, true, size);
}

StreamRef openWrite(const std::string& path) {
    const std::string target = nativePath(path);
    // Empty paths, paths ending in a separator and existing directories cannot be replaced by a
    // file.
    if (target.empty() || target.back() == '/' || fileKind(target) == FileKind::directory)
        return nullptr;
    // The temporary file sits beside the target so the later rename stays within one filesystem;
    // mkostemp replaces the six X characters and creates the file exclusively.
    std::string temp = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    // rename carries the temporary file's mode over to the target, so the mode is set before any
    // data go in.
    if (::fchmod(fd, newFileMode(target)) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    return std::make_unique<ReplacingFileStream>(fd, std::move(temp), target);
}

bool canReplaceFilesIn(const std::string& dir) {
    // An empty dir means the current directory, which also keeps base.back() from reading an empty
    // string.
    std::string base = nativePath(dir.empty() ? std::string(".") : dir);
    if (base.back() != '/') base += '/';
    std::string temp = base + ".write-test-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, "1", 1) == 1;
    ::close(fd);
    // Renaming is tested as well, because openWrite's commit depends on it.
    const std::string renamed = temp + ".renamed";
    if (!written || std::rename(temp.c_str(), renamed.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    ::unlink(renamed.c_str());
    return true;
}

StreamRef bankStream(BankRef bank) {
    // A null bank is replaced by a new empty one, so the stream always has storage.
    if (!bank) bank = std::make_shared<Bank>();
    return std::make_unique<BankStream>(std::move(bank));
}

BankRef loadBank(const std::string& path) {
    StreamRef s = openRead(path);
    if (!s) return nullptr;
    auto bank = std::make_shared<Bank>(size_t(s->size()));
    // The whole file comes in one read of the size seen at open; a short read yields null instead
    // of a partial bank.
    if (s->read(bank->data(), bank->size()) != bank->size()) return nullptr;
    return bank;
}

int readU8(Stream& s) {
    uint8_t b = 0;
    return readExact(s, &b, 1) ? b : 0;
}

int32_t readI32(Stream& s) {
    uint8_t b[4];
    if (!readExact(s, b, 4)) return 0;
    // The bytes are assembled unsigned, least significant first, and then reinterpreted. Example:
    // 01 00 00 80 gives 0x80000001, which is -2147483647.
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                   uint32_t(b[3]) << 24);
}

int64_t readI64(Stream& s) {
    uint8_t b[8];
    if (!readExact(s, b, 8)) return 0;
    uint64_t v = 0;
    // Walks from the most significant byte b[7] down, so b[0] ends up lowest.
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    return int64_t(v);
}

// Zero or negative n gives empty text. Each byte becomes one character from 0 to 255, and a short
// stream yields fewer characters with the error flag set.
Text readFixed(Stream& s, int n) {
    Text out;
    uint8_t chunk[4096];
    // Read in chunks, so a corrupt length costs no more than the bytes there are.
    while (n > 0) {
        const size_t want = std::min(size_t(n), sizeof chunk);
        const size_t got = s.read(chunk, want);
        for (size_t i = 0; i < got; ++i)
            out.push_back(chunk[i]);
        if (got < want) break;
        n -= int(want);
    }
    return out;
}

Text readLine(Stream& s, size_t maxLine) {
    // Starting at the end sets the flag, which tells that case apart from an empty line, since
    // both return empty text.
    if (s.eof()) {
        s.setFailed();
        return {};
    }
    Text out;
    // A line longer than the cap is cut; its rest comes with the next read.
    for (size_t used = 0; used < std::max<size_t>(maxLine, 1) && !s.eof(); ++used) {
        uint8_t c = 0;
        if (s.read(&c, 1) != 1 || c == '\n' || c == 0) break;
        if (c != '\r') out.push_back(c);
    }
    return out;
}

void writeU8(Stream& s, int v) {
    // Only the low 8 bits of v are written.
    const uint8_t b = uint8_t(v);
    s.write(&b, 1);
}

void writeI32(Stream& s, int32_t v) {
    const uint32_t u = uint32_t(v);
    // Least significant byte first, matching readI32.
    const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    s.write(b, 4);
}

void writeI64(Stream& s, int64_t v) {
    uint64_t u = uint64_t(v);
    uint8_t b[8];
    for (auto& byte : b) {
        byte = uint8_t(u);
        u >>= 8;
    }
    s.write(b, 8);
}

void writeFixed(Stream& s, const Text& t) {
    // toBytes drops the high byte of each character, and write errors show only in the stream's
    // flag.
    const std::string bytes = toBytes(t);
    s.write(bytes.data(), bytes.size());
}

void writeLine(Stream& s, const Text& t) {
    const std::string bytes = toBytes(t) + "\r\n";
    s.write(bytes.data(), bytes.size());
}

FileKind fileKind(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links; anything neither a directory nor a regular file, such as a
    // socket, counts as none.
    if (::stat(nativePath(path).c_str(), &st) != 0) return FileKind::none;
    if (S_ISDIR(st.st_mode)) return FileKind::directory;
    return S_ISREG(st.st_mode) ? FileKind::file : FileKind::none;
}

bool deleteFile(const std::string& path) {
    return ::unlink(nativePath(path).c_str()) == 0;
}

int64_t fileTime(const std::string& path) {
    struct stat st {};
    if (::stat(nativePath(path).c_str(), &st) != 0) return 0;
    return int64_t(st.st_mtime);
}

std::string stripDir(const std::string& path) {
    // Both separators count; a path ending in one yields an empty name.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string fullPath(const std::string& path) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(nativePath(path), ec);
    // absolute resolves against the current directory and lexically_normal removes dot and dot-dot
    // parts without touching the filesystem; on error the mapped input is returned unchanged.
    return ec ? nativePath(path) : full.lexically_normal().string();
}

} // namespace orvalis::platform

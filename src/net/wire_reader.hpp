#pragma once
// Reads big-endian values from untrusted bytes. A read past the end gives 0
// and sets a sticky flag; callers test failed() once after a run of reads.
#include <cstddef>
#include <cstdint>

namespace orvalis {

class WireReader {
  public:
    WireReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool failed() const { return failed_; }
    bool atEnd() const { return pos_ >= size_; }
    size_t remaining() const { return size_ - pos_; }

    uint8_t u8() { return has(1) ? data_[pos_++] : 0; }
    uint16_t u16() {
        if (!has(2)) return 0;
        uint16_t v = static_cast<uint16_t>(data_[pos_] << 8 | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    uint32_t u32() {
        if (!has(4)) return 0;
        uint32_t v = uint32_t{data_[pos_]} << 24 | uint32_t{data_[pos_ + 1]} << 16 |
                     uint32_t{data_[pos_ + 2]} << 8 | data_[pos_ + 3];
        pos_ += 4;
        return v;
    }
    // The next n bytes in place, or null (and the flag) when fewer remain.
    const uint8_t* bytes(size_t n) {
        if (!has(n)) return nullptr;
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }

  private:
    bool has(size_t n) {
        if (failed_ || n > size_ - pos_) {
            failed_ = true;
            return false;
        }
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace orvalis

#pragma once
#include <QByteArrayView>

#include <cstdint>
#include <cstring>

namespace mxz {

// Bounds-checked cursor over a file held in memory.  Reads past the end give
// zero and set the failed flag instead of touching memory beyond the input, so
// readers of damaged files can test once after a group of fields.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView data)
        : p_(reinterpret_cast<const uint8_t*>(data.data())), size_(size_t(data.size()))
    {
    }

    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    bool failed() const { return failed_; }
    const uint8_t* here() const { return p_ + pos_; }

    bool seek(size_t pos)
    {
        if (pos > size_) {
            failed_ = true;
            pos_ = size_;
            return false;
        }
        pos_ = pos;
        return true;
    }
    bool skip(uint64_t n) { return n <= remaining() ? seek(pos_ + size_t(n)) : seek(size_ + 1); }

    uint8_t u8() { return take(1) ? p_[pos_ - 1] : 0; }
    uint16_t u16be()
    {
        if (!take(2))
            return 0;
        return uint16_t(p_[pos_ - 2] << 8 | p_[pos_ - 1]);
    }
    uint32_t u32be()
    {
        if (!take(4))
            return 0;
        const uint8_t* b = p_ + pos_ - 4;
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    uint16_t u16le()
    {
        if (!take(2))
            return 0;
        return uint16_t(p_[pos_ - 1] << 8 | p_[pos_ - 2]);
    }
    uint32_t u32le()
    {
        if (!take(4))
            return 0;
        const uint8_t* b = p_ + pos_ - 4;
        return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    }
    int32_t i32le() { return int32_t(u32le()); }
    // Copies n bytes out; false (and nothing copied) when fewer remain.
    bool bytes(void* out, size_t n)
    {
        if (!take(n))
            return false;
        std::memcpy(out, p_ + pos_ - n, n);
        return true;
    }

private:
    bool take(size_t n)
    {
        if (n > remaining()) {
            failed_ = true;
            pos_ = size_;
            return false;
        }
        pos_ += n;
        return true;
    }

    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace mxz

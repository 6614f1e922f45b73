#pragma once
// Reads the variable-length encodings of dyld's opcode streams and export trie
// from an untrusted byte range. Every read fails instead of running past the end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace host::macho {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes, size_t position = 0)
        : bytes_(bytes), position_(position) {}

    bool atEnd() const { return position_ >= bytes_.size(); }
    size_t position() const { return position_; }

    bool readByte(uint8_t& value) {
        if (atEnd()) return false;
        value = bytes_[position_++];
        return true;
    }

    // Unsigned LEB128; fails on a value that needs more than 64 bits.
    bool readUleb(uint64_t& value) {
        value = 0;
        for (unsigned shift = 0;; shift += 7) {
            uint8_t byte;
            if (!readByte(byte)) return false;
            const uint64_t bits = byte & 0x7F;
            if (shift >= 64 || (shift == 63 && bits > 1)) return false;
            value |= bits << shift;
            if (!(byte & 0x80)) return true;
        }
    }

    // Signed LEB128; fails on a value that needs more than 64 bits.
    bool readSleb(int64_t& value) {
        uint64_t result = 0;
        unsigned shift = 0;
        uint8_t byte;
        do {
            if (shift >= 64 || !readByte(byte)) return false;
            result |= uint64_t(byte & 0x7F) << shift;
            shift += 7;
        } while (byte & 0x80);
        if (shift < 64 && (byte & 0x40)) result |= ~uint64_t(0) << shift;
        value = static_cast<int64_t>(result);
        return true;
    }

    // A zero-terminated string; the terminator must lie inside the range.
    bool readCString(std::string_view& value) {
        for (size_t end = position_; end < bytes_.size(); ++end) {
            if (bytes_[end] == 0) {
                value =
                    std::string_view(reinterpret_cast<const char*>(bytes_.data()) + position_, end - position_);
                position_ = end + 1;
                return true;
            }
        }
        return false;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t position_;
};

}  // namespace host::macho

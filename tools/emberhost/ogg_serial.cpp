#include "tools/emberhost/ogg_serial.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The fixed part of a page header, then one length byte per segment.
constexpr size_t headerSize = 27;
constexpr size_t serialOffset = 14;
constexpr size_t checksumOffset = 22;
constexpr size_t segmentCountOffset = 26;

// The container's checksum: CRC-32 with polynomial 0x04C11DB7, most
// significant bit first, starting from 0, over the page with its checksum
// field zeroed.
uint32_t pageChecksum(const std::vector<unsigned char>& page) {
    uint32_t crc = 0;
    for (const unsigned char byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

void putLittleEndian(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool readAt(int fd, void* buffer, size_t size, off_t offset) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, offset);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

bool writeAt(int fd, const void* buffer, size_t size, off_t offset) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t put = pwrite(fd, bytes, size, offset);
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<size_t>(put);
        offset += put;
    }
    return true;
}

// The page starting at `offset`, header and body; false at the end of the
// file or where no whole page starts.
bool readPage(int fd, off_t offset, std::vector<unsigned char>* page) {
    page->resize(headerSize);
    if (!readAt(fd, page->data(), headerSize, offset) || std::memcmp(page->data(), "OggS", 4) != 0) return false;
    const size_t segments = (*page)[segmentCountOffset];
    page->resize(headerSize + segments);
    if (!readAt(fd, page->data() + headerSize, segments, offset + static_cast<off_t>(headerSize))) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += (*page)[headerSize + i];
    const size_t start = page->size();
    page->resize(start + body);
    return readAt(fd, page->data() + start, body, offset + static_cast<off_t>(start));
}

}  // namespace

bool setOggSerialFromContents(int fd, const std::string& name, std::string* error) {
    const off_t end = lseek(fd, 0, SEEK_END);
    std::vector<unsigned char> page;
    // FNV-1a over every page's segments and body: what the stream holds,
    // without the headers that carry the serial.
    uint32_t serial = 2166136261u;
    off_t offset = 0;
    while (offset < end) {
        if (!readPage(fd, offset, &page)) {
            *error = name + ": not a whole Ogg stream at byte " + std::to_string(offset);
            return false;
        }
        for (size_t i = segmentCountOffset; i < page.size(); ++i) serial = (serial ^ page[i]) * 16777619u;
        offset += static_cast<off_t>(page.size());
    }
    for (offset = 0; offset < end; offset += static_cast<off_t>(page.size())) {
        if (!readPage(fd, offset, &page)) {
            *error = name + ": not a whole Ogg stream at byte " + std::to_string(offset);
            return false;
        }
        putLittleEndian(&page[serialOffset], serial);
        putLittleEndian(&page[checksumOffset], 0);
        putLittleEndian(&page[checksumOffset], pageChecksum(page));
        if (!writeAt(fd, page.data(), headerSize, offset)) {
            *error = name + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

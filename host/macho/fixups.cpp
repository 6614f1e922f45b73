#include "host/macho/fixups.h"

#include <string_view>

#include "host/macho/byte_cursor.h"
#include "host/macho/macho_format.h"

namespace host::macho {
namespace {

constexpr uint64_t kPointerSize = 8;

// Offsets may move backwards by unsigned wrap-around, as the linker encodes a
// negative step, so the slot is checked only when it is used.
bool slotInSegment(const Slot& slot, std::span<const Segment> segments) {
    if (slot.segment >= segments.size()) return false;
    const uint64_t size = segments[slot.segment].vmSize;
    return slot.offset <= size && size - slot.offset >= kPointerSize;
}

std::string where(const char* stream, const ByteCursor& cursor) {
    return std::string(stream) + " opcodes, byte " + std::to_string(cursor.position());
}

std::string unknownOpcode(uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("unknown opcode 0x") + digits[byte >> 4] + "0";
}

class RebaseDecoder {
public:
    RebaseDecoder(std::span<const uint8_t> opcodes, std::span<const Segment> segments, std::vector<Slot>& slots,
                  std::string& error)
        : cursor_(opcodes), segments_(segments), slots_(slots), error_(error) {}

    bool run() {
        while (!cursor_.atEnd()) {
            uint8_t byte;
            cursor_.readByte(byte);
            const uint8_t immediate = byte & kImmediateMask;
            uint64_t count = 0, skip = 0;
            switch (byte & kOpcodeMask) {
            case kRebaseDone: return true;
            case kRebaseSetTypeImm: type_ = immediate; break;
            case kRebaseSetSegmentAndOffsetUleb:
                slot_.segment = immediate;
                if (!uleb(slot_.offset)) return false;
                break;
            case kRebaseAddAddrUleb:
                if (!uleb(skip)) return false;
                slot_.offset += skip;
                break;
            case kRebaseAddAddrImmScaled: slot_.offset += immediate * kPointerSize; break;
            case kRebaseDoRebaseImmTimes:
                if (!repeat(immediate, 0)) return false;
                break;
            case kRebaseDoRebaseUlebTimes:
                if (!uleb(count) || !repeat(count, 0)) return false;
                break;
            case kRebaseDoRebaseAddAddrUleb:
                if (!uleb(skip) || !repeat(1, skip)) return false;
                break;
            case kRebaseDoRebaseUlebTimesSkippingUleb:
                if (!uleb(count) || !uleb(skip) || !repeat(count, skip)) return false;
                break;
            default: return fail(unknownOpcode(byte));
            }
        }
        return true;
    }

private:
    bool fail(const std::string& reason) {
        error_ = where("rebase", cursor_) + ": " + reason;
        return false;
    }

    bool uleb(uint64_t& value) {
        return cursor_.readUleb(value) || fail("a number runs past the end or overflows");
    }

    // Rebases `count` slots, stepping one pointer plus `skip` bytes after each.
    // A slot outside its segment ends the loop, so a huge count costs nothing.
    bool repeat(uint64_t count, uint64_t skip) {
        for (uint64_t i = 0; i < count; ++i) {
            if (type_ != kRebaseTypePointer)
                return fail("rebase type " + std::to_string(type_) + " is not a pointer");
            if (!slotInSegment(slot_, segments_))
                return fail("slot " + std::to_string(slot_.offset) + " of segment " +
                            std::to_string(slot_.segment) + " lies outside the image");
            slots_.push_back(slot_);
            slot_.offset += kPointerSize + skip;
        }
        return true;
    }

    ByteCursor cursor_;
    std::span<const Segment> segments_;
    std::vector<Slot>& slots_;
    std::string& error_;
    Slot slot_;
    uint8_t type_ = 0;
};

class BindDecoder {
public:
    BindDecoder(std::span<const uint8_t> opcodes, BindTable table, std::span<const Segment> segments,
                std::vector<Bind>& binds, std::string& error)
        : cursor_(opcodes), table_(table), segments_(segments), binds_(binds), error_(error) {
        // Lazy entries never state their type: they are always pointers.
        if (table == BindTable::lazy) type_ = kBindTypePointer;
    }

    bool run() {
        while (!cursor_.atEnd()) {
            uint8_t byte;
            cursor_.readByte(byte);
            const uint8_t immediate = byte & kImmediateMask;
            uint64_t count = 0, skip = 0;
            switch (byte & kOpcodeMask) {
            case kBindDone:
                if (table_ != BindTable::lazy) return true;
                break;
            case kBindSetDylibOrdinalImm:
                if (!libraryAllowed()) return false;
                bind_.library = immediate;
                break;
            case kBindSetDylibOrdinalUleb:
                if (!libraryAllowed() || !uleb(count)) return false;
                if (count > INT64_MAX) return fail("library ordinal out of range");
                bind_.library = static_cast<int64_t>(count);
                break;
            case kBindSetDylibSpecialImm:
                if (!libraryAllowed()) return false;
                // The immediate is the low nibble of a small negative number.
                bind_.library = immediate == 0 ? 0 : static_cast<int8_t>(kOpcodeMask | immediate);
                break;
            case kBindSetSymbolTrailingFlagsImm: {
                std::string_view name;
                if (!cursor_.readCString(name)) return fail("a symbol name runs past the end");
                bind_.symbol = name;
                bind_.symbolFlags = immediate;
                break;
            }
            case kBindSetTypeImm: type_ = immediate; break;
            case kBindSetAddendSleb:
                if (!cursor_.readSleb(bind_.addend)) return fail("a number runs past the end or overflows");
                break;
            case kBindSetSegmentAndOffsetUleb:
                bind_.slot.segment = immediate;
                if (!uleb(bind_.slot.offset)) return false;
                break;
            case kBindAddAddrUleb:
                if (!uleb(skip)) return false;
                bind_.slot.offset += skip;
                break;
            case kBindDoBind:
                if (!repeat(1, 0)) return false;
                break;
            case kBindDoBindAddAddrUleb:
                if (!uleb(skip) || !repeat(1, skip)) return false;
                break;
            case kBindDoBindAddAddrImmScaled:
                if (!repeat(1, immediate * kPointerSize)) return false;
                break;
            case kBindDoBindUlebTimesSkippingUleb:
                if (!uleb(count) || !uleb(skip) || !repeat(count, skip)) return false;
                break;
            default: return fail(unknownOpcode(byte));
            }
        }
        return true;
    }

private:
    bool fail(const std::string& reason) {
        const char* stream = table_ == BindTable::regular ? "bind"
                             : table_ == BindTable::weak  ? "weak bind"
                                                          : "lazy bind";
        error_ = where(stream, cursor_) + ": " + reason;
        return false;
    }

    bool uleb(uint64_t& value) {
        return cursor_.readUleb(value) || fail("a number runs past the end or overflows");
    }

    // Weak binds coalesce definitions by name across all images; they name no library.
    bool libraryAllowed() { return table_ != BindTable::weak || fail("a library ordinal in the weak bind table"); }

    bool repeat(uint64_t count, uint64_t skip) {
        for (uint64_t i = 0; i < count; ++i) {
            if (type_ != kBindTypePointer) return fail("bind type " + std::to_string(type_) + " is not a pointer");
            if (bind_.symbol.empty()) return fail("a bind without a symbol");
            if (!slotInSegment(bind_.slot, segments_))
                return fail("slot " + std::to_string(bind_.slot.offset) + " of segment " +
                            std::to_string(bind_.slot.segment) + " lies outside the image");
            binds_.push_back(bind_);
            bind_.slot.offset += kPointerSize + skip;
        }
        return true;
    }

    ByteCursor cursor_;
    BindTable table_;
    std::span<const Segment> segments_;
    std::vector<Bind>& binds_;
    std::string& error_;
    Bind bind_;
    uint8_t type_ = 0;
};

}  // namespace

bool decodeRebases(std::span<const uint8_t> opcodes, std::span<const Segment> segments, std::vector<Slot>& slots,
                   std::string& error) {
    return RebaseDecoder(opcodes, segments, slots, error).run();
}

bool decodeBinds(std::span<const uint8_t> opcodes, BindTable table, std::span<const Segment> segments,
                 std::vector<Bind>& binds, std::string& error) {
    return BindDecoder(opcodes, table, segments, binds, error).run();
}

}  // namespace host::macho

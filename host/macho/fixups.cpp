/*
 * Turns dyld's compact opcode streams into explicit lists of slots, checking each slot against the
 * segment list before it is stored. Both decoders are small state machines: most opcodes change a
 * current slot, type or symbol that carries over to later opcodes, and the "do" opcodes hand that
 * state to repeat(), which appends copies of it to the caller's vector. The shared base owns the
 * cursor and words the failures. The first failure stops the run with false and a reason, and
 * entries appended before it stay in the vector.
 */
#include "host/macho/fixups.h"

#include <string_view>

#include "host/macho/byte_cursor.h"
#include "host/macho/macho_format.h"

namespace host::macho {
namespace {

// Width of a slot, and also the unit in which the scaled opcodes count: an immediate of 3 moves
// the slot 24 bytes.
constexpr uint64_t kPointerSize = 8;

// Offsets may move backwards by unsigned wrap-around, as the linker encodes a
// negative step, so the slot is checked only when it is used.
bool slotInSegment(const Slot& slot, std::span<const Segment> segments) {
    // The index comes from a four-bit immediate, so a stream can name segments up to 15 whether or
    // not the image has them.
    if (slot.segment >= segments.size()) return false;
    const uint64_t size = segments[slot.segment].vmSize;
    // The first test keeps the subtraction from wrapping; adding 8 to the offset instead could
    // overflow. With a size of 0x1000, offset 0xFF8 leaves 8 bytes and passes, while 0xFF9 leaves
    // 7 and is refused.
    return slot.offset <= size && size - slot.offset >= kPointerSize;
}

// The position is taken when the failure is reported, after the opcode byte has been consumed, so
// the number lies past that opcode rather than on it.
std::string where(const char* stream, const ByteCursor& cursor) {
    return std::string(stream) + " opcodes, byte " + std::to_string(cursor.position());
}

std::string unknownOpcode(uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    // The low four bits are the immediate and not part of the opcode, so they are shown as 0: byte
    // 0xE3 is reported as 0xE0.
    return std::string("unknown opcode 0x") + digits[byte >> 4] + "0";
}

// What the rebase and the bind decoders share: the cursor over the opcodes,
// a failure named after the stream and its place, numbers and slots.
class OpcodeDecoder {
protected:
    // Keeps views and a reference, no copies: the opcodes, the segments and the error string must
    // outlive the decoder.
    OpcodeDecoder(std::span<const uint8_t> opcodes, const char* stream, std::span<const Segment> segments,
                  std::string& error)
        : cursor_(opcodes), segments_(segments), stream_(stream), error_(error) {}

    // Returns false in every case, so that a check can be written as "condition || fail(reason)"
    // and returned directly.
    bool fail(const std::string& reason) {
        error_ = where(stream_, cursor_) + ": " + reason;
        return false;
    }

    bool uleb(uint64_t& value) {
        return cursor_.readUleb(value) || fail("a number runs past the end or overflows");
    }

    // The slot a fixup writes lies inside its segment.
    bool slotInImage(const Slot& slot) {
        return slotInSegment(slot, segments_) || fail("slot " + std::to_string(slot.offset) + " of segment " +
                                                      std::to_string(slot.segment) + " lies outside the image");
    }

    // Open to the derived decoders, which read opcode bytes, names and signed numbers from it
    // themselves.
    ByteCursor cursor_;

private:
    // Must be in load command order, because the streams name a segment by its index.
    std::span<const Segment> segments_;
    const char* stream_;
    std::string& error_;
};

class RebaseDecoder : OpcodeDecoder {
public:
    RebaseDecoder(std::span<const uint8_t> opcodes, std::span<const Segment> segments, std::vector<Slot>& slots,
                  std::string& error)
        : OpcodeDecoder(opcodes, "rebase", segments, error), slots_(slots) {}

    // Succeeds at DONE or at the end of the bytes, whichever comes first; what follows DONE is not
    // looked at.
    bool run() {
        while (!cursor_.atEnd()) {
            uint8_t byte;
            // The result can be ignored because atEnd() has just been checked.
            cursor_.readByte(byte);
            const uint8_t immediate = byte & kImmediateMask;
            // Operands last for one opcode; what carries over to the next is slot_ and type_.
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
                // Unsigned wrap-around makes this a signed step: adding 2^64 - 8 moves the slot
                // back by 8.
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
                // The order of the calls is the order of the operands in the stream: count first,
                // then skip. From offset 0x10, count 3 and skip 8 give slots 0x10, 0x20 and 0x30
                // and leave the offset at 0x40.
                if (!uleb(count) || !uleb(skip) || !repeat(count, skip)) return false;
                break;
            default: return fail(unknownOpcode(byte));
            }
        }
        return true;
    }

private:
    // Rebases `count` slots, stepping one pointer plus `skip` bytes after each.
    // A slot outside its segment ends the loop, so a huge count costs nothing.
    bool repeat(uint64_t count, uint64_t skip) {
        for (uint64_t i = 0; i < count; ++i) {
            // Checked here and not where the type is set, so an unsupported type fails only once a
            // slot uses it; a count of 0 passes with any type.
            if (type_ != kRebaseTypePointer)
                return fail("rebase type " + std::to_string(type_) + " is not a pointer");
            if (!slotInImage(slot_)) return false;
            slots_.push_back(slot_);
            // After the last slot this may point past the segment, which is no error until another
            // rebase uses it.
            slot_.offset += kPointerSize + skip;
        }
        return true;
    }

    std::vector<Slot>& slots_;
    Slot slot_;
    // 0 is not the pointer type, so a stream has to set a type before its first rebase.
    uint8_t type_ = 0;
};

const char* bindStreamName(BindTable table) {
    return table == BindTable::regular ? "bind" : table == BindTable::weak ? "weak bind" : "lazy bind";
}

class BindDecoder : OpcodeDecoder {
public:
    BindDecoder(std::span<const uint8_t> opcodes, BindTable table, std::span<const Segment> segments,
                std::vector<Bind>& binds, std::string& error)
        : OpcodeDecoder(opcodes, bindStreamName(table), segments, error), table_(table), binds_(binds) {
        // Lazy entries never state their type: they are always pointers.
        if (table == BindTable::lazy) type_ = kBindTypePointer;
    }

    // Works like the rebase run(), but with more state: library, symbol, flags and addend also
    // carry over, so a stream restates just what changes between two binds.
    bool run() {
        while (!cursor_.atEnd()) {
            uint8_t byte;
            cursor_.readByte(byte);
            const uint8_t immediate = byte & kImmediateMask;
            uint64_t count = 0, skip = 0;
            switch (byte & kOpcodeMask) {
            case kBindDone:
                // In the lazy table DONE closes one entry, so decoding goes on to the end of the
                // bytes, and state set before it remains in force.
                if (table_ != BindTable::lazy) return true;
                break;
            case kBindSetDylibOrdinalImm:
                if (!libraryAllowed()) return false;
                bind_.library = immediate;
                break;
            case kBindSetDylibOrdinalUleb:
                if (!libraryAllowed() || !uleb(count)) return false;
                // The field is signed and its negative values are the special lookups; a larger
                // ordinal would turn negative in the cast and be taken for one of them.
                if (count > INT64_MAX) return fail("library ordinal out of range");
                bind_.library = static_cast<int64_t>(count);
                break;
            case kBindSetDylibSpecialImm:
                // Immediate 0xE becomes 0xFE, which as a signed byte is -2, the flat lookup. 0 is
                // kept apart because the same step would turn it into -16 instead of self.
                if (!libraryAllowed()) return false;
                // The immediate is the low nibble of a small negative number.
                bind_.library = immediate == 0 ? 0 : static_cast<int8_t>(kOpcodeMask | immediate);
                break;
            case kBindSetSymbolTrailingFlagsImm: {
                std::string_view name;
                if (!cursor_.readCString(name)) return fail("a symbol name runs past the end");
                // Copies the name out of the opcode bytes, so the finished binds do not depend on
                // them.
                bind_.symbol = name;
                bind_.symbolFlags = immediate;
                break;
            }
            case kBindSetTypeImm: type_ = immediate; break;
            case kBindSetAddendSleb:
                // The addend stays set for later binds, also across a change of symbol, until
                // another opcode replaces it.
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
                // The immediate counts extra pointers to skip: 2 binds the slot and then moves on
                // 8 + 16 = 24 bytes.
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
    // Weak binds coalesce definitions by name across all images; they name no library.
    bool libraryAllowed() { return table_ != BindTable::weak || fail("a library ordinal in the weak bind table"); }

    bool repeat(uint64_t count, uint64_t skip) {
        for (uint64_t i = 0; i < count; ++i) {
            if (type_ != kBindTypePointer) return fail("bind type " + std::to_string(type_) + " is not a pointer");
            // Tested at the bind itself, so a symbol that is named but never bound yields no entry
            // and no error.
            if (bind_.symbol.empty()) return fail("a bind without a symbol");
            if (!slotInImage(bind_.slot)) return false;
            // Stores a copy, leaving bind_ as the starting point for the next opcode.
            binds_.push_back(bind_);
            bind_.slot.offset += kPointerSize + skip;
        }
        return true;
    }

    BindTable table_;
    std::vector<Bind>& binds_;
    // Until a library opcode appears the ordinal is 0, so a bind made before one refers to the
    // image itself.
    Bind bind_;
    uint8_t type_ = 0;
};

}  // namespace

// Appends to `slots` without clearing it; on failure it holds what was decoded up to that point.
bool decodeRebases(std::span<const uint8_t> opcodes, std::span<const Segment> segments, std::vector<Slot>& slots,
                   std::string& error) {
    return RebaseDecoder(opcodes, segments, slots, error).run();
}

// Also appends, so the tables of one image can be gathered in one vector by a call for each; the
// entries do not record which table they came from.
bool decodeBinds(std::span<const uint8_t> opcodes, BindTable table, std::span<const Segment> segments,
                 std::vector<Bind>& binds, std::string& error) {
    return BindDecoder(opcodes, table, segments, binds, error).run();
}

}  // namespace host::macho

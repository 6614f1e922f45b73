#pragma once
// A Mach-O image mapped into this process, with its pointers rebased and its
// imports bound, ready to be called.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/macho/export_trie.h"
#include "host/macho/fixups.h"
#include "host/macho/image_layout.h"
#include "host/macho/library.h"

namespace host::macho {

class MachOImage final : public Library {
public:
    // Null, with the reason in `error`, when the file cannot be loaded.
    static std::unique_ptr<MachOImage> open(const std::string& path, std::string& error);
    ~MachOImage() override;
    MachOImage(const MachOImage&) = delete;
    MachOImage& operator=(const MachOImage&) = delete;

    // The address of the C symbol `name` ("_" + name in Mach-O terms), or null
    // when it is not exported as code or data of the image.
    void* symbol(const char* name) override;
    const std::string& path() const override { return path_; }

    // Where the image lies in memory, its Mach-O header first.
    const uint8_t* base() const { return base_; }
    size_t size() const { return size_; }
    const ImageLayout& layout() const { return layout_; }
    // The image's address for a preferred (link-time) address.
    uintptr_t runtimeAddress(uint64_t linkAddress) const;
    // The export trie's entry for a Mach-O name.
    std::optional<ExportedSymbol> exported(std::string_view machoName) const;

private:
    explicit MachOImage(std::string path) : path_(std::move(path)) {}
    bool load(std::string& error);
    // The steps of load, in order.
    bool mapSegments(std::span<const uint8_t> image, std::string& error);
    bool readExports(std::span<const uint8_t> image, std::string& error);
    void applyRebases(const std::vector<Slot>& rebases);
    bool applyBinds(const std::vector<Bind>& binds, std::string& error);
    void applyWeakBinds(const std::vector<Bind>& weakBinds);
    bool protectSegments(std::string& error);
    uint8_t* slotAddress(const Slot& slot) const;
    // The run-time address of a symbol the image defines as code or data.
    std::optional<uint64_t> ownExport(const std::string& machoName) const;
    // The value a bind stores: the symbol plus the addend, 0 for a missing weak import.
    bool resolve(const Bind& bind, uint64_t& value, std::string& error) const;

    std::string path_;
    ImageLayout layout_;
    std::vector<uint8_t> exportTrie_;
    uint8_t* base_ = nullptr;
    size_t size_ = 0;
    uint64_t linkBase_ = 0;       // the preferred address of base_
    uint64_t headerAddress_ = 0;  // the preferred address of the Mach-O header
    bool registered_ = false;
};

}  // namespace host::macho

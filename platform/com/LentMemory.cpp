/*
 * Keeps one registry for the whole process that maps issued handles to lent blocks, so a control's
 * dispatch code can turn a handle argument back into memory. LentMemory's constructors register a
 * block in the single Lendings instance, and its destructor removes it. ReadLent and WriteLent
 * look the handle up under the same mutex and check the block's length and write permission. The
 * OrNone variants let 0 mean "no records", and AnsweredLent turns any refusal into an empty span.
 */
#include "platform/com/LentMemory.h"

#include <map>
#include <mutex>

#include "platform/com/AutomationError.h"
#include "platform/com/Variant.h"

namespace platform {

namespace {

// One lent block: where it starts, how many bytes it spans, and whether WriteLent may hand it out.
struct Block {
    std::byte* data;
    std::size_t size;
    bool writable;
};

// Handles step through a range of their own, well away from small numbers and from
// the window and registry handles, and come round again once it is used up.
constexpr std::int32_t kFirstHandle = 0x4C000010;
// From 0x4C000010 to 0x4CFFFFF0 in steps of 0x10 gives 1048575 distinct handles, none of them 0.
constexpr std::int32_t kLastHandle = 0x4CFFFFF0;
constexpr std::int32_t kStep = 0x10;

class Lendings {
public:
    std::int32_t Add(Block block) {
        std::lock_guard lock(mutex_);  // guards blocks_ and next_
        while (blocks_.contains(next_)) Advance();
        const std::int32_t handle = next_;
        blocks_.emplace(handle, block);
        // Moves past the issued handle at once, so a handle that was just released is not the next
        // one issued.
        Advance();
        return handle;
    }

    void Remove(std::int32_t handle) {
        std::lock_guard lock(mutex_);
        blocks_.erase(handle);
    }

    // The key is intptr_t, so any address-sized argument, including values beyond 32 bits, is
    // simply looked up and refused when absent.
    Block Find(std::intptr_t handle, std::size_t bytes, bool write) {
        std::lock_guard lock(mutex_);
        const auto it = blocks_.find(handle);
        if (it == blocks_.end() || it->second.size < bytes || (write && !it->second.writable))
            throw AutomationError(err::InvalidCall);
        // Returns a copy of the entry: the lock covers only the lookup, and the pointer stays
        // usable only while the lender lives.
        return it->second;
    }

private:
    // At 0x4CFFFFF0 the next value is 0x4C000010 again; otherwise it grows by 0x10.
    void Advance() { next_ = next_ >= kLastHandle ? kFirstHandle : next_ + kStep; }

    std::mutex mutex_;
    std::map<std::intptr_t, Block> blocks_;
    std::int32_t next_ = kFirstHandle;
};

Lendings& All() {
    static Lendings lendings;
    return lendings;
}

}  // namespace

LentMemory::LentMemory(std::span<std::byte> block) : handle_(All().Add({block.data(), block.size(), true})) {}

// The const is cast away only to fit Block; writable false makes Find refuse this block to
// WriteLent.
LentMemory::LentMemory(std::span<const std::byte> block)
    : handle_(All().Add({const_cast<std::byte*>(block.data()), block.size(), false})) {}

LentMemory::~LentMemory() { All().Remove(handle_); }

Variant LentMemory::Argument() const { return Variant::FromAddress(handle_); }

std::span<const std::byte> ReadLent(std::intptr_t handle, std::size_t bytes) {
    const Block b = All().Find(handle, bytes, false);
    return {b.data, bytes};
}

std::span<std::byte> WriteLent(std::intptr_t handle, std::size_t bytes) {
    const Block b = All().Find(handle, bytes, true);
    return {b.data, bytes};
}

std::span<const std::byte> ReadLentOrNone(std::intptr_t handle, std::size_t bytes) {
    // Handle 0 short-circuits to an empty span; ReadLent alone would refuse it.
    return handle == 0 ? std::span<const std::byte>() : ReadLent(handle, bytes);
}

std::span<std::byte> WriteLentOrNone(std::intptr_t handle, std::size_t bytes) {
    return handle == 0 ? std::span<std::byte>() : WriteLent(handle, bytes);
}

std::span<std::byte> AnsweredLent(std::intptr_t handle, std::size_t bytes) noexcept {
    try {
        return WriteLentOrNone(handle, bytes);
    } catch (const AutomationError&) {
        return {};
    }
}

}  // namespace platform

// Memory that code of this process lends to a control for as long as the lender lives,
// named by a handle this layer issues. A member that reads or writes "the address of the
// caller's records" takes the handle, never a raw address: a number that names no block
// lent now, or a block too short for what the member reads or writes, is refused.
//   std::array<std::byte, 24> marks = ...;  LentMemory lent(std::span<const std::byte>(marks));
//   control->Call(id::SetFFTMarks, lent.Argument());
//   // in the control's dispatch: std::span<const std::byte> r = ReadLent(a[0].ToAddress(), 24);
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class Variant;

class LentMemory {
public:
    explicit LentMemory(std::span<std::byte> block);        // the borrower may write it
    explicit LentMemory(std::span<const std::byte> block);  // the borrower only reads it
    ~LentMemory();  // the handle names nothing from here on
    LentMemory(const LentMemory&) = delete;
    LentMemory& operator=(const LentMemory&) = delete;

    // A non-zero 32-bit number, as a host's Long carries it; unique among the blocks lent now.
    std::int32_t Handle() const noexcept { return handle_; }
    Variant Argument() const;  // the handle as an address argument

private:
    std::int32_t handle_;
};

// The first `bytes` of the block lent under `handle`; valid while its lender lives.
// Raises InvalidCall for a handle that names no block lent now (0 included), a block
// shorter than `bytes`, or, for WriteLent, a block lent only to be read.
[[nodiscard]] std::span<const std::byte> ReadLent(std::intptr_t handle, std::size_t bytes);
[[nodiscard]] std::span<std::byte> WriteLent(std::intptr_t handle, std::size_t bytes);
// A host's record argument where 0 stands for "no records": 0 gives an empty span,
// anything else is taken as above.
[[nodiscard]] std::span<const std::byte> ReadLentOrNone(std::intptr_t handle, std::size_t bytes);
[[nodiscard]] std::span<std::byte> WriteLentOrNone(std::intptr_t handle, std::size_t bytes);
// A host's event handler's answer, which has no caller to raise to: the block, or an
// empty span for 0 and for whatever WriteLent refuses.
[[nodiscard]] std::span<std::byte> AnsweredLent(std::intptr_t handle, std::size_t bytes) noexcept;

}  // namespace platform

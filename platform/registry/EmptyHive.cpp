#include "platform/registry/EmptyHive.h"

#include <chrono>
#include <initializer_list>
#include <string_view>

#include "platform/base/LittleEndian.h"

namespace platform::registry {

namespace {

constexpr std::size_t kBaseBlockSize = 0x1000;
constexpr std::size_t kBinSize = 0x1000;
// Cell offsets count from the first hive bin.
constexpr std::uint32_t kRootCell = 0x20;
constexpr std::string_view kRootName = "ROOT";

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { platform::PutLe16(b.data() + at, v); }
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { platform::PutLe32(b.data() + at, v); }
void Put64(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) { platform::PutLe64(b.data() + at, v); }

void PutText(std::vector<std::uint8_t>& b, std::size_t at, std::string_view text) {
    for (char c : text) b[at++] = static_cast<std::uint8_t>(c);
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) { return platform::GetLe32(b.data() + at); }

std::uint64_t FileTimeNow() {
    using namespace std::chrono;
    const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return static_cast<std::uint64_t>(since1970) + 116444736000000000ull;  // 100 ns ticks since 1601
}

// A SID in its binary form: revision 1, count, authority 5 (NT), sub-authorities.
void AppendSid(std::vector<std::uint8_t>& out, std::initializer_list<std::uint32_t> subs) {
    out.insert(out.end(), {1, static_cast<std::uint8_t>(subs.size()), 0, 0, 0, 0, 0, 5});
    for (std::uint32_t s : subs) {
        platform::AppendLe32(out, s);
    }
}

// Self-relative security descriptor: owner Administrators, group SYSTEM, and a DACL
// inherited by subkeys giving SYSTEM and Administrators full access, Users read access.
std::vector<std::uint8_t> SecurityDescriptor() {
    constexpr std::uint32_t kKeyAllAccess = 0x000F003F;
    constexpr std::uint32_t kKeyRead = 0x00020019;
    constexpr std::uint8_t kContainerInherit = 0x02;
    struct Ace { std::uint32_t mask; std::initializer_list<std::uint32_t> sid; };
    const Ace aces[] = {{kKeyAllAccess, {18}}, {kKeyAllAccess, {32, 544}}, {kKeyRead, {32, 545}}};

    std::vector<std::uint8_t> acl(8, 0);
    for (const Ace& ace : aces) {
        std::vector<std::uint8_t> sid;
        AppendSid(sid, ace.sid);
        const auto size = static_cast<std::uint16_t>(8 + sid.size());
        acl.insert(acl.end(), {0 /* allowed */, kContainerInherit, static_cast<std::uint8_t>(size),
                               static_cast<std::uint8_t>(size >> 8)});
        platform::AppendLe32(acl, ace.mask);
        acl.insert(acl.end(), sid.begin(), sid.end());
    }
    acl[0] = 2;  // revision
    Put16(acl, 2, static_cast<std::uint16_t>(acl.size()));
    Put16(acl, 4, static_cast<std::uint16_t>(std::size(aces)));

    std::vector<std::uint8_t> sd(20, 0);
    sd[0] = 1;                   // revision
    Put16(sd, 2, 0x8004);        // self-relative, DACL present
    Put32(sd, 16, 20);           // DACL
    sd.insert(sd.end(), acl.begin(), acl.end());
    Put32(sd, 4, static_cast<std::uint32_t>(sd.size()));  // owner
    AppendSid(sd, {32, 544});
    Put32(sd, 8, static_cast<std::uint32_t>(sd.size()));  // group
    AppendSid(sd, {18});
    return sd;
}

std::uint32_t Align8(std::size_t n) { return static_cast<std::uint32_t>((n + 7) & ~std::size_t{7}); }

}  // namespace

std::vector<std::uint8_t> EmptyHive() {
    const std::uint64_t now = FileTimeNow();
    std::vector<std::uint8_t> b(kBaseBlockSize + kBinSize, 0);

    // Base block.
    PutText(b, 0x000, "regf");
    Put32(b, 0x004, 1);          // primary and secondary sequence: equal means consistent
    Put32(b, 0x008, 1);
    Put64(b, 0x00C, now);
    Put32(b, 0x014, 1);          // format version 1.3
    Put32(b, 0x018, 3);
    Put32(b, 0x01C, 0);          // primary file
    Put32(b, 0x020, 1);          // direct memory load
    Put32(b, 0x024, kRootCell);
    Put32(b, 0x028, kBinSize);   // size of the hive bins
    Put32(b, 0x02C, 1);          // clustering factor

    // Hive bin header.
    const std::size_t bin = kBaseBlockSize;
    PutText(b, bin, "hbin");
    Put32(b, bin + 0x04, 0);     // offset from the first bin
    Put32(b, bin + 0x08, kBinSize);
    Put64(b, bin + 0x14, now);

    // Root key cell.
    const std::uint32_t nkSize = Align8(0x50 + kRootName.size());
    const std::uint32_t skCell = kRootCell + nkSize;
    const std::size_t nk = bin + kRootCell;
    Put32(b, nk, static_cast<std::uint32_t>(-static_cast<std::int32_t>(nkSize)));  // negative: in use
    PutText(b, nk + 0x04, "nk");
    Put16(b, nk + 0x06, 0x2C);   // hive entry, not deletable, name in Latin-1
    Put64(b, nk + 0x08, now);
    Put32(b, nk + 0x20, 0xFFFFFFFF);  // no subkey list
    Put32(b, nk + 0x24, 0xFFFFFFFF);  // no volatile subkey list
    Put32(b, nk + 0x2C, 0xFFFFFFFF);  // no value list
    Put32(b, nk + 0x30, skCell);
    Put32(b, nk + 0x34, 0xFFFFFFFF);  // no class name
    Put16(b, nk + 0x4C, static_cast<std::uint16_t>(kRootName.size()));
    PutText(b, nk + 0x50, kRootName);

    // Security cell, the only one: its list links point to itself.
    const std::vector<std::uint8_t> sd = SecurityDescriptor();
    const std::uint32_t skSize = Align8(0x18 + sd.size());
    const std::size_t sk = bin + skCell;
    Put32(b, sk, static_cast<std::uint32_t>(-static_cast<std::int32_t>(skSize)));
    PutText(b, sk + 0x04, "sk");
    Put32(b, sk + 0x08, skCell);
    Put32(b, sk + 0x0C, skCell);
    Put32(b, sk + 0x10, 1);      // reference count: the root key
    Put32(b, sk + 0x14, static_cast<std::uint32_t>(sd.size()));
    std::copy(sd.begin(), sd.end(), b.begin() + static_cast<std::ptrdiff_t>(sk + 0x18));

    // The rest of the bin is one free cell (positive size).
    const std::uint32_t freeCell = skCell + skSize;
    Put32(b, bin + freeCell, kBinSize - freeCell);

    // Base block checksum: XOR of its first 127 dwords. Windows reserves 0 and -1 (and
    // would store another number), readers compare the plain XOR: step the time aside.
    for (std::uint64_t stamp = now;; ++stamp) {
        Put64(b, 0x00C, stamp);
        std::uint32_t sum = 0;
        for (std::size_t at = 0; at < 0x1FC; at += 4) sum ^= Get32(b, at);
        if (sum != 0 && sum != 0xFFFFFFFF) {
            Put32(b, 0x1FC, sum);
            return b;
        }
    }
}

}  // namespace platform::registry

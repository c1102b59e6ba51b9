/*
 * Replaces the global operator delete. Once PoisonFreedObjects sets the shared flag, every freed
 * block is filled with 0xA5 over its whole usable size and is never given back to malloc; before
 * that, blocks are freed normally.
 */
#include "testsupport/FreedObjectsPoisoned.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVEX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORVEX_SANITIZED 1
#endif
#endif

namespace testsupport {
namespace {

std::atomic<bool> poisoning{false};

}  // namespace

void PoisonFreedObjects() { poisoning.store(true); }

}  // namespace testsupport

// The sanitizers bring their own operator delete.
#ifndef ORVEX_SANITIZED
namespace {

void Release(void* block) noexcept {
    if (block == nullptr) return;
    if (!testsupport::poisoning.load(std::memory_order_relaxed)) {
        std::free(block);
        return;
    }
    // Without a free, the block stays allocated, so later allocations never reuse it.
    std::memset(block, 0xA5, malloc_usable_size(block));
}

}  // namespace

void operator delete(void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
#endif

// For a test's child process: from the call on, every block `delete` frees is filled with
// a poison byte and never handed out again, so code that reaches an object already
// deleted follows a poisoned pointer and crashes every time, not only when the block
// happens not to have been reused. The process keeps what it deleted, so call it only in
// a child that ends soon. Under a sanitizer, which finds such a read itself, it does
// nothing.
//   EXPECT_IN_CHILD(([&] { testsupport::PoisonFreedObjects(); return FaultsOfClosing(); }()));
#pragma once

namespace testsupport {

void PoisonFreedObjects();

}  // namespace testsupport

// The platform runtime is the platform layers themselves, linked whole; this unit
// only gives the shared library a source of its own.
namespace platform {
int RuntimeVersion() { return 1; }
}  // namespace platform

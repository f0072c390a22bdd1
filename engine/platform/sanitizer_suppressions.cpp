// Leak-checker suppressions for system libraries under SDL that keep an allocation for the life of
// the process on purpose (D-Bus's connection cache). Only sanitizer builds see this.

// GCC says __SANITIZE_ADDRESS__, clang (before 16) only __has_feature(address_sanitizer).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELTRONA_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(KELTRONA_ADDRESS_SANITIZER)
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif

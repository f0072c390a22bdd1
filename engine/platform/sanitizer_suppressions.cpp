// Leak-checker suppressions for system libraries under SDL that keep an allocation for the life of
// the process on purpose (D-Bus's connection cache). Only sanitizer builds see this.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif

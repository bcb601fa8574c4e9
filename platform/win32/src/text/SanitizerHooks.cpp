// In sanitizer builds: fontconfig keeps parts of its configuration for the
// life of the process without a pointer LeakSanitizer can see; those blocks are
// not leaks of this program. (The runtime asks for this hook by name.)
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

// Leak-checker suppressions for this test program (read only in sanitizer builds). The X11
// window test goes through the system's D-Bus library, which keeps a buffer for the life of
// the process.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

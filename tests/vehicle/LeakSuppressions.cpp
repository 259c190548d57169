// Leak-checker suppressions for this test program (read only in sanitizer builds): the system's
// D-Bus library keeps a buffer for the life of the process once a GL context was made.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

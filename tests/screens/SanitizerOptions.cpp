// The X server's drivers, which SDL loads and unloads for the window tests,
// leak at exit where the leak checker cannot name them; the sanitizer build
// checks our own code for leaks in the other test programs.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
#endif

// Sanitizer defaults for every program of the project (game, tests, benchmarks) in ASan builds.
#if defined(__SANITIZE_ADDRESS__)
// The window and GL back end load system libraries (D-Bus, libepoxy, Mesa) that keep
// allocations until exit; only our own leaks should fail a test. Their one-time set-up runs under
// pthread_once, the one frame the fast unwinder still names inside them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:__pthread_once_slow\n"
           "leak:libepoxy.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libSDL2\n";
}

// Mesa loads its driver (and LLVM) when a window opens and unloads them when it closes; their
// leftovers are then reported as frames of an unknown module that no suppression above can name.
// Kept loaded, they keep their names. (Exported from every program by the sanitizer build.)
extern "C" int dlclose(void* /*handle*/)
{
    return 0;
}
#endif

// LeakSanitizer: allocations the Mesa GL driver and its loaders keep until exit are theirs.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libLLVM\n"
         "leak:libdrm\n"
         "leak:libEGL.so\n"
         "leak:libGLdispatch.so\n"
         "leak:libSDL2\n"                  // per-thread buffers SDL keeps in thread-local storage
         "leak:_dl_map_object_deps\n"      // the dynamic loader's records of the libraries
         "leak:add_to_global_resize\n";    // the GL driver opens, kept for the whole run
}

// Thread-local storage is not scanned: LeakSanitizer's walk of the dynamic TLS of the GL driver's
// libraries can crash its tracer at exit, failing a test that passed. Blocks only TLS points to
// are then reported (SDL's and the loader's are suppressed above), so nothing of ours hides there.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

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
         "leak:libGLdispatch.so\n";
}

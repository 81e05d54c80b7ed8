// Forced into every game and app source (cmake/Layers.cmake): the platform libraries belong to
// the engine. Each name below is declared by every header of its library, so including any of
// them from game or app code stops the build with "attempt to use poisoned ...". Reach the
// platform through the engine's interfaces instead.
#pragma once
#pragma GCC poison SDL_malloc                 // SDL2: every header includes SDL_stdinc.h
#pragma GCC poison GLenum EGLint              // OpenGL, GLES, libepoxy, EGL
#pragma GCC poison ALenum ALCenum             // OpenAL
#pragma GCC poison btScalar                   // Bullet: every header includes btScalar.h
#pragma GCC poison sqlite3_open               // SQLite
#pragma GCC poison ImGui ImVec2               // Dear ImGui
#pragma GCC poison stbi_load stbtt_InitFont   // stb_image, stb_truetype
#pragma GCC poison simdjson                   // simdjson: its namespace

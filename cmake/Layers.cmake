# Layers: game and app code see only engine interfaces. The platform libraries are private to
# gp_engine (their include paths and link lines do not reach other targets), and every game and
# app source is compiled with cmake/layers/platform_poison.h forced in, so including one of
# those libraries fails to build even through a path on the system's include path.
set(GP_PLATFORM_POISON ${CMAKE_SOURCE_DIR}/cmake/layers/platform_poison.h)
function(gp_above_the_engine target)
  target_compile_options(${target} PRIVATE "SHELL:-include ${GP_PLATFORM_POISON}")
endfunction()

# Every engine header that game code may include builds under the poison: none exposes a
# platform library. The *_internal.h headers are the engine's own.
file(GLOB_RECURSE GP_ENGINE_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.h)
list(FILTER GP_ENGINE_HEADERS EXCLUDE REGEX "_internal\\.h$")
set(GP_HEADERS_PROBE ${CMAKE_BINARY_DIR}/layers/engine_headers.cpp)
set(GP_HEADERS_PROBE_TEXT "")
foreach(h ${GP_ENGINE_HEADERS})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
  string(APPEND GP_HEADERS_PROBE_TEXT "#include \"${rel}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${GP_HEADERS_PROBE} CONTENT "${GP_HEADERS_PROBE_TEXT}")
add_library(gp_engine_headers OBJECT ${GP_HEADERS_PROBE})
target_link_libraries(gp_engine_headers PRIVATE gp_engine)
gp_above_the_engine(gp_engine_headers)

# A game file that includes a platform library does not build: one probe per library, built by
# the test of that name (tests pass on the compiler's refusal, not on any failure).
set(GP_PLATFORM_PROBES
  "sdl:SDL2/SDL.h" "opengl:GL/gl.h" "epoxy:epoxy/gl.h" "gles:GLES3/gl3.h" "egl:EGL/egl.h" "openal:AL/al.h"
  "bullet:bullet/LinearMath/btVector3.h" "sqlite:sqlite3.h" "imgui:imgui/imgui.h" "simdjson:simdjson.h")
foreach(probe ${GP_PLATFORM_PROBES})
  string(REPLACE ":" ";" parts ${probe})
  list(GET parts 0 lib)
  list(GET parts 1 header)
  set(src ${CMAKE_BINARY_DIR}/layers/game_includes_${lib}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// A game source that reaches past the engine.\n#include <${header}>\n#include \"engine/core/world.h\"\n")
  add_library(gp_probe_${lib} OBJECT EXCLUDE_FROM_ALL ${src})
  target_link_libraries(gp_probe_${lib} PRIVATE gp_engine)
  gp_above_the_engine(gp_probe_${lib})
  add_test(NAME Layering.GameIncludingFailsToBuild.${lib}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target gp_probe_${lib})
  set_tests_properties(Layering.GameIncludingFailsToBuild.${lib} PROPERTIES
    PASS_REGULAR_EXPRESSION "attempt to use (a )?poisoned"
    RESOURCE_LOCK gp_layering_probes)
endforeach()

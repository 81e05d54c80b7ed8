# libFuzzer targets (configure with -DGP_FUZZ=ON and clang): fuzz/<name>_fuzz.cpp against the
# engine, game and app libraries, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# ctest runs fuzz.seeds (corpora from the game's own files, see fuzz/seeds.cpp) and then each
# target for GP_FUZZ_SECONDS; a crash, a sanitizer report, a leak, a timeout or a broken check
# fails the test and leaves the input in findings/.
set(GP_FUZZ_SECONDS 60 CACHE STRING "How long ctest runs each fuzz target, in seconds")
enable_testing()

add_executable(fuzz_seeds fuzz/seeds.cpp)
target_link_libraries(fuzz_seeds PRIVATE gp_transforms gp_app gp_game gp_engine)
target_link_options(fuzz_seeds PRIVATE -fsanitize=fuzzer-no-link)
add_dependencies(fuzz_seeds gp_assets)
set(GP_FUZZ_ENV "GP_ASSET_DIR=${GP_BUILD_ASSET_DIR};SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1")
add_test(NAME fuzz.seeds COMMAND fuzz_seeds ${CMAKE_BINARY_DIR}/corpus)
set_tests_properties(fuzz.seeds PROPERTIES FIXTURES_SETUP fuzz_corpus ENVIRONMENT "${GP_FUZZ_ENV}")

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/findings)
math(EXPR GP_FUZZ_TIMEOUT "${GP_FUZZ_SECONDS} * 2 + 120")
# Formats that nest get inputs long enough to nest deeper than their readers allow (libFuzzer's
# default stops at 4 KB, and the scene seeds are about 200 KB).
set(GP_FUZZ_MAX_LEN_scene 1048576)
set(GP_FUZZ_MAX_LEN_bindings 262144)
set(GP_FUZZ_MAX_LEN_window 262144)
foreach(name scene settings script recording bindings window)
  set(max_len)
  if(DEFINED GP_FUZZ_MAX_LEN_${name})
    set(max_len -max_len=${GP_FUZZ_MAX_LEN_${name}})
  endif()
  add_executable(${name}_fuzz fuzz/${name}_fuzz.cpp)
  target_link_libraries(${name}_fuzz PRIVATE gp_transforms gp_app gp_game gp_engine)
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  add_dependencies(${name}_fuzz gp_assets)
  add_test(NAME fuzz.${name}
           COMMAND ${name}_fuzz -max_total_time=${GP_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 ${max_len}
                   -print_final_stats=1 -artifact_prefix=${CMAKE_BINARY_DIR}/findings/${name}-
                   ${CMAKE_BINARY_DIR}/work/${name} ${CMAKE_BINARY_DIR}/corpus/${name})
  set_tests_properties(fuzz.${name} PROPERTIES FIXTURES_REQUIRED fuzz_corpus TIMEOUT ${GP_FUZZ_TIMEOUT}
                       ENVIRONMENT "${GP_FUZZ_ENV}")
endforeach()

# libFuzzer support for every part of the project. A part with fuzz targets
# adds, in its own CMakeLists.txt:
#   if(PROJECT_FUZZ)
#     add_subdirectory(fuzz)
#   endif()
# and <part>/fuzz/CMakeLists.txt includes this file and calls project_add_fuzzer.
# tests/fuzz/run_fuzzers.sh configures the clang build and runs every target.
include_guard(GLOBAL)

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "PROJECT_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()

add_custom_target(fuzzers)

# project_add_fuzzer(<name> SOURCES ... LIBS ... [CORPUS <directory of seed inputs>])
function(project_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(corpus "")
  if(F_CORPUS)
    get_filename_component(corpus ${F_CORPUS} ABSOLUTE)
  endif()
  # One line per target for run_fuzzers.sh: name, executable, seed corpus.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets/${name}.txt
       CONTENT "${name}\t$<TARGET_FILE:${name}>\t${corpus}\n")
endfunction()

# project_add_test(<name> SOURCES ... LIBS ... [LABELS ...] [DISPLAY])
# Builds one GoogleTest executable and registers its cases with CTest.
# DISPLAY marks tests that need an X server; they are left out of unit-only builds.
function(project_add_test name)
  cmake_parse_arguments(T "DISPLAY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(T_DISPLAY AND PROJECT_UNIT_ONLY)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(labels ${T_LABELS})
  if(T_DISPLAY)
    list(APPEND labels display)
  else()
    list(APPEND labels unit)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${labels}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Directory subfolders that carry their own CMakeLists.txt (plugins/, bench/, tests/e2e/).
function(project_add_child_dirs)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

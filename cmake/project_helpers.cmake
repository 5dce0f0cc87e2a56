# Test names say what a test needs: *_unit_test runs without a display,
# *_display_test needs an X server. Every .c/.cpp file in a tests folder is
# either a test with one of those suffixes or a declared support source; the
# configure stops on anything else, so no test is ever silently skipped.
set(PROJECT_TEST_SUFFIX_RULE "_(unit|display)_test\\.(c|cpp)$")

# project_add_test(<name> SOURCES ... [SUPPORT ...] LIBS ... [LABELS ...] [DISPLAY])
# Builds one GoogleTest executable and registers its cases with CTest.
# SOURCES are tests and must follow the suffix rule; SUPPORT are the fixtures
# they share. DISPLAY marks tests that need an X server; a build without a
# window system (HATCH_WINDOW_SYSTEM=fake) skips them.

# The exit status a test program ends with when it cannot run here (no
# display); ctest reports it as skipped.
set(PROJECT_SKIP_RETURN_CODE 77)

function(project_add_test name)
  cmake_parse_arguments(T "DISPLAY" "" "SOURCES;SUPPORT;LIBS;LABELS" ${ARGN})
  if(NOT T_SOURCES)
    message(FATAL_ERROR "${name}: no test sources")
  endif()
  foreach(source ${T_SOURCES})
    get_filename_component(file ${source} NAME)
    if(NOT file MATCHES "${PROJECT_TEST_SUFFIX_RULE}")
      message(FATAL_ERROR "${source}: a test file ends in _unit_test or _display_test")
    endif()
    if(T_DISPLAY AND file MATCHES "_unit_test\\.")
      message(FATAL_ERROR "${source}: a _unit_test file in the display test ${name}")
    endif()
    if(NOT T_DISPLAY AND file MATCHES "_display_test\\.")
      message(FATAL_ERROR "${source}: a _display_test file in the unit test ${name}")
    endif()
  endforeach()
  if(T_DISPLAY AND NOT PROJECT_DISPLAY)
    # A build without a window system knows these files and builds nothing of them.
    foreach(source ${T_SOURCES} ${T_SUPPORT})
      get_filename_component(source ${source} ABSOLUTE)
      set_property(GLOBAL APPEND PROPERTY PROJECT_DISPLAY_ONLY_SOURCES ${source})
    endforeach()
    return()
  endif()
  add_executable(${name} ${T_SOURCES} ${T_SUPPORT})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(labels ${T_LABELS})
  if(T_DISPLAY)
    list(APPEND labels display)
    if(NOT CMAKE_CROSSCOMPILING)
      # Without a display the program ends as skipped (see the source).
      target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/display_required.cpp)
      target_compile_definitions(${name} PRIVATE PROJECT_SKIP_RETURN_CODE=${PROJECT_SKIP_RETURN_CODE})
    endif()
  else()
    list(APPEND labels unit)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # One CTest entry per program: listing the cases would start the
    # emulator (Wine) at every build. They run in the run's private Wine
    # prefix (tests/wine makes it first).
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" FIXTURES_REQUIRED wine
                         ENVIRONMENT "${PROJECT_WINE_ENVIRONMENT}")
  else()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES LABELS "${labels}" SKIP_RETURN_CODE ${PROJECT_SKIP_RETURN_CODE}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# project_collect_tests(<folder> <unit var> <display var>)
# Every unit and display test under <folder>, sub-folders included.
function(project_collect_tests folder unit_var display_var)
  get_filename_component(folder ${folder} ABSOLUTE)
  file(GLOB_RECURSE units CONFIGURE_DEPENDS ${folder}/*_unit_test.cpp ${folder}/*_unit_test.c)
  file(GLOB_RECURSE displays CONFIGURE_DEPENDS ${folder}/*_display_test.cpp ${folder}/*_display_test.c)
  set(${unit_var} ${units} PARENT_SCOPE)
  set(${display_var} ${displays} PARENT_SCOPE)
endfunction()

# Every sub-folder of the current one is a part with its own CMakeLists.txt
# (apps/, plugins/, bench/, tests/e2e/); a folder without one stops the configure.
# project_add_child_dirs([SKIP <folder>...]): the named folders are not built
# here (parts of one system only), and their tests are not missed; a folder
# may also list its own tests folder in PROJECT_SKIPPED_DIRS.
function(project_add_child_dirs)
  cmake_parse_arguments(C "" "" "SKIP" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      if(NOT EXISTS ${child}/CMakeLists.txt)
        message(FATAL_ERROR "${child} has no CMakeLists.txt")
      endif()
      get_filename_component(name ${child} NAME)
      if(name IN_LIST C_SKIP)
        set_property(GLOBAL APPEND PROPERTY PROJECT_SKIPPED_DIRS ${child})
        continue()
      endif()
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The sources of every target defined in <dir> and below, as absolute paths.
function(project_target_sources dir out_var)
  set(all "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT source MATCHES "^\\$<")
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        list(APPEND all ${source})
      endif()
    endforeach()
  endforeach()
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    project_target_sources(${child} child_sources)
    list(APPEND all ${child_sources})
  endforeach()
  set(${out_var} ${all} PARENT_SCOPE)
endfunction()

# project_check_test_sources(<part folder>...)
# Run once at the end of the top-level CMakeLists.txt: every .c/.cpp file in
# any tests folder of the parts is built by some target. Display tests are
# exempt only in a build without a window system.
function(project_check_test_sources)
  project_target_sources(${PROJECT_SOURCE_DIR} built)
  get_property(display_only GLOBAL PROPERTY PROJECT_DISPLAY_ONLY_SOURCES)
  list(APPEND built ${display_only})
  get_property(skipped_dirs GLOBAL PROPERTY PROJECT_SKIPPED_DIRS)
  set(found "")
  foreach(part ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${part}/*.c
         ${PROJECT_SOURCE_DIR}/${part}/*.cpp)
    foreach(source ${sources})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      # A binding's own tests are built only with that binding.
      if(relative MATCHES "^hatch/([a-z0-9_]+)/tests/" AND NOT CMAKE_MATCH_1 IN_LIST HATCH_BINDING_DIRS)
        continue()
      endif()
      set(skipped OFF)
      foreach(dir ${skipped_dirs})
        string(FIND "${source}" "${dir}/" at)
        if(at EQUAL 0)
          set(skipped ON)
        endif()
      endforeach()
      if(relative MATCHES "(^|/)tests/" AND NOT skipped)
        list(APPEND found ${source})
      endif()
    endforeach()
  endforeach()
  set(missing "")
  foreach(source ${found})
    list(FIND built ${source} index)
    if(index LESS 0)
      if(NOT PROJECT_DISPLAY AND source MATCHES "_display_test\\.(c|cpp)$")
        continue()
      endif()
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND missing "\n  ${shown}")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "Test sources that no target builds (name a test *_unit_test or "
                        "*_display_test, or declare a fixture as SUPPORT):${missing}")
  endif()
endfunction()

# Debian ships GoogleTest for the host only; a Windows build compiles it from
# the sources of the googletest package into the same
# targets (GTest::gtest, ...) that find_package gives.
set(MINGW_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
if(NOT EXISTS ${MINGW_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${MINGW_GTEST_SOURCE}: install googletest (deps.sh --win32)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${MINGW_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Runs the icon generator into the build tree and fails when its output differs
# from the committed tables: the generator and quiver/data/icon_meshes.cpp
# must change together.
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the icon generator failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED}
                RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${COMMITTED} is not what the generator makes: run\n"
                      "  quiver_icon_generator ${COMMITTED}")
endif()

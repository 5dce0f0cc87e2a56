# The one argument list of the virtual X servers: test.sh, run.sh and the
# tests that start a server of their own all read cmake/xvfb_args.
file(READ ${CMAKE_CURRENT_LIST_DIR}/xvfb_args PROJECT_XVFB_ARGS)
string(STRIP "${PROJECT_XVFB_ARGS}" PROJECT_XVFB_ARGS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/xvfb_args)

# Linked by the tests that start a private server (PROJECT_XVFB_ARGS, with a
# "-screen 0 WxHxD" a test may replace).
add_library(project_xvfb_args INTERFACE)
target_compile_definitions(project_xvfb_args INTERFACE PROJECT_XVFB_ARGS="${PROJECT_XVFB_ARGS}")

#include "gl_session.h"

#include "hatch.h"
#include "opal.h"
#include "scratch_directory.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

bool gl_session_start(const GlSessionOptions &options, std::string *printed) {
    // Not removed: the process writes its logs there until it exits.
    std::string directory = scratch_directory_make(options.name);
    if (directory.empty() || chdir(directory.c_str()) != 0) {
        std::perror("gl_session_start: no scratch directory");
        return false;
    }
    // hatch_init sends both streams to files; keep the runner's to put back.
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = dup(STDOUT_FILENO);
    const int saved_err = dup(STDERR_FILENO);

    hatch_init(0, 0, nullptr, options.width, options.height, 0, FALSE, options.name);
    o_init(hatch_gl_proc_address_get());
    if (options.more_init != nullptr) options.more_init();

    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out, STDOUT_FILENO);
    dup2(saved_err, STDERR_FILENO);
    close(saved_out);
    close(saved_err);

    if (printed != nullptr) {
        std::ifstream file("my_stdout.txt");
        std::stringstream text;
        text << file.rdbuf();
        *printed = text.str();
    }
    return true;
}

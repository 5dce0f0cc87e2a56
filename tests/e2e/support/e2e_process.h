// Other programs a test runs beside the one it drives (xclip and the like):
// started with an argument vector, never through a shell.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    // Starts args[0] from PATH with input on its standard input (closed after
    // writing); its standard output is kept for output_to_end().
    ChildProcess(const std::vector<std::string> &args, const std::string &input = "");
    ~ChildProcess();  // kills it when it still runs
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return pid_ > 0; }
    // Reads its standard output until it ends and waits for its exit; after
    // the patience it is killed and *exit_code is -1.
    std::string output_to_end(int *exit_code = nullptr, int patience_ms = 10000);

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// Runs a command to its end and returns its standard output; "exit N" when it
// failed.
std::string run_command(const std::vector<std::string> &args, const std::string &input = "");

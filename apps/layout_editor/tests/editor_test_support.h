// Shared by the layout editor's tests: a fresh layout and history in a
// scratch working directory, the save bytes of the layout, captured output,
// a walk over the fields of a save file, and a count of heap allocations.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor_model.h"
#include "scratch_directory.h"
#include "stdout_capture.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string &name) const { return (scratch_ / name).string(); }
    const ScratchDirectory &scratch() const { return scratch_; }

private:
    ScratchDirectory scratch_{"layout_editor"};
};

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &bytes);
bool file_exists(const std::string &path);

// The bytes q_editor_save writes for the layout as it is now.
std::string save_bytes();
// Adds a widget and gives its record.
QEditorWidget *added(uint type, float x, float y);
// Images of every record, in list order.
std::vector<QEditorWidgetImage> layout_images();

// Runs f with standard output captured and returns what it printed.
template <typename F>
std::string printed(F f) {
    StdoutCapture capture;
    f();
    return capture.text();
}

// Runs a shell command: its exit status (-1 when it did not exit) and what
// it printed on both streams.
int run(const std::string &command, std::string *output);

// One field of a typed stream: tag, name, and its value as text.
struct Field {
    unsigned tag;
    std::string name;
    std::string value;
    bool operator==(const Field &) const = default;
};
// Every field of a typed stream; stops at the first that does not parse.
std::vector<Field> fields_of(const std::string &bytes);

// A layout with one widget of every type, each with values other than its
// defaults (options widgets hold `options` options).
void layout_of_every_type(uint options = 5);

// Heap allocations through operator new and malloc-backed model calls made
// since the counter was last read.
uint64_t allocations_since_last_read();

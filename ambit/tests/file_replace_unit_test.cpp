// Replacing a file whole: the new content lands where the path leads (a
// link's destination), every failure leaves the old file as it was, and
// temporaries of dead processes are cleared at the next save.
#include "ambit.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks whole-file replacement against real files, mostly through a table of cases. For each case
// the first test makes a scratch directory, runs the setup, begins a replacement, writes "new" to
// the temporary and ends it, then compares the outcome and runs the case's own check. The second
// test uses the one-call write in a directory that refuses new files. Listing the directory's
// names shows whether a temporary was left behind.
std::set<std::string> names(const ScratchDirectory &scratch, const fs::path &in = {}) {
    std::set<std::string> out;
    for (const auto &entry : fs::directory_iterator(in.empty() ? scratch.path() : in))
        out.insert(entry.path().filename().string());
    return out;
}

// One row of the table. The setup returns a name relative to the scratch directory, and the check
// runs whether or not the save succeeded.
struct Case {
    const char *name;
    std::function<std::string(ScratchDirectory &)> setup;  // the path saved to
    // Handed to the end call as the caller's word on its own writing; false plays a failed write.
    // It has no effect when the begin call already refused.
    bool written;
    bool replaced;
    std::function<void(ScratchDirectory &, const std::string &error)> check;
};

#ifndef _WIN32
// Gives the id of a process that has certainly ended, for naming a stale temporary.
unsigned long dead_pid() {
    const pid_t child = fork();
    // _exit skips the exit handlers and stdio buffers the child inherited from the test program.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child remains as a zombie and its id still counts as
    // existing.
    waitpid(child, nullptr, 0);
    return (unsigned long)child;
}
#endif

const Case kCases[] = {
    {"plain file",
     [](ScratchDirectory &s) {
         s.write("a.txt", "old");
         return "a.txt";
     },
     true, true,
     [](ScratchDirectory &s, const std::string &) {
         EXPECT_EQ(s.read("a.txt"), "new");
         EXPECT_EQ(names(s), std::set<std::string>{"a.txt"});  // no temporary left
     }},
    {"new file", [](ScratchDirectory &) { return "fresh.txt"; }, true, true,
     [](ScratchDirectory &s, const std::string &) { EXPECT_EQ(s.read("fresh.txt"), "new"); }},
    {"write failed",
     [](ScratchDirectory &s) {
         s.write("a.txt", "old");
         return "a.txt";
     },
     false, false,
     [](ScratchDirectory &s, const std::string &error) {
         EXPECT_EQ(s.read("a.txt"), "old");
         EXPECT_EQ(names(s), std::set<std::string>{"a.txt"});
         EXPECT_NE(error.find("unchanged"), std::string::npos) << error;
     }},
    {"a directory",
     [](ScratchDirectory &s) {
         fs::create_directory(s / "d");
         return "d";
     },
     true, false,
     [](ScratchDirectory &s, const std::string &error) {
         EXPECT_TRUE(fs::is_directory(s / "d"));
         EXPECT_NE(error.find("not a plain file"), std::string::npos) << error;
     }},
#ifndef _WIN32
    {"through a symbolic link",
     [](ScratchDirectory &s) {
         s.write("real.txt", "old");
         // The link holds a relative name, which is resolved from the link's own directory.
         fs::create_symlink("real.txt", s / "link.txt");
         return "link.txt";
     },
     true, true,
     [](ScratchDirectory &s, const std::string &) {
         EXPECT_EQ(s.read("real.txt"), "new");
         // Moving the temporary over the link's own path would have turned the link into a plain
         // file.
         EXPECT_TRUE(fs::is_symlink(s / "link.txt"));
         EXPECT_EQ(fs::read_symlink(s / "link.txt"), "real.txt");
     }},
    {"dangling link refused",
     [](ScratchDirectory &s) {
         fs::create_symlink("missing.txt", s / "link.txt");
         return "link.txt";
     },
     true, false,
     [](ScratchDirectory &s, const std::string &error) {
         EXPECT_TRUE(fs::is_symlink(s / "link.txt"));
         EXPECT_EQ(fs::read_symlink(s / "link.txt"), "missing.txt");
         EXPECT_EQ(names(s), std::set<std::string>{"link.txt"});  // nothing made
         EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
     }},
    {"permissions kept",
     [](ScratchDirectory &s) {
         s.write("a.txt", "old");
         chmod((s / "a.txt").c_str(), 0640);
         return "a.txt";
     },
     true, true,
     [](ScratchDirectory &s, const std::string &) {
         struct stat st;
         ASSERT_EQ(stat((s / "a.txt").c_str(), &st), 0);
         // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
         EXPECT_EQ(st.st_mode & 07777, 0640u);
         EXPECT_EQ(s.read("a.txt"), "new");
     }},
    {"stale temporaries",
     [](ScratchDirectory &s) {
         s.write("a.txt", "old");
         // Five files in all, of which only this one may go: it has the target's base name and a
         // dead process's id.
         s.write("a.txt.tmp" + std::to_string(dead_pid()) + "_3", "dead");
         // The parent process is running, so this stands for another program's save under way.
         s.write("a.txt.tmp" + std::to_string(getppid()) + "_4", "live");
         s.write("b.txt.tmp" + std::to_string(dead_pid()) + "_1", "another file's");
         s.write("a.txt.tmp_notes", "not of this naming");
         return "a.txt";
     },
     true, true,
     [](ScratchDirectory &s, const std::string &) {
         std::set<std::string> left = names(s);
         // Left are a.txt, the live temporary, b.txt's temporary and the notes file.
         EXPECT_EQ(left.size(), 4u);
         EXPECT_TRUE(left.count("a.txt.tmp" + std::to_string(getppid()) + "_4"));
         EXPECT_TRUE(left.count("a.txt.tmp_notes"));
         // The dead id was not kept, so the stale file is recognised by its content rather than
         // its name.
         for (const std::string &name : left) {
             if (name.rfind("a.txt.tmp", 0) == 0) {
                 EXPECT_NE(s.read(name), "dead") << name;
             }
         }
     }},
#endif
};

// Runs every case through the begin and end calls, in a fresh scratch directory each time.
TEST(FileReplace, TheNewContentLandsWholeWhereThePathLeadsOrTheOldFileStays) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch("file_replace", ScratchDirectory::STAY);
        ASSERT_TRUE(scratch.made());
        const std::string path = (scratch / c.setup(scratch)).string();
        char error[512] = "";
        AmbitFileReplace replace;
        boolean ok = ambit_file_replace_begin(&replace, path.c_str(), error, sizeof error);
        // If the begin call refuses, ok stays FALSE and the end call is skipped, so a refusal at
        // either stage counts as not replaced.
        if (ok) {
            FILE *f = std::fopen(replace.temp, "wb");
            ASSERT_NE(f, nullptr);
            std::fputs("new", f);
            // Closing pushes the buffered text out to the file, which must happen before the end
            // call puts it in place.
            std::fclose(f);
            ok = ambit_file_replace_end(&replace, c.written, error, sizeof error);
        }
        EXPECT_EQ(ok != FALSE, c.replaced) << error;
        c.check(scratch, error);
    }
}

#ifndef _WIN32
// Run as a user who may not write the directory (root always may).
TEST(FileReplace, AnUnwritableDirectoryIsAClearFailureThatLeavesTheOldFile) {
    ScratchDirectory scratch("file_replace", ScratchDirectory::STAY);
    ASSERT_TRUE(scratch.made());
    scratch.write("a.txt", "old");
    // Without write permission on the directory no temporary can be created in it, whatever the
    // mode of a.txt.
    chmod(scratch.path().c_str(), 0555);
    chmod((scratch / "a.txt").c_str(), 0644);
    const uid_t nobody = 65534;
    const bool root = geteuid() == 0;
    // Root bypasses permission bits, so the effective user is changed for the save. The real user
    // stays root, which lets the test switch back.
    if (root) {
        ASSERT_EQ(seteuid(nobody), 0);
    }
    char error[512] = "";
    const boolean ok =
        ambit_file_replace_write((scratch / "a.txt").c_str(), "new", 3, error, sizeof error);
    // Switched back before the chmod below, which only the directory's owner or root may do.
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    chmod(scratch.path().c_str(), 0755);
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string(error).find("cannot create a file beside"), std::string::npos) << error;
    EXPECT_EQ(scratch.read("a.txt"), "old");
    EXPECT_EQ(names(scratch), std::set<std::string>{"a.txt"});
}
#endif

}  // namespace

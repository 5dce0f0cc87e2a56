/*
 * Lets a pseudo-terminal pass for an evdev device. Bytes written to the master side are read from
 * the slave side's path, which is a character device, while the ioctl() defined here answers evdev
 * queries on it from the FakeEvdev fields. The two are linked by the device number that open()
 * stores along with the current object, so one fake at a time can answer.
 */
#include "fake_evdev.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

FakeEvdev *fake_current = nullptr;
dev_t fake_rdev = 0;

// Entry i goes to bit i % 8 of byte i / 8, which matches the words bit_set() reads on a
// little-endian machine. Entries beyond the caller's buffer are dropped.
void fake_bits(void *out, size_t size, const bool *set, unsigned count) {
    std::memset(out, 0, size);
    auto *bytes = static_cast<unsigned char *>(out);
    for (unsigned i = 0; i < count && i / 8 < size; i++)
        if (set[i]) bytes[i / 8] |= (unsigned char)(1u << (i % 8));
}

// The answer to an evdev query on the fake device, or -2 for "not ours".
int fake_answer(int fd, unsigned long request, void *arg) {
    // Matching by device number covers every descriptor open on the slave, not just the one held
    // here.
    struct stat info;
    if (fake_current == nullptr || fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) ||
        info.st_rdev != fake_rdev || _IOC_TYPE(request) != 'E')
        return -2;
    unsigned nr = _IOC_NR(request);
    size_t size = _IOC_SIZE(request);
    const FakeEvdev &f = *fake_current;
    if (nr == 0x20) {  // EVIOCGBIT(0): event types
        bool types[EV_CNT] = {};
        types[EV_SYN] = types[EV_KEY] = types[EV_ABS] = true;
        fake_bits(arg, size, types, EV_CNT);
        return int(size);
    }
    if (nr == 0x20 + EV_KEY) {
        fake_bits(arg, size, f.keys, KEY_CNT);
        return int(size);
    }
    if (nr == 0x20 + EV_ABS) {
        fake_bits(arg, size, f.has_abs, ABS_CNT);
        return int(size);
    }
    if (nr >= 0x40 && nr < 0x40 + ABS_CNT) {  // EVIOCGABS
        if (!f.has_abs[nr - 0x40]) {
            errno = EINVAL;
            return -1;
        }
        std::memcpy(arg, &f.abs[nr - 0x40], sizeof(input_absinfo));
        return 0;
    }
    if (nr == 0x06) {  // EVIOCGNAME
        // A name longer than the buffer is cut without a final zero.
        size_t n = std::min(size, f.name.size() + 1);
        std::memcpy(arg, f.name.c_str(), n);
        return int(n);
    }
    if (nr == 0x18) {  // EVIOCGKEY
        fake_bits(arg, size, f.held, KEY_CNT);
        return int(size);
    }
    errno = EINVAL;
    return -1;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) {
    va_list list;
    va_start(list, request);
    void *arg = va_arg(list, void *);
    va_end(list);
    int answer = fake_answer(fd, request, arg);
    if (answer != -2) return answer;
    using Real = int (*)(int, unsigned long, ...);
    // RTLD_NEXT finds the definition after this one, the C library's, so calls on other
    // descriptors still work.
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, arg);
}

bool FakeEvdev::open() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
    path_ = ptsname(master_);
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) return false;
    termios raw;
    if (tcgetattr(slave_, &raw) != 0) return false;
    // Otherwise the terminal would hold input back until a newline and alter some of the binary
    // bytes.
    cfmakeraw(&raw);
    if (tcsetattr(slave_, TCSANOW, &raw) != 0) return false;
    struct stat info;
    if (fstat(slave_, &info) != 0) return false;
    fake_rdev = info.st_rdev;
    fake_current = this;
    return true;
}

bool FakeEvdev::write(const std::string &bytes) {
    return ::write(master_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

void FakeEvdev::close() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
}

FakeEvdev::~FakeEvdev() {
    close();
    // A fake opened later may have taken over and must stay registered.
    if (fake_current == this) fake_current = nullptr;
}

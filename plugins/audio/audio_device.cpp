#include "audio_device.h"

#include "audio_capture.h"
#include "audio_message.h"
#include "audio_mixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

namespace {

constexpr unsigned kPreferredRates[] = {48000, 44100};
constexpr unsigned kFallbackRate = 48000;  // the clock's rate without a playback device

double now_seconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void sleep_seconds(double seconds) {
    timespec t{time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    nanosleep(&t, nullptr);
}

// Frames due by the clock: a device that takes (or gives) samples faster than
// it plays them is held to real time, with margin frames of lead. Whenever the
// device itself is the limit the clock starts again from now, so a device
// running a little faster than the clock never starves.
struct Pacer {
    // done counts the frames moved since anchor; margin is how many frames may be moved ahead of
    // time.
    double anchor = 0, rate = kFallbackRate, margin = 0, done = 0;

    void start(double now) {
        anchor = now;
        done = 0;
    }
    // With rate 48000 and margin 1920, 1920 frames are due at once; 10 ms later, with those done,
    // 480 + 1920 - 1920 = 480 more are. Being ahead gives 0, and the cap of a million keeps the
    // conversion to unsigned in range after a long stall.
    unsigned allowance(double now) const {
        double due = (now - anchor) * rate + margin - done;
        return due > 0 ? unsigned(std::min(due, 1e6)) : 0;
    }
};

struct Pcm {
    snd_pcm_t *pcm = nullptr;
    std::string name;
    const char *direction = "";
    unsigned rate = 0, channels = 0;
    snd_pcm_uframes_t period = 0, buffer = 0;
};

// Each call narrows what hw still permits, and the _near calls write back the value they settled
// on, so the period and buffer are derived from the real rate. Returns 0 or a negative ALSA error;
// closing the device is left to the caller.
int pcm_configure(Pcm &p, snd_pcm_stream_t stream) {
    snd_pcm_hw_params_t *hw;
    snd_pcm_hw_params_alloca(&hw);
    int err;
    if ((err = snd_pcm_hw_params_any(p.pcm, hw)) < 0) return err;
    if ((err = snd_pcm_hw_params_set_access(p.pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
        return err;
    if ((err = snd_pcm_hw_params_set_format(p.pcm, hw, SND_PCM_FORMAT_S16_LE)) < 0) return err;
    p.channels = 2;
    if ((err = snd_pcm_hw_params_set_channels_near(p.pcm, hw, &p.channels)) < 0) return err;
    p.rate = 0;
    for (unsigned rate : kPreferredRates)
        if (snd_pcm_hw_params_test_rate(p.pcm, hw, rate, 0) == 0) {
            p.rate = rate;
            break;
        }
    // Neither preferred rate is exact here: ask for the first and let the next call replace it
    // with the nearest the device has.
    if (p.rate == 0) p.rate = kPreferredRates[0];
    if ((err = snd_pcm_hw_params_set_rate_near(p.pcm, hw, &p.rate, nullptr)) < 0) return err;
    p.period = p.rate / 100;  // 10 ms
    if ((err = snd_pcm_hw_params_set_period_size_near(p.pcm, hw, &p.period, nullptr)) < 0)
        return err;
    // Four periods, about 40 ms: at 48000 Hz that is 480 frames a period and 1920 in the buffer,
    // if the device agrees.
    p.buffer = p.period * 4;
    if ((err = snd_pcm_hw_params_set_buffer_size_near(p.pcm, hw, &p.buffer)) < 0) return err;
    if ((err = snd_pcm_hw_params(p.pcm, hw)) < 0) return err;
    // Read back once the parameters are installed, since device_full() and the buffers in run()
    // depend on the sizes in force.
    snd_pcm_hw_params_get_period_size(hw, &p.period, nullptr);
    snd_pcm_hw_params_get_buffer_size(hw, &p.buffer);

    snd_pcm_sw_params_t *sw;
    snd_pcm_sw_params_alloca(&sw);
    if ((err = snd_pcm_sw_params_current(p.pcm, sw)) < 0) return err;
    snd_pcm_sw_params_set_avail_min(p.pcm, sw, p.period);
    // Playback starts by itself once one period is queued; capture has no write to set it off, so
    // it is started by hand below.
    if (stream == SND_PCM_STREAM_PLAYBACK)
        snd_pcm_sw_params_set_start_threshold(p.pcm, sw, p.period);
    if ((err = snd_pcm_sw_params(p.pcm, sw)) < 0) return err;
    if ((err = snd_pcm_prepare(p.pcm)) < 0) return err;
    if (stream == SND_PCM_STREAM_CAPTURE && (err = snd_pcm_start(p.pcm)) < 0) return err;
    return 0;
}

void pcm_close(Pcm &p) {
    if (p.pcm) snd_pcm_close(p.pcm);
    p.pcm = nullptr;
}

// Opens without waiting for a busy device; says why when it cannot.
bool pcm_open(Pcm &p, snd_pcm_stream_t stream, const char *consequence) {
    // The non-blocking mode stays on after the open, so later reads and writes return -EAGAIN
    // instead of holding up the loop.
    int err = snd_pcm_open(&p.pcm, p.name.c_str(), stream, SND_PCM_NONBLOCK);
    if (err == 0) err = pcm_configure(p, stream);
    if (err == 0) return true;
    say("Audio: cannot open the %s device \"%s\" (%s); %s.\n", p.direction, p.name.c_str(),
        snd_strerror(err), consequence);
    pcm_close(p);
    return false;
}

// After an error of a read or write: true when the device goes on.
bool pcm_recover(Pcm &p, int err, snd_pcm_stream_t stream, const char *consequence) {
    // No room or no data just now; the next pass tries again.
    if (err == -EAGAIN) return true;
    if (err == -EPIPE || err == -ESTRPIPE || err == -EINTR) {
        int again = snd_pcm_recover(p.pcm, err, 1);
        // Recovery from an overrun leaves the stream prepared but not running. Playback starts
        // again at its threshold, capture needs this explicit start.
        if (again >= 0 && stream == SND_PCM_STREAM_CAPTURE) again = snd_pcm_start(p.pcm);
        if (again >= 0) return true;
        err = again;  // what really went wrong
    }
    say("Audio: the %s device \"%s\" stopped working (%s); %s.\n", p.direction, p.name.c_str(),
        snd_strerror(err), consequence);
    pcm_close(p);
    return false;
}

const char *const kNothingHeard = "nothing will be heard";
const char *const kNothingMoreHeard = "nothing more will be heard";
const char *const kNoCapture = "capture gives no samples";
const char *const kNoMoreCapture = "capture gives no samples from now on";

// The device, not the clock, holds us back: it has less room (or fewer
// samples) than the clock allows while still holding some of its buffer. A
// device that takes everything at once (null) always shows its whole buffer.
bool device_full(const Pcm &p, snd_pcm_sframes_t avail, unsigned allowed) {
    // With a buffer of 1920 and a period of 480, avail 480 against 960 allowed is true: at least a
    // period is still held. The null device shows avail 1920, and 1920 + 480 exceeds the buffer,
    // so its clock is left to run. avail must not be negative here, as the casts would turn an
    // error into a huge count.
    return snd_pcm_uframes_t(avail) < allowed && snd_pcm_uframes_t(avail) + p.period <= p.buffer;
}

class DeviceThread {
public:
    DeviceThread(Mixer *mixer, CaptureRing *capture, const DeviceNames &names)
        : mixer_(mixer), capture_(capture) {
        play_.name = names.playback;
        play_.direction = "playback";
        record_.name = names.capture;
        record_.direction = "capture";
    }

    void run() {
        pcm_open(play_, SND_PCM_STREAM_PLAYBACK, kNothingHeard);
        unsigned rate = play_.pcm ? play_.rate : kFallbackRate;
        mixer_->rate_set(rate);
        if (pcm_open(record_, SND_PCM_STREAM_CAPTURE, kNoCapture) && record_.rate != 48000)
            say("Audio: the capture device \"%s\" runs at %u Hz, not 48000; captured "
                "samples are at that rate.\n",
                record_.name.c_str(), record_.rate);
        // Buffers for the life of the thread: the loop allocates nothing.
        period_ = rate / 100;
        if (play_.pcm && play_.buffer >= 2) period_ = std::min(period_, unsigned(play_.buffer / 2));
        mixed_.assign(size_t(period_) * 2, 0);
        device_out_.assign(size_t(period_) * std::max(play_.channels, 2u), 0);
        record_chunk_ = record_.pcm ? unsigned(record_.period) : 0;
        recorded_.assign(size_t(record_chunk_) * std::max(record_.channels, 1u), 0);

        double now = now_seconds();
        play_pace_.rate = rate;
        play_pace_.margin = play_.pcm ? double(play_.buffer) : period_ * 4.0;
        play_pace_.start(now);
        record_pace_.rate = record_.rate;
        record_pace_.margin = double(record_.buffer);
        record_pace_.start(now);
        while (!stopping_.load()) {
            playback_step(now_seconds());
            capture_step(now_seconds());
            sleep_seconds(0.5 * period_ / rate);
        }
        // Closing finishes what a device writes (a WAV file's header sizes).
        pcm_close(play_);
        pcm_close(record_);
        std::lock_guard<std::mutex> lock(end_mutex_);
        ended_ = true;
        end_.notify_all();
    }

    // From the process's end: the thread closes its devices and stops.
    void stop() {
        stopping_.store(true);
        std::unique_lock<std::mutex> lock(end_mutex_);
        end_.wait_for(lock, std::chrono::seconds(2), [this] { return ended_; });
    }

private:
    // Mixed stereo to the device's channel count.
    const int16_t *device_frames(unsigned frames) {
        // A stereo device gets the mix as it is, without a copy.
        if (play_.channels == 2) return mixed_.data();
        for (unsigned f = 0; f < frames; f++) {
            int16_t l = mixed_[2 * f], r = mixed_[2 * f + 1];
            int16_t *out = &device_out_[size_t(f) * play_.channels];
            if (play_.channels == 1) {
                // Added as int because two 16-bit samples can exceed 16 bits; half the sum fits
                // again.
                out[0] = int16_t((int(l) + int(r)) / 2);
                continue;
            }
            out[0] = l;
            out[1] = r;
            for (unsigned c = 2; c < play_.channels; c++) out[c] = 0;
        }
        return device_out_.data();
    }

    void playback_step(double now) {
        unsigned allowed = play_pace_.allowance(now);
        if (!play_.pcm) {  // nobody hears it, but instances and streams run on time
            // Only whole periods are mixed. What is left of allowed is not lost: done does not
            // count it, so the next allowance includes it.
            for (; allowed >= period_; allowed -= period_) {
                mixer_->mix(mixed_.data(), period_);
                play_pace_.done += period_;
            }
            return;
        }
        snd_pcm_sframes_t avail = snd_pcm_avail(play_.pcm);
        if (avail < 0) {
            // An underrun shows up here as a negative count. If the device is lost, the clock
            // starts afresh and later passes take the branch above, so voices still advance and
            // end.
            if (!pcm_recover(play_, int(avail), SND_PCM_STREAM_PLAYBACK, kNothingMoreHeard))
                play_pace_.start(now);
            return;
        }
        bool device_limits = device_full(play_, avail, allowed);
        // The smaller of device room and clock allowance, so neither limit is passed.
        unsigned todo = std::min(unsigned(avail), allowed);
        while (todo >= period_) {
            mixer_->mix(mixed_.data(), period_);
            snd_pcm_sframes_t written = snd_pcm_writei(play_.pcm, device_frames(period_), period_);
            if (written < 0) {
                if (!pcm_recover(play_, int(written), SND_PCM_STREAM_PLAYBACK, kNothingMoreHeard))
                    play_pace_.start(now);
                return;
            }
            // Only frames the device accepted count against the clock.
            play_pace_.done += double(written);
            todo -= std::min(todo, unsigned(written));
        }
        // Drops the time the device could not keep up with; otherwise the allowance would grow
        // without end and the clock would no longer limit anything.
        if (device_limits) play_pace_.start(now);
    }

    void capture_step(double now) {
        if (!record_.pcm) return;
        unsigned allowed = record_pace_.allowance(now);
        snd_pcm_sframes_t avail = snd_pcm_avail(record_.pcm);
        if (avail < 0) {
            // With the device gone the ring is emptied, so readers get nothing instead of the same
            // old samples again and again.
            if (!pcm_recover(record_, int(avail), SND_PCM_STREAM_CAPTURE, kNoMoreCapture))
                capture_->clear();
            return;
        }
        bool device_limits = device_full(record_, avail, allowed);
        unsigned todo = std::min(unsigned(avail), allowed);
        while (todo >= record_chunk_ && record_chunk_ > 0) {
            snd_pcm_sframes_t got = snd_pcm_readi(record_.pcm, recorded_.data(), record_chunk_);
            if (got < 0) {
                if (!pcm_recover(record_, int(got), SND_PCM_STREAM_CAPTURE, kNoMoreCapture))
                    capture_->clear();
                return;
            }
            capture_->write(recorded_.data(), unsigned(got), record_.channels);
            record_pace_.done += double(got);
            todo -= std::min(todo, unsigned(got));
            if (got == 0) break;
        }
        if (device_limits) record_pace_.start(now);
    }

    Mixer *mixer_;
    CaptureRing *capture_;
    Pcm play_, record_;
    Pacer play_pace_, record_pace_;
    unsigned period_ = 480, record_chunk_ = 0;
    std::vector<int16_t> mixed_, device_out_, recorded_;
    std::atomic<bool> stopping_{false};
    std::mutex end_mutex_;
    std::condition_variable end_;
    bool ended_ = false;
};

DeviceThread *g_device_thread = nullptr;

// Runs when the process ends normally (or the library is unloaded): the
// devices are closed first, so the files they write are complete.
struct DeviceThreadEnd {
    ~DeviceThreadEnd() {
        if (g_device_thread != nullptr) g_device_thread->stop();
    }
} g_device_thread_end;

void alsa_quiet(const char *, int, const char *, int, const char *, ...) {}

}  // namespace

// The handler is set for the whole ALSA library in this process, not for one device.
void device_messages_quiet() { snd_lib_error_set_handler(alsa_quiet); }

void device_thread_start(Mixer *mixer, CaptureRing *capture, const DeviceNames &names) {
    // Kept for the life of the process, like the thread.
    DeviceThread *thread = new DeviceThread(mixer, capture, names);
    g_device_thread = thread;
    std::thread([thread] { thread->run(); }).detach();
}

}  // namespace audio

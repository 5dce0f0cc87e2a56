/* An ALSA device for the tests, loaded through an .asoundrc entry
 *   pcm_type.fake_device { lib "<path of this library>" }
 *   pcm.name { type fake_device [rate R] [frames N] [busy 1] [stall MS] [open MS] }
 * It takes (and gives silence) as fast as it is asked, only at rate R when
 * given, reports the device gone ("No such device") once N frames went
 * through, with busy set refuses to open as a busy device does, and with
 * stall holds its caller up for MS milliseconds once, after 24000 frames, and
 * with open takes MS milliseconds to open, as a sound server that does not
 * answer at once. */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct {
    snd_pcm_ioplug_t io;
    long frames_left; /* < 0: never gone */
    long stall_ms;    /* 0: none, or done */
    snd_pcm_uframes_t position;
} FakeDevice;

static void sleep_ms(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, NULL);
}

static int fake_start(snd_pcm_ioplug_t *io) {
    (void)io;
    return 0;
}

static int fake_stop(snd_pcm_ioplug_t *io) {
    (void)io;
    return 0;
}

/* Gone as an unplugged device goes: every call from now on fails. */
static int fake_gone(snd_pcm_ioplug_t *io) {
    snd_pcm_ioplug_set_state(io, SND_PCM_STATE_DISCONNECTED);
    return -ENODEV;
}

static int fake_prepare(snd_pcm_ioplug_t *io) {
    FakeDevice *d = io->private_data;
    return d->frames_left == 0 ? fake_gone(io) : 0;
}

static snd_pcm_sframes_t fake_pointer(snd_pcm_ioplug_t *io) {
    FakeDevice *d = io->private_data;
    if (d->frames_left == 0) return fake_gone(io);
    /* Playback: all taken at once. Capture: half a buffer always waiting. */
    if (io->stream == SND_PCM_STREAM_PLAYBACK)
        return (snd_pcm_sframes_t)(d->position % io->buffer_size);
    return (snd_pcm_sframes_t)((d->position + io->buffer_size / 2) % io->buffer_size);
}

static snd_pcm_sframes_t fake_transfer(snd_pcm_ioplug_t *io, const snd_pcm_channel_area_t *areas,
                                       snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
    FakeDevice *d = io->private_data;
    if (d->frames_left == 0) return fake_gone(io);
    if (d->frames_left > 0 && (long)size > d->frames_left) size = (snd_pcm_uframes_t)d->frames_left;
    if (io->stream == SND_PCM_STREAM_CAPTURE)
        snd_pcm_areas_silence(areas, offset, io->channels, size, io->format);
    if (d->frames_left > 0) d->frames_left -= (long)size;
    d->position += size;
    if (d->stall_ms > 0 && d->position >= 24000) {
        sleep_ms(d->stall_ms);
        d->stall_ms = 0;
    }
    return (snd_pcm_sframes_t)size;
}

static int fake_close(snd_pcm_ioplug_t *io) {
    free(io->private_data);
    return 0;
}

static const snd_pcm_ioplug_callback_t fake_callbacks = {
    .start = fake_start,
    .stop = fake_stop,
    .pointer = fake_pointer,
    .prepare = fake_prepare,
    .transfer = fake_transfer,
    .close = fake_close,
};

SND_PCM_PLUGIN_DEFINE_FUNC(fake_device) {
    long rate = 0, frames = -1, busy = 0, stall = 0, open_ms = 0;
    snd_config_iterator_t i, next;
    (void)root;
    snd_config_for_each(i, next, conf) {
        snd_config_t *n = snd_config_iterator_entry(i);
        const char *id;
        if (snd_config_get_id(n, &id) < 0) continue;
        if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0)
            continue;
        if (strcmp(id, "rate") == 0 && snd_config_get_integer(n, &rate) == 0) continue;
        if (strcmp(id, "frames") == 0 && snd_config_get_integer(n, &frames) == 0) continue;
        if (strcmp(id, "busy") == 0 && snd_config_get_integer(n, &busy) == 0) continue;
        if (strcmp(id, "stall") == 0 && snd_config_get_integer(n, &stall) == 0) continue;
        if (strcmp(id, "open") == 0 && snd_config_get_integer(n, &open_ms) == 0) continue;
        return -EINVAL;
    }
    if (open_ms > 0) sleep_ms(open_ms);
    if (busy) return -EBUSY;

    FakeDevice *d = calloc(1, sizeof(*d));
    if (!d) return -ENOMEM;
    d->frames_left = frames;
    d->stall_ms = stall;
    d->io.version = SND_PCM_IOPLUG_VERSION;
    d->io.name = "fake device for tests";
    d->io.callback = &fake_callbacks;
    d->io.private_data = d;
    int err = snd_pcm_ioplug_create(&d->io, name, stream, mode);
    if (err < 0) {
        free(d);
        return err;
    }
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE};
    if ((err = snd_pcm_ioplug_set_param_list(&d->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
        (err = snd_pcm_ioplug_set_param_list(&d->io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&d->io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 8)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&d->io, SND_PCM_IOPLUG_HW_RATE,
                                               rate ? (unsigned)rate : 8000,
                                               rate ? (unsigned)rate : 192000)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&d->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0 ||
        (err = snd_pcm_ioplug_set_param_minmax(&d->io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 256,
                                               1 << 20)) < 0) {
        snd_pcm_ioplug_delete(&d->io);
        return err;
    }
    *pcmp = d->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL(fake_device);

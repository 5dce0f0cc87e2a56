// The text clipboard as the seat's selection (wl_data_device). The platform's
// text is Latin-1; the selection carries UTF-8, with '?' for characters
// beyond Latin-1 on the way in.
//
// Owning: a data source offers text/plain;charset=utf-8 (and the older text
// names) and is answered while messages are drained. A selection needs the
// serial of an input event, so text set before the window has keyboard focus
// is offered when the focus comes. Reading: the offer is received through a
// pipe with one bounded wait for the whole read, so a silent or trickling
// owner costs a fraction of a second and never a hang.
#include "wl_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAnswerWait = std::chrono::milliseconds(400);
// How long an answer to another client may take to write before it is cut.
constexpr auto kSendWait = std::chrono::milliseconds(400);

const char *const kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT",
                                  "STRING"};

std::string g_text;            // our text while we own (or wait to own) the selection
bool g_owning = false;         // g_text is ours to answer with
bool g_waiting_focus = false;  // set before a serial existed
wl_data_source *g_source = nullptr;

// What another client offers: its mime types, kept on the offer's user data.
struct Offer {
    wl_data_offer *offer;
    std::vector<std::string> types;
};
Offer *g_selection = nullptr;

// ---- Offers ----------------------------------------------------------------------

void offer_type(void *data, wl_data_offer *, const char *type) {
    static_cast<Offer *>(data)->types.emplace_back(type);
}
void offer_source_actions(void *, wl_data_offer *, uint32_t) {}
void offer_action(void *, wl_data_offer *, uint32_t) {}
const wl_data_offer_listener offer_listener = {offer_type, offer_source_actions, offer_action};

void offer_destroy(Offer *offer) {
    if (!offer) return;
    wl_data_offer_destroy(offer->offer);
    delete offer;
}

void device_data_offer(void *, wl_data_device *, wl_data_offer *offer) {
    auto *record = new Offer{offer, {}};
    wl_data_offer_add_listener(offer, &offer_listener, record);
}

// Drag and drop is not the clipboard: its offers are let go.
void device_enter(void *, wl_data_device *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t,
                  wl_data_offer *offer) {
    if (offer) offer_destroy(static_cast<Offer *>(wl_data_offer_get_user_data(offer)));
}
void device_leave(void *, wl_data_device *) {}
void device_motion(void *, wl_data_device *, uint32_t, wl_fixed_t, wl_fixed_t) {}
void device_drop(void *, wl_data_device *) {}

void device_selection(void *, wl_data_device *, wl_data_offer *offer) {
    offer_destroy(g_selection);
    g_selection = offer ? static_cast<Offer *>(wl_data_offer_get_user_data(offer)) : nullptr;
}

const wl_data_device_listener device_listener = {device_data_offer, device_enter, device_leave,
                                                 device_motion,     device_drop,  device_selection};

// ---- Our source ------------------------------------------------------------------

void source_target(void *, wl_data_source *, const char *) {}

void source_send(void *, wl_data_source *, const char *type, int32_t fd) {
    std::string data = std::strcmp(type, "STRING") == 0 ? g_text : h_latin1_to_utf8(g_text.c_str());
    // Written while messages are drained: a reader that stops reading is cut
    // off after the bound instead of holding the frame.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto deadline = Clock::now() + kSendWait;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t wrote = write(fd, data.data() + done, data.size() - done);
        if (wrote > 0) {
            done += size_t(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && errno != EAGAIN) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd out{fd, POLLOUT, 0};
        poll(&out, 1, int(left.count()) + 1);
    }
    close(fd);
}

// Another client took the selection.
void source_cancelled(void *, wl_data_source *source) {
    wl_data_source_destroy(source);
    if (source != g_source) return;
    g_source = nullptr;
    g_owning = false;
    g_text.clear();
}

void source_dnd_drop_performed(void *, wl_data_source *) {}
void source_dnd_finished(void *, wl_data_source *) {}
void source_action(void *, wl_data_source *, uint32_t) {}

const wl_data_source_listener source_listener = {source_target,       source_send,
                                                 source_cancelled,    source_dnd_drop_performed,
                                                 source_dnd_finished, source_action};

bool offer_selection(uint32_t serial) {
    HWayland &w = h_wl();
    if (!w.data_device) return false;
    wl_data_source *source = wl_data_device_manager_create_data_source(w.data_device_manager);
    wl_data_source_add_listener(source, &source_listener, nullptr);
    for (const char *type : kTextTypes) wl_data_source_offer(source, type);
    wl_data_device_set_selection(w.data_device, source, serial);
    if (g_source) wl_data_source_destroy(g_source);
    g_source = source;
    wl_display_flush(w.display);
    return true;
}

char *copy_out(const std::string &text) {
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Reads the whole offer of this type; false when the owner was silent or
// trickled past the deadline, or refused.
bool receive(const char *type, std::string *data) {
    HWayland &w = h_wl();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wl_data_offer_receive(g_selection->offer, type, fds[1]);
    close(fds[1]);
    wl_display_flush(w.display);
    auto deadline = Clock::now() + kAnswerWait;
    char buffer[4096];
    bool ended = false;
    while (!ended) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd in{fds[0], POLLIN, 0};
        if (poll(&in, 1, int(left.count()) + 1) <= 0) continue;
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got > 0)
            data->append(buffer, size_t(got));
        else if (got == 0 || (errno != EAGAIN && errno != EINTR))
            ended = true;
    }
    close(fds[0]);
    return ended;
}

}  // namespace

void h_wl_clipboard_init() {
    HWayland &w = h_wl();
    if (w.data_device_manager && w.seat && !w.data_device) {
        w.data_device = wl_data_device_manager_get_data_device(w.data_device_manager, w.seat);
        wl_data_device_add_listener(w.data_device, &device_listener, nullptr);
    }
}

void h_wl_clipboard_focus(uint32_t serial) {
    if (g_waiting_focus && g_owning) offer_selection(serial);
    g_waiting_focus = false;
}

void h_wl_clipboard_release() {
    HWayland &w = h_wl();
    if (g_source && w.data_device) {
        wl_data_device_set_selection(w.data_device, nullptr, w.input_serial);
        wl_data_source_destroy(g_source);
        wl_display_flush(w.display);
    }
    g_source = nullptr;
    g_owning = false;
    g_waiting_focus = false;
    g_text.clear();
}

bool h_wl_clipboard_set(const char *text) {
    HWayland &w = h_wl();
    if (!w.display || !text || !w.data_device) return false;
    g_text = text;
    g_owning = true;
    if (w.input_serial == 0) {
        g_waiting_focus = true;
        return true;
    }
    return offer_selection(w.input_serial);
}

char *h_wl_clipboard_get() {
    HWayland &w = h_wl();
    if (!w.display) return nullptr;
    if (g_owning) return copy_out(g_text);
    if (!g_selection) return nullptr;
    for (const char *type : kTextTypes) {
        bool offered = false;
        for (const std::string &t : g_selection->types) offered = offered || t == type;
        if (!offered) continue;
        std::string data;
        if (!receive(type, &data)) return nullptr;
        return copy_out(std::strcmp(type, "STRING") == 0 ? data : h_utf8_to_latin1(data));
    }
    return nullptr;
}

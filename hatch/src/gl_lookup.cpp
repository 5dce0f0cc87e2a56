// The platform's GL procedure lookup and the framebuffer-bind wrapper that
// lets an image warp redirect the application's binds of framebuffer 0.
#include "h_core.h"

#include <cstring>

namespace {

constexpr uint H_GL_FRAMEBUFFER_EXT = 0x8D40;

typedef void (*HBindFramebufferFunc)(uint target, uint framebuffer);
typedef void (*HFlushFunc)();

HBindFramebufferFunc h_bind_framebuffer = nullptr;
HFlushFunc h_flush = nullptr;

// Looked up on first use and kept; a missing function is asked for again.
HBindFramebufferFunc h_bind_framebuffer_get() {
    if (h_bind_framebuffer == nullptr)
        h_bind_framebuffer = (HBindFramebufferFunc)h_ws.gl_proc_address("glBindFramebufferEXT");
    return h_bind_framebuffer;
}

void h_bind_framebuffer_wrapper(uint target, uint framebuffer) {
    if (framebuffer == 0) framebuffer = h_draw_target()->framebuffer;
    if (HBindFramebufferFunc bind = h_bind_framebuffer_get()) bind(target, framebuffer);
}

void *h_gl_proc_lookup(const char *name) {
    void *main = h_ws.context_main();
    bool main_current = main != nullptr && h_platform.current_context == main;
    if (main_current && strncmp(name, "glBindFramebuffer", strlen("glBindFramebuffer")) == 0)
        return (void *)&h_bind_framebuffer_wrapper;
    return h_ws.gl_proc_address(name);
}

}  // namespace

void h_framebuffer_bind_real(uint framebuffer) {
    if (HBindFramebufferFunc bind = h_bind_framebuffer_get())
        bind(H_GL_FRAMEBUFFER_EXT, framebuffer);
}

void h_gl_flush() {
    if (h_flush == nullptr) h_flush = (HFlushFunc)h_ws.gl_proc_address("glFlush");
    if (h_flush != nullptr) h_flush();
}

extern "C" HGLProcAddressFunc hatch_gl_proc_address_get(void) { return &h_gl_proc_lookup; }

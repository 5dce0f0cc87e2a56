/*
 * Measures by drawing, instead of trusting the format's stated attributes, how many samples a
 * window pixel gets. The public function sets up a private server and a connection to it; probe
 * then picks a format, makes a window and a GL context, draws, reads the pixels back and counts
 * their shades. A result below 1 comes with a reason in error. What probe creates on the display
 * is released before the connection closes, and the connection before the server goes.
 */
#include "picture_scenes.h"

#include "private_x_server.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <set>

namespace {

// Side of the square window, viewport and read-back alike; the pixels take 64 * 64 * 4 = 16384
// bytes on the stack.
constexpr int kSize = 64;

// The window format the programs get: RGBA8, double-buffered, 24 depth, 8
// stencil, 4 samples.
constexpr int kAttributes[] = {
    GLX_X_RENDERABLE,
    True,
    GLX_DRAWABLE_TYPE,
    GLX_WINDOW_BIT,
    GLX_RENDER_TYPE,
    GLX_RGBA_BIT,
    GLX_DOUBLEBUFFER,
    True,
    GLX_RED_SIZE,
    8,
    GLX_GREEN_SIZE,
    8,
    GLX_BLUE_SIZE,
    8,
    GLX_ALPHA_SIZE,
    8,
    GLX_DEPTH_SIZE,
    24,
    GLX_STENCIL_SIZE,
    8,
    GLX_SAMPLE_BUFFERS,
    1,
    GLX_SAMPLES,
    4,
    None,
};

// A white triangle on black with long shallow edges, read back from the back
// buffer as the robot reads the programs' frames: with n samples that count,
// its edge pixels take n + 1 greys.
int probe(Display *display, std::string *error) {
    int count = 0;
    GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), kAttributes, &count);
    if (configs == nullptr || count == 0) {
        if (configs != nullptr) XFree(configs);
        return 1;  // no multisampled format: the programs draw with one sample
    }
    // Only the array is freed: the config handle stays usable afterwards.
    GLXFBConfig config = configs[0];
    XFree(configs);
    XVisualInfo *visual = glXGetVisualFromFBConfig(display, config);
    if (visual == nullptr) {
        *error = "no visual for the multisampled format";
        return -1;
    }
    const ::Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes{};
    // A window whose visual differs from its parent's needs a colormap made for that visual, or
    // the server rejects it.
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    const ::Window window = XCreateWindow(display, root, 0, 0, kSize, kSize, 0, visual->depth,
                                          InputOutput, visual->visual, CWColormap, &attributes);
    XFree(visual);
    XMapWindow(display, window);
    GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    // Stays -1 if the context fails; both outcomes run on into the shared cleanup below.
    int samples = -1;
    if (context == nullptr || !glXMakeContextCurrent(display, window, window, context)) {
        *error = "no GL context for the multisampled format";
    } else {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glBegin(GL_TRIANGLES);
        // No matrices are set, so these are clip coordinates. The bottom edge rises 0.2 * 32 = 6.4
        // pixels over 57.6, crossing pixels at many heights, so that every possible coverage turns
        // up.
        glVertex2f(-0.9f, -0.8f);
        glVertex2f(0.9f, -0.6f);
        glVertex2f(-0.7f, 0.9f);
        glEnd();
        glFinish();
        unsigned char pixels[kSize * kSize * 4];
        // Read without a swap before it, since a swap leaves the back buffer's content undefined.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        std::set<int> greys;
        // One channel is enough for a grey picture. Four samples give about 0, 64, 128, 191 and
        // 255, five shades, hence 4; one sample gives only 0 and 255, hence 1. An all-black window
        // has a single shade and yields 0, which sets the error.
        for (int i = 0; i < kSize * kSize; i++) greys.insert(pixels[i * 4 + 1]);
        samples = int(greys.size()) - 1;
        if (samples < 1) *error = "the probe triangle was not drawn";
        // The context is released first because GLX puts off destroying one that is still current.
        glXMakeContextCurrent(display, None, None, nullptr);
    }
    if (context != nullptr) glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XFreeColormap(display, attributes.colormap);
    return samples;
}

}  // namespace

// Every call starts a server of its own, so a caller that needs the number repeatedly should keep
// it.
int picture_window_samples(std::string *error) {
    PrivateXServer server;
    if (!server.start()) {
        *error = "no private Xvfb";
        return -1;
    }
    Display *display = XOpenDisplay(server.display().c_str());
    if (display == nullptr) {
        *error = "could not open " + server.display();
        return -1;
    }
    const int samples = probe(display, error);
    XCloseDisplay(display);
    return samples;
}

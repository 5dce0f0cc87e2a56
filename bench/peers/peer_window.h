// The peers' window: GLFW with an OpenGL 2 context for Dear ImGui, no vsync
// (PEER_VSYNC=1 asks for it, as an idle program would), ImGui started on it; frames are swapped with glXSwapBuffers so that the
// frame counter (tests/support/frame_counter) sees them.
#pragma once

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl2.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

#include <cstdio>
#include <cstdlib>

// Null (with a message naming the program) when no window could be made.
inline GLFWwindow *peer_window_open(const char *program, const char *title, int width, int height,
                                    int samples, bool mouse) {
    if (!glfwInit()) {
        std::fprintf(stderr, "%s: glfwInit failed\n", program);
        return nullptr;
    }
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow *window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "%s: no window\n", program);
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    const char *vsync = std::getenv("PEER_VSYNC");
    glfwSwapInterval(vsync != nullptr && vsync[0] == '1' ? 1 : 0);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplGlfw_InitForOpenGL(window, mouse);
    ImGui_ImplOpenGL2_Init();
    return window;
}

inline void peer_frame_begin(void) {
    glfwPollEvents();
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
}

// Renders what the frame built over a clear of the colour and swaps.
inline void peer_frame_end(GLFWwindow *window, int width, int height, float r, float g, float b) {
    ImGui::Render();
    glViewport(0, 0, width, height);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glXSwapBuffers(glfwGetX11Display(), glfwGetGLXWindow(window));
}

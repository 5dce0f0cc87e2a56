// imgui_text: the text benchmark's scene drawn by an immediate-mode peer,
// Dear ImGui (Debian's libimgui-dev, OpenGL 2 backend) on GLFW: the same
// 1200 x 800 window with 4x multisampling, the same 47 lines in ImGui's own
// font (13 pixels, a 17-pixel line pitch). ImGui culls lines outside its
// window, so the lines and glyphs it really draws are counted and printed to
// stdout after the first frame. Swaps with glXSwapBuffers itself so the frame
// counter (tests/support/frame_counter) sees the frames; runs until the counter ends it.
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl2.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

#include <cstdio>

namespace {

constexpr int kWidth = 1200, kHeight = 800, kLines = 47;

}  // namespace

int main() {
    if (!glfwInit()) {
        std::fprintf(stderr, "imgui_text: glfwInit failed\n");
        return 1;
    }
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow *window = glfwCreateWindow(kWidth, kHeight, "imgui text", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "imgui_text: no window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    ImGui_ImplOpenGL2_Init();
    ImGui::GetStyle().WindowPadding = ImVec2(4, 2);

    char lines[kLines][64];
    for (int i = 0; i < kLines; i++)
        std::snprintf(lines[i], sizeof lines[i], "The quick brown fox jumps over the lazy dog %04d",
                      i + 1);
    for (long frame = 0; !glfwWindowShouldClose(window); frame++) {
        glfwPollEvents();
        ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
        ImGui::Begin("text", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings);
        int shown = 0, glyphs = 0;
        for (const char *line : lines) {
            ImGui::TextUnformatted(line);
            if (!ImGui::IsItemVisible()) continue;
            shown++;
            for (const char *c = line; *c != 0; c++) glyphs += *c != ' ';
        }
        ImGui::End();
        ImGui::Render();
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        glXSwapBuffers(glfwGetX11Display(), glfwGetGLXWindow(window));
        if (frame == 1) {
            std::printf("glyphs per frame %d\nlines per frame %d\n", glyphs, shown);
            std::fflush(stdout);
        }
    }
    return 0;
}

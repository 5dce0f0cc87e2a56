// imgui_panel: the layout editor benchmark's peer, Dear ImGui (Debian's
// libimgui-dev, OpenGL 2 backend) on GLFW drawing a panel of 256 widgets in
// the editor's 1200 x 800 window with its 16x multisampling: labels,
// buttons, sliders, checkboxes, text fields and colour edits in turn, in
// eight columns so that every one is on screen (ImGui culls what is not).
// Swaps with glXSwapBuffers itself so the frame counter
// (tests/support/frame_counter) sees the frames; runs until the counter ends it.
// PEER_WIDGETS=N draws N widgets instead (0: the idle, empty window).
#include "peer_window.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 1200, kHeight = 800, kWidgets = 256, kColumns = 8;

struct Values {
    float slider = 0.5f;
    bool check = true;
    char text[64] = "text";
    float color[3] = {0.2f, 0.6f, 1.0f};
};
Values values[kWidgets];

}  // namespace

int main() {
    GLFWwindow *window = peer_window_open("imgui_panel", "imgui panel", kWidth, kHeight, 16, true);
    if (window == nullptr) return 1;
    ImGui::GetStyle().ItemSpacing = ImVec2(4, 2);
    const char *asked = std::getenv("PEER_WIDGETS");
    const int widgets = asked != nullptr && std::atoi(asked) >= 0 && std::atoi(asked) < kWidgets
                            ? std::atoi(asked)
                            : kWidgets;

    for (long frame = 0; !glfwWindowShouldClose(window); frame++) {
        peer_frame_begin();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
        ImGui::Begin("panel", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::Columns(kColumns, nullptr, false);
        int shown = 0;
        for (int i = 0; i < widgets; i++) {
            ImGui::PushID(i);
            ImGui::PushItemWidth(-1);
            Values &v = values[i];
            switch (i % 6) {
                case 0:
                    ImGui::Text("label %d", i);
                    break;
                case 1:
                    ImGui::Button("button");
                    break;
                case 2:
                    ImGui::SliderFloat("##s", &v.slider, 0, 1);
                    break;
                case 3:
                    ImGui::Checkbox("check", &v.check);
                    break;
                case 4:
                    ImGui::InputText("##t", v.text, sizeof v.text);
                    break;
                default:
                    ImGui::ColorEdit3("##c", v.color);
                    break;
            }
            shown += ImGui::IsItemVisible();
            ImGui::PopItemWidth();
            ImGui::PopID();
            if ((i + 1) % (kWidgets / kColumns) == 0) ImGui::NextColumn();
        }
        ImGui::Columns(1);
        ImGui::End();
        peer_frame_end(window, kWidth, kHeight, 0.2f, 0.2f, 0.2f);
        if (frame == 1) {
            std::printf("widgets shown per frame %d\n", shown);
            std::fflush(stdout);
        }
    }
    return 0;
}

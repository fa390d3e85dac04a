#pragma once
// The Dear ImGui context the UI draws with: font atlas (DejaVu Sans with the full-width brackets and
// comma the game's texts use), frames, and the OpenGL 3 back end when a GL context exists.
struct ImDrawList;
struct ImFont;
struct ImDrawData;

namespace eng {

class ImGuiLayer {
 public:
  static ImGuiLayer& instance();
  // Creates the context and builds the font atlas on the CPU (no GL needed). False without a font.
  bool ensureContext();
  bool hasContext() const { return ctx_ != nullptr; }
  // Starts a frame of the given size; the draw list covers the whole display.
  void newFrame(float width, float height, float dt);
  ImDrawList* drawList();  // background list of the current frame
  ImFont* font(float sizePx) const;
  // Finishes the frame's draw data.
  ImDrawData* endFrame();
  // The GL back end: set up on the current GL context, then draws the last frame's data.
  bool initGL();
  bool glReady() const { return gl_; }
  void renderGL();
  void shutdown();

 private:
  ImGuiLayer() = default;
  void* ctx_ = nullptr;
  ImFont* small_ = nullptr;
  ImFont* large_ = nullptr;
  bool inFrame_ = false;
  bool gl_ = false;
};

}  // namespace eng

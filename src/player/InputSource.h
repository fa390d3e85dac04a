#pragma once
// Where the player's input component reads the named buttons and axes of the touch-control layer.
// The installed source is the touch-control layer itself in play; tests and tools install their own.
// A name the source does not know reads as not pressed / 0.
#include <string_view>

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual bool button(std::string_view name) const = 0;      // held this frame
  virtual bool buttonDown(std::string_view name) const = 0;  // went down this frame
  virtual float axis(std::string_view name) const = 0;       // -1..1, smoothed by the layer
  virtual float axisRaw(std::string_view name) const { return axis(name); }

  // The installed source; the touch-control layer when none is installed.
  static const InputSource& current();
  // Installs a source (not owned; nullptr goes back to the default). Returns the previous one.
  static const InputSource* setCurrent(const InputSource* source);
};

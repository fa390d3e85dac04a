#pragma once
// The player's own key and button map. Every action of the input map has a keyboard-or-mouse
// control and may have a gamepad control; either can be bound to another control. A control
// already bound to another action, or one the move keys use, is refused with the reason. Only the
// controls the player changed are stored ("Key Binding <action>", "Pad Binding <action>"); a reset
// deletes them and brings the default map back.
#include <string>
#include <string_view>
#include <vector>

class KeyRemap {
 public:
  enum class Slot { Key, Pad };

  // The actions that can be rebound, in the map's order (the back key "Cancel" stays fixed).
  static std::vector<std::string> actions();
  // The action's control in that slot ("space", "mouse 1", "pad a"), empty when it has none.
  static std::string control(std::string_view action, Slot slot);
  // The slot a control belongs to.
  static Slot slotOf(std::string_view control);

  // Binds the action to the control (replacing the action's control of that slot), stores and
  // applies it. Returns empty on success, else why it was refused ("used by Jump").
  static std::string bind(std::string_view action, std::string_view control);
  // Back to the default map; the stored bindings are deleted.
  static void resetDefaults();
  // The default map with the stored bindings over it, applied to the input layer. A stored binding
  // that is unknown or conflicts is dropped with a log line (its default stays).
  static void load();
};

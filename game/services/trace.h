#pragma once
// The game's trace: one JSON object a line per game event (level spawned, zone entered, camera change,
// button pressed, ...), each with the frame, the unscaled seconds since start and the event's name. Tests,
// the autoplay bot and anyone debugging a level read the game through it, so two runs with the same data
// and options must write the same lines.
//
// Events are rare, so a line is built when it happens; callers guard with On() so a run without a trace
// builds nothing:   if (game::Trace::On()) game::Trace::Event("zone", {{"index", i}, {"name", name}});

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Trace {
 public:
  // Starts writing to FILE (replacing it); an error names the file. Closes any trace already open.
  static void Open(const std::string& path);
  // Keeps the lines in memory as well (tests read them with Lines()).
  static void Capture(bool keep);
  static void Close();
  static bool On();

  // Writes one line; `fields` is an object whose members follow frame, t and event.
  static void Event(std::string_view name, const nlohmann::json& fields = nlohmann::json::object());

  static const std::vector<std::string>& Lines();
  // The captured events of one name, parsed, in order.
  static std::vector<nlohmann::json> Events(std::string_view name);
};

// Opens a trace for its scope (tests): captured in memory, closed at the end.
class ScopedTraceCapture {
 public:
  ScopedTraceCapture() { Trace::Capture(true); }
  ~ScopedTraceCapture() { Trace::Close(); }
  ScopedTraceCapture(const ScopedTraceCapture&) = delete;
  ScopedTraceCapture& operator=(const ScopedTraceCapture&) = delete;
};

}  // namespace game

/*
 * Keeps one process-wide trace that can feed a file, a list in memory, or both. Event builds a
 * JSON line and sends it to whichever is active; Lines and Events read back only what was captured
 * in memory.
 */
#include "game/services/trace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "engine/core/time.h"

namespace game {
namespace {

struct TraceState {
  std::FILE* file = nullptr;
  bool capture = false;
  std::vector<std::string> lines;
};

TraceState& State() {
  static TraceState state;
  return state;
}

}  // namespace

void Trace::Open(const std::string& path) {
  // Close also ends capturing, so to have both outputs call Capture after Open.
  Close();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("trace file " + path + ": " + std::strerror(errno));
  State().file = f;
}

void Trace::Capture(bool keep) {
  State().capture = keep;
  // The lines are dropped whether capturing starts or stops.
  State().lines.clear();
}

void Trace::Close() {
  TraceState& s = State();
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  // The captured lines stay, so they can still be read after the close.
  s.capture = false;
}

bool Trace::On() { return State().file || State().capture; }

void Trace::Event(std::string_view name, const nlohmann::json& fields) {
  TraceState& s = State();
  if (!s.file && !s.capture) return;
  // Milliseconds, rounded: fixed-step runs give the same text on every machine.
  const double t = std::round(engine::Time::UnscaledNow() * 1000.0) / 1000.0;
  // The ordered type keeps insertion order, so frame, t and event come first. The members of
  // `fields` follow in key order, as its plain json type sorts them.
  nlohmann::ordered_json line;
  line["frame"] = engine::Time::FrameCount();
  // A time of 1.23456 s is written as 1.235.
  line["t"] = t;
  line["event"] = name;
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  }
  std::string text = line.dump();
  if (s.file) {
    std::fputs(text.c_str(), s.file);
    std::fputc('\n', s.file);
    // A crash or a kill mid-run must still leave every event before it on disk.
    std::fflush(s.file);
  }
  if (s.capture) s.lines.push_back(std::move(text));
}

const std::vector<std::string>& Trace::Lines() { return State().lines; }

std::vector<nlohmann::json> Trace::Events(std::string_view name) {
  std::vector<nlohmann::json> out;
  for (const std::string& l : State().lines) {
    nlohmann::json j = nlohmann::json::parse(l);
    if (j.value("event", "") == name) out.push_back(std::move(j));
  }
  return out;
}

}  // namespace game

#pragma once
// Attribution: the service that receives named events with string values.
// The desktop stand-in appends each event as one JSON line to a log file in
// the data folder, and writes a debug log line.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

using EventValues = std::map<std::string, std::string>;

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void SendEvent(const std::string& name, const EventValues& values) = 0;

  // The service the game uses (a log-only stand-in until one is installed).
  static Attribution& Current();
  static void SetCurrent(Attribution* service);  // null restores the stand-in
};

class FileAttribution : public Attribution {
 public:
  explicit FileAttribution(std::filesystem::path logFile);
  void SendEvent(const std::string& name, const EventValues& values) override;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class RecordingAttribution : public Attribution {
 public:
  struct Event {
    std::string name;
    EventValues values;
  };
  void SendEvent(const std::string& name, const EventValues& values) override { events.push_back({name, values}); }
  std::vector<Event> events;
};

// The rate-the-app prompt: asks the player to rate the game. The desktop
// build shows an in-game dialog (see the game's scene); when the player
// chooses to rate, `onRated` runs (the game thanks them).
class RatePrompt {
 public:
  virtual ~RatePrompt() = default;
  virtual void Show() = 0;
  std::function<void()> onRated;

  static RatePrompt& Current();
  static void SetCurrent(RatePrompt* prompt);  // null restores the log-only stand-in
};

class RecordingRatePrompt : public RatePrompt {
 public:
  void Show() override { ++shown; }
  // The player's "rate".
  void Rate() {
    if (onRated) onRated();
  }
  int shown = 0;
};

}  // namespace engine

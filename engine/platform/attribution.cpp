/*
 * Routes attribution events and rate prompts to whichever service is installed, or to a log-only
 * fallback while the global pointer is null. The pointers do not own what they point to, so an
 * installed object must stay alive until it is replaced. FileAttribution also appends each event
 * to a file as one JSON line.
 */
#include "engine/platform/attribution.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace engine {
namespace {

class LogAttribution : public Attribution {
 public:
  void SendEvent(const std::string& name, const EventValues& values) override {
    Log("attribution event: " + name + " " + nlohmann::json(values).dump());
  }
};

class LogRatePrompt : public RatePrompt {
 public:
  void Show() override { Log("rate prompt shown"); }
};

Attribution* g_attribution = nullptr;
RatePrompt* g_ratePrompt = nullptr;

}  // namespace

Attribution& Attribution::Current() {
  static LogAttribution fallback;
  return g_attribution ? *g_attribution : fallback;
}
void Attribution::SetCurrent(Attribution* service) { g_attribution = service; }

RatePrompt& RatePrompt::Current() {
  static LogRatePrompt fallback;
  return g_ratePrompt ? *g_ratePrompt : fallback;
}
void RatePrompt::SetCurrent(RatePrompt* prompt) { g_ratePrompt = prompt; }

FileAttribution::FileAttribution(std::filesystem::path logFile) : path_(std::move(logFile)) {}

void FileAttribution::SendEvent(const std::string& name, const EventValues& values) {
  nlohmann::json line = {{"event", name}, {"values", values}};
  std::string text = line.dump();
  Log("attribution event: " + text);
  std::error_code ec;
  // The error code overload keeps a failure here from throwing; if the folder is really missing,
  // the stream check below reports it.
  std::filesystem::create_directories(path_.parent_path(), ec);
  // Opened and closed per event, so each line is handed to the system before the call returns.
  std::ofstream out(path_, std::ios::app);
  if (!out) {
    LogWarning("attribution log not writable: " + path_.string());
    return;
  }
  out << text << '\n';
}

}  // namespace engine

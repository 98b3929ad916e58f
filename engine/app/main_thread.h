#pragma once
// Work handed to the main thread. Platform services (HTTP completions, the ad
// service's events) post here from any thread; the frame loop runs what was
// posted once per frame, before the behaviours' Update.
#include <functional>

namespace engine::MainThread {

void Post(std::function<void()> task);
// Runs everything posted so far (tasks posted meanwhile wait for the next call).
void Drain();
size_t PendingCount();

}  // namespace engine::MainThread

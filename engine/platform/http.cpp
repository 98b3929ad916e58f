/*
 * Records requests so that a test can answer them by index, through the main thread's queue.
 */
#include "engine/platform/http.h"

#include <cassert>

#include "engine/app/main_thread.h"

namespace engine {

void RecordingHttpClient::PostMultipart(HttpRequest request, HttpDone done) {
  calls.push_back({std::move(request), std::move(done)});
}

void RecordingHttpClient::Complete(size_t index, HttpResponse response) {
  assert(index < calls.size() && !calls[index].completed && "each request completes once");
  calls[index].completed = true;
  // The callback is copied, so the task does not depend on the recorded call staying in place.
  MainThread::Post([done = calls[index].done, response = std::move(response)] {
    if (done) done(response);
  });
}

}  // namespace engine

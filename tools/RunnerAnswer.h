// The answer to a diagnostic request, read from the request's connection while the activity
// loop runs (the agent writes the answer from the loop), until the agent closes the connection
// or the time runs out, when the runner hangs up.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Runner {

struct Answer {
  enum class End { closed, timedOut };
  std::string text;
  End end;
};

// Reads fd on a second thread and calls turn() until the answer ends or timeout passes.
Answer readAnswer(int fd, const std::function<void()>& turn, std::chrono::milliseconds timeout);

}  // namespace Runner

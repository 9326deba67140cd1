/*
 * Collects a diagnostic answer on a reader thread while the calling thread keeps turning the loop
 * that produces it. The atomic flag tells the caller that reading has ended.
 */
#include "tools/RunnerAnswer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace Runner {

Answer readAnswer(int fd, const std::function<void()>& turn, std::chrono::milliseconds timeout) {
  Answer answer{{}, Answer::End::closed};
  std::atomic<bool> ended{false};
  std::thread reader([&answer, &ended, fd] {
    char buf[65536];
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) answer.text.append(buf, std::size_t(got));
    ended = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ended && std::chrono::steady_clock::now() < deadline) turn();
  // Decided before the hang-up, which ends the reader too.
  if (!ended) {
    answer.end = Answer::End::timedOut;
    ::shutdown(fd, SHUT_RDWR);
  }
  // The thread writes into answer, so it must finish before answer is returned.
  reader.join();
  return answer;
}

}  // namespace Runner

// The answer to a diagnostic request over a real socket pair: text and the end the runner reports.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>

#include "tools/RunnerAnswer.h"

namespace {

using Runner::Answer;

TEST(RunnerAnswer, TellsAClosedConnectionFromOneThatGaveNoEndInTime) {
  struct Case {
    const char* name;
    const char* written;  // nullptr: the peer stays open and silent
    bool close;
    Answer::End end;
  };
  const Case cases[] = {
      {"text, then closed", "answer\n", true, Answer::End::closed},
      {"closed without text", "", true, Answer::End::closed},
      {"text, then silence", "partial", false, Answer::End::timedOut},
      {"silence", "", false, Answer::End::timedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<int, 2> fds{};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds.data()), 0);
    const std::string written = c.written;
    ASSERT_EQ(::write(fds[1], written.data(), written.size()), ssize_t(written.size()));
    if (c.close) ::close(fds[1]);
    int turns = 0;
    const Answer a = Runner::readAnswer(fds[0], [&turns] { ++turns; }, std::chrono::milliseconds(c.close ? 10000 : 50));
    EXPECT_EQ(a.text, written);
    EXPECT_EQ(a.end, c.end);
    ::close(fds[0]);
    if (!c.close) ::close(fds[1]);
  }
}

}  // namespace

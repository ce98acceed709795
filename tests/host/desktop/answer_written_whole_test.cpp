// An answer longer than standard output's buffer goes out by the write itself, not by the
// flush: a full disk then fails the write while the flush, with nothing left to send, succeeds.
#ifdef ZARN_DESKTOP_PROGRAM
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/desktop/command_line.h"
#include "support/pipe_text.h"

namespace {

struct Outcome {
  int status = -1;
  std::string errors;
};

// answerOnStandardOutput in a child whose standard output is /dev/full.
Outcome answerIntoAFullDisk(const std::string& answer) {
  int errors[2];
  if (pipe(errors) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(errors[1], 2);
    int full = open("/dev/full", O_WRONLY);
    dup2(full, 1);
    _exit(answerOnStandardOutput(answer));
  }
  close(errors[1]);
  Outcome outcome;
  outcome.errors = readToEnd(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

TEST(AnswerWrittenWhole, ALongAnswerIntoAFullDiskIsAFailureWithItsReason) {
  for (size_t length : {size_t{100}, size_t{200000}}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    Outcome outcome = answerIntoAFullDisk(std::string(length, 'x'));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find(std::strerror(ENOSPC)), std::string::npos) << outcome.errors;
  }
}

}  // namespace
#endif

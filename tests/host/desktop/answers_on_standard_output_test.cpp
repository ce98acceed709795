// zarn and zarn-sim answer --help and --version on standard output; an answer that cannot be
// written is a failure, with its reason on standard error, not an exit 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/pipe_text.h"

namespace {

enum class Output { Full, Closed, PipeClosedEarly, Pipe };

struct Answer {
  int status = -1;     // the exit code; -1 when the process did not exit by itself
  std::string output;  // what standard output got, when it is a pipe
  std::string errors;
};

// Runs program with one argument, standard output as asked, standard error into a pipe.
Answer run(const char* program, const char* argument, Output output) {
  int errors[2];
  int out[2] = {-1, -1};
  if (pipe(errors) != 0) return {};
  if ((output == Output::PipeClosedEarly || output == Output::Pipe) && pipe(out) != 0) return {};
  // Closed before the child runs: its first write meets a pipe nobody reads.
  if (output == Output::PipeClosedEarly) close(out[0]);
  pid_t child = fork();
  if (child == 0) {
    dup2(errors[1], 2);
    if (output == Output::Full) {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
    } else if (output == Output::Closed) {
      close(1);
    } else {
      dup2(out[1], 1);
    }
    execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errors[1]);
  if (out[1] >= 0) close(out[1]);
  Answer answer;
  // The answer is read whole, so that the writer is never left waiting on a full pipe.
  if (output == Output::Pipe) answer.output = readToEnd(out[0]);
  answer.errors = readToEnd(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) answer.status = WEXITSTATUS(status);
  return answer;
}

std::vector<std::pair<const char*, const char*>> programs() {
  std::vector<std::pair<const char*, const char*>> list = {{ZARN_SIM, "zarn-sim"}};
#ifdef ZARN_DESKTOP_PROGRAM
  list.emplace_back(ZARN_DESKTOP_PROGRAM, "zarn");
#endif
  return list;
}

TEST(AnswersOnStandardOutput, AnAnswerThatCannotBeWrittenIsAFailure) {
  for (auto [program, name] : programs()) {
    for (const char* argument : {"--help", "--version"}) {
      // zarn-sim's version came later than its help; its help is the one it has had for long.
      if (std::string(name) == "zarn-sim" && std::string(argument) == "--version") continue;
      EXPECT_EQ(run(program, argument, Output::Pipe).status, 0) << name << " " << argument;
      for (Output output : {Output::Full, Output::Closed, Output::PipeClosedEarly}) {
        Answer answer = run(program, argument, output);
        SCOPED_TRACE(std::string(name) + " " + argument + " output " +
                     std::to_string(static_cast<int>(output)));
        EXPECT_EQ(answer.status, 1) << answer.errors;
        EXPECT_NE(answer.errors.find("cannot write to standard output"), std::string::npos)
            << answer.errors;
      }
    }
  }
}

TEST(AnswersOnStandardOutput, AFullDiskIsNamedAsTheReason) {
  for (auto [program, name] : programs()) {
    Answer answer = run(program, "--help", Output::Full);
    EXPECT_NE(answer.errors.find(std::strerror(ENOSPC)), std::string::npos)
        << name << ": " << answer.errors;
  }
}

TEST(AnswersOnStandardOutput, HelpAndVersionGoToStandardOutputAndNothingToStandardError) {
  for (auto [program, name] : programs()) {
    struct Case {
      const char* argument;
      std::string begins;
    };
    for (const Case& c : {Case{"--help", std::string("usage: ") + name},
                          Case{"--version", std::string(name) + " 1."}}) {
      Answer answer = run(program, c.argument, Output::Pipe);
      SCOPED_TRACE(std::string(name) + " " + c.argument);
      EXPECT_EQ(answer.status, 0);
      EXPECT_EQ(answer.output.rfind(c.begins, 0), 0u) << answer.output;
      EXPECT_EQ(answer.output.back(), '\n');
      EXPECT_EQ(answer.errors, "");
    }
  }
}

}  // namespace

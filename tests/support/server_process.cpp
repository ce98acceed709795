/*
 * Starts the server as a child process with its output going to a file, then polls that file until
 * the line naming the port is complete. The process id is positive only while there is a child
 * still to be waited for, so kill() can be called repeatedly and the destructor can always call
 * it.
 */
#include "support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/temp_folder.h"
#include "support/wait_for.h"

ServerProcess::ServerProcess(const std::filesystem::path& folder, uint16_t port,
                             std::chrono::seconds within) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path output = folder / "server.txt";
  const std::string portWord = std::to_string(port), games = (folder / "games").string();
  pid_ = fork();
  if (pid_ == 0) {
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    // Descriptors inherited from the test, such as its sockets, would otherwise stay open in the
    // server for as long as it runs.
    close_range(3, ~0U, 0);
    execl(ZARN_SERVER, "zarn-server", "--address", "127.0.0.1", "--port", portWord.c_str(),
          "--games", games.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid_ < 0) return;
  const std::string said = "listening on port ";
  waitFor(within, [&] {
    const std::string text = readFile(output);
    const size_t at = text.find(said);
    if (at == std::string::npos) {
      // Ended before it listened (the port taken): nothing left to kill.
      if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
      pid_ = -1;
      return true;
    }
    // The newline shows that the number is whole: a read in the middle of a write could find "port
    // 40" of "port 40123".
    const size_t from = at + said.size(), end = text.find('\n', from);
    if (end == std::string::npos) return false;
    port_ = static_cast<uint16_t>(std::stoul(text.substr(from, end - from)));
    return true;
  });
}

ServerProcess::~ServerProcess() {
  kill();
}

void ServerProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

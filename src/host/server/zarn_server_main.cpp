// zarn-server: rooms for games over the net, and the page's site, on one port (see README.md,
// "Playing over the net", and docs/NETPLAY.md).
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "host/common/version_text.h"
#include "host/server/server_command_line.h"
#include "host/server/session_server.h"

int main(int argc, char** argv) {
  ServerCommandLine line = parseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.ok()) {
    std::fprintf(stderr, "zarn-server: %s\n%s", line.error.c_str(), ServerUsage);
    return 2;
  }
  if (line.help) {
    std::fputs(ServerUsage, stdout);
    return 0;
  }
  if (line.version) {
    std::fputs(versionText("zarn-server").c_str(), stdout);
    return 0;
  }
  // Until a signal comes the server's own thread serves; this one only waits for the signal.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  line.options.log = [](std::string_view text) {
    std::fprintf(stderr, "zarn-server: %.*s\n", static_cast<int>(text.size()), text.data());
  };
  SessionServer server(line.options);
  std::string error;
  if (!server.start(error)) {
    std::fprintf(stderr, "zarn-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("zarn-server: listening on port %u\n", static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.stop();
  // How the marks kept to their times over the server's life, for whoever watches its log.
  const MarkRounds rounds = server.markRounds();
  std::fprintf(stderr,
               "zarn-server: %llu rounds of marks, %llu of them out more than %lld ms after their "
               "time; the latest began %.1f ms late, the longest was out %.1f ms after its time, "
               "the most work a round took %.1f ms\n",
               static_cast<unsigned long long>(rounds.rounds),
               static_cast<unsigned long long>(rounds.lateRounds),
               static_cast<long long>(MarkRounds::LateMicros / 1000),
               static_cast<double>(rounds.latestStart.count()) / 1000,
               static_cast<double>(rounds.longestRound.count()) / 1000,
               static_cast<double>(rounds.longestWork.count()) / 1000);
  return 0;
}

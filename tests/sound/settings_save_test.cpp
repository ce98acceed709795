// Saving "zarn.inst" when the disk, the name or the player's luck is against it: a full disk,
// a link, a pipe or a device by the name, a kill in the middle. The setting that was there
// before survives every save that does not complete, and nothing but a file is ever written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_fixture.h"
#include "sound/sound_settings.h"

namespace fs = std::filesystem;

namespace {
const std::string Old = "3\r\n";
const std::string New = "2\r\n";

void writeText(const std::string& name, const std::string& text) {
  writeFile(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// What stands under a name, never opened unless it is a file.
std::string whatIs(const std::string& name) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(name, error);
  switch (status.type()) {
    case fs::file_type::not_found:
      return "<none>";
    case fs::file_type::symlink:
      return "<link to " + fs::read_symlink(name).string() + ">";
    case fs::file_type::fifo:
      return "<pipe>";
    case fs::file_type::directory:
      return "<folder>";
    case fs::file_type::character:
      return "<device>";
    case fs::file_type::regular: {
      std::vector<uint8_t> bytes = readFile(name);
      return std::string(bytes.begin(), bytes.end());
    }
    default:
      return "<other>";
  }
}

// The names in the current folder, to see that a save leaves no file of its own behind.
std::vector<std::string> namesHere() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Waits for a state, with a generous deadline, in steps of a millisecond; false if it never came.
bool waitFor(const std::function<bool()>& state) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!state()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A signal ignored for the life of the object: SIGXFSZ, which a write past the file size limit
// raises, and SIGPIPE, which a write into a pipe whose reader has gone raises.
class IgnoredSignal {
 public:
  explicit IgnoredSignal(int number) : number_(number) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(number_, &ignore, &previous_);
  }
  ~IgnoredSignal() { sigaction(number_, &previous_, nullptr); }
  IgnoredSignal(const IgnoredSignal&) = delete;
  IgnoredSignal& operator=(const IgnoredSignal&) = delete;

 private:
  int number_;
  struct sigaction previous_ = {};
};

// Saves in a thread of its own. A save that blocks on a pipe is let go after the deadline (a
// reader comes, takes what was written and goes) and reported as blocked.
bool savedWithoutBlocking(uint8_t index, const std::vector<std::string>& pipes) {
  IgnoredSignal noPipeSignal(SIGPIPE);
  std::atomic<bool> done = false;
  std::thread saver([&] {
    writeSoundSettings(index);
    done = true;
  });
  bool finished = waitFor([&] { return done.load(); });
  std::vector<int> readers;
  if (!finished)
    for (const std::string& pipe : pipes)
      readers.push_back(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK));
  saver.join();
  for (int reader : readers)
    if (reader >= 0) ::close(reader);
  return finished;
}

// Writes beyond a size fail for this process, as on a disk with only that much room left.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : noSignal_(SIGXFSZ) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  IgnoredSignal noSignal_;
  rlimit previous_ = {};
};

TEST(SettingsSave, WritesThatFailLeaveTheSettingThatWasThere) {
  for (rlim_t room : {0, 1, 2}) {
    for (bool existed : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "room for " << room << " bytes, a setting before: " << existed);
      ScratchFolder folder;
      HeadlessPc pc;  // the DOS the settings go through
      if (existed) writeText("zarn.inst", Old);
      const std::vector<std::string> before = namesHere();
      {
        FileSizeLimit limit(room);
        writeSoundSettings(2);
      }
      EXPECT_EQ(whatIs("zarn.inst"), existed ? Old : "<none>");
      EXPECT_EQ(namesHere(), before) << "nothing left behind";
      writeSoundSettings(2);  // with room again, the save goes through
      EXPECT_EQ(whatIs("zarn.inst"), New);
    }
  }
}

// A small file system of its own, filled to the last byte: the superuser's way to a full disk.
class FullDisk {
 public:
  FullDisk() {
    fs::create_directory("disk");
    mounted_ = ::mount("zarn-full", "disk", "tmpfs", 0, "size=64k") == 0;
    if (mounted_) fs::current_path("disk");
  }
  ~FullDisk() {
    if (!mounted_) return;
    fs::current_path("..");
    ::umount2("disk", MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool mounted() const { return mounted_; }
  static void fill() {
    std::vector<uint8_t> block(4096, 0x55);
    std::FILE* filler = std::fopen("filler", "wb");
    while (filler && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    if (filler) std::fclose(filler);
  }

 private:
  bool mounted_ = false;
};

TEST(SettingsSave, FullDiskLeavesTheSettingThatWasThere) {
  ScratchFolder folder;
  HeadlessPc pc;  // the DOS the settings go through
  FullDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << "no file system of our own to fill (needs the superuser)";
  writeText("zarn.inst", Old);
  FullDisk::fill();
  writeSoundSettings(2);
  EXPECT_EQ(whatIs("zarn.inst"), Old);
  EXPECT_EQ(namesHere(), (std::vector<std::string>{"filler", "zarn.inst"}));
  fs::remove("filler");
  writeSoundSettings(2);
  EXPECT_EQ(whatIs("zarn.inst"), New);
}

// A link by the name is replaced by the saved file; whatever it points at is never written,
// nor made.
TEST(SettingsSave, LinkByTheNameIsReplacedAndWhatItPointsAtLeftAlone) {
  struct Case {
    const char* name;
    std::function<void()> target;  // what the link points at, made before the save
    std::string targetAfter;       // what the target is after it
  };
  const Case cases[] = {
      {"a file", [] { writeText("target", "5\r\n"); }, "5\r\n"},
      {"nothing", [] {}, "<none>"},
      {"a pipe", [] { ASSERT_EQ(mkfifo("target", 0600), 0); }, "<pipe>"},
      {"a folder", [] { fs::create_directory("target"); }, "<folder>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    HeadlessPc pc;  // the DOS the settings go through
    c.target();
    fs::create_symlink("target", "zarn.inst");
    EXPECT_TRUE(savedWithoutBlocking(2, {"target"})) << "the save waited on the pipe";
    EXPECT_EQ(whatIs("target"), c.targetAfter);
    EXPECT_EQ(whatIs("zarn.inst"), New);
    uint8_t index = 0;
    EXPECT_TRUE(readSoundSettings(index));
    EXPECT_EQ(index, 2);
  }
}

// A pipe, a device or a folder by the name is no settings file: the save is skipped, without
// waiting for a reader, and the thing is left as it was.
TEST(SettingsSave, PipeDeviceOrFolderByTheNameIsLeftAsItWas) {
  struct Case {
    const char* name;
    std::function<bool()> make;  // false: this machine cannot make it
    std::string what;
  };
  const Case cases[] = {
      {"a pipe", [] { return mkfifo("zarn.inst", 0600) == 0; }, "<pipe>"},
      {"a device (the null device's numbers)",
       [] { return mknod("zarn.inst", S_IFCHR | 0600, makedev(1, 3)) == 0; }, "<device>"},
      {"a folder",
       [] {
         fs::create_directory("zarn.inst");
         writeText("zarn.inst/inside", "x");
         return true;
       },
       "<folder>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    HeadlessPc pc;            // the DOS the settings go through
    if (!c.make()) continue;  // a device needs the superuser
    const std::vector<std::string> before = namesHere();
    EXPECT_TRUE(savedWithoutBlocking(2, {"zarn.inst"})) << "the save waited on the pipe";
    EXPECT_EQ(whatIs("zarn.inst"), c.what);
    EXPECT_EQ(namesHere(), before) << "nothing left behind";
  }
}

// The game killed at any moment of a save: at each system call of it in turn, the first, the
// second and so on until a save runs to its end. Every time the name holds the old setting or
// the new one, whole, and a later save goes through whatever an earlier one left.
TEST(SettingsSave, KillAtAnyMomentLeavesTheOldSettingOrTheNew) {
  ScratchFolder folder;
  HeadlessPc pc;  // the DOS the settings go through
  bool completed = false;
  int cuts = 0;
  for (int stops = 0; stops < 5000 && !completed; ++stops) {
    writeText("zarn.inst", Old);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(77);
      raise(SIGSTOP);
      writeSoundSettings(2);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no ptrace here";
    ASSERT_TRUE(WIFSTOPPED(status));
    // Each system call stops the child twice, on the way in and on the way out.
    for (int i = 0; i < stops && WIFSTOPPED(status); ++i) {
      ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
      waitpid(child, &status, 0);
    }
    if (WIFSTOPPED(status)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ++cuts;
    } else {
      completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const std::string now = whatIs("zarn.inst");
    ASSERT_TRUE(now == Old || now == New) << "cut at stop " << stops << ": " << now;
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(cuts, 4) << "a save of a few system calls at least";
  EXPECT_EQ(whatIs("zarn.inst"), New);
}
}  // namespace

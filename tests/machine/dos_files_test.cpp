// The DOS's file calls on the folders a host maps: where a name is read from and written to,
// what is no file, the handles and their errors, and the safe save that puts a created file in
// place only at its close.
#include "machine/dos_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_pc.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// A data folder and a writable folder of their own.
class DosFilesTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with both folders present
  // and empty. The temp_ member is ready before this body runs, although it is declared last.
  DosFilesTest() {
    fs::create_directories(data());
    fs::create_directories(writable());
  }
  fs::path data() const { return temp_ / "data"; }
  fs::path writable() const { return temp_ / "writable"; }
  // Gives each test its own copy to change: a test adds recorded files, holds writes or swaps a
  // folder on it before handing it to DosFiles.
  FolderMap map() const {
    FolderMap folders;
    folders.dataFolder = data();
    folders.writableFolder = writable();
    return folders;
  }
  // What a name reads as: its bytes, or "error N".
  static std::string content(DosFiles& dos, const char* name) {
    uint16_t handle = 0;
    // The number goes in as decimal text, so a table can hold either contents or a refusal in one
    // string: "error 2" for a missing file, "error 5" for a folder or a pipe.
    if (uint16_t error = dos.open(name, handle)) return "error " + std::to_string(error);
    std::string text;
    // Seven bytes is less than some of the contents read, so the pointer must move on between
    // reads: "recorded" comes as seven bytes, then one, then none.
    uint8_t chunk[7];
    uint16_t got = 0;
    // A read of zero bytes is the end of the file. A read that fails ends the loop as well, and
    // the text is then short and misses what the test expects.
    while (dos.read(handle, chunk, sizeof chunk, got) == dos_error::None && got > 0)
      text.append(reinterpret_cast<const char*>(chunk), got);
    EXPECT_EQ(dos.close(handle), dos_error::None);
    return text;
  }
  // Gives the error of the create or, if that went through, of the close, since the close is what
  // puts the file in place. The text has to fit one write, whose length is 16 bits.
  static uint16_t save(DosFiles& dos, const char* name, const std::string& text) {
    uint16_t handle = 0, written = 0;
    if (uint16_t error = dos.create(name, handle)) return error;
    EXPECT_EQ(dos.write(handle, reinterpret_cast<const uint8_t*>(text.data()),
                        static_cast<uint16_t>(text.size()), written),
              dos_error::None);
    EXPECT_EQ(written, text.size());
    return dos.close(handle);
  }
  // A folder is listed in no particular order, so the names are sorted to compare with a fixed
  // list. Links, folders and names that begin with a dot are listed too.
  static std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  // Both folders lie under this one, so a test can also put a file beside them and see whether a
  // name reaches out of its folder.
  TempFolder temp_;
};

TEST_F(DosFilesTest, ANameIsReadFromTheWritableFolderFirstThenFromTheData) {
  struct Case {
    const char* what;
    // Puts files under the name "f" in either folder. It runs before DosFiles is made, on folders
    // that have just been emptied.
    std::function<void(const fs::path& data, const fs::path& writable)> make;
    std::string reads;
  };
  // The pipe row also guards against a hang: a plain open of a pipe for reading waits for a
  // writer, and none ever comes here. It must be told from a file by its kind before such an open.
  const Case cases[] = {
      {"in the data folder", [](auto& d, auto&) { writeFile(d / "f", "data"); }, "data"},
      {"in both", [](auto& d, auto& w) { writeFile(d / "f", "data"), writeFile(w / "f", "own"); },
       "own"},
      {"in neither", [](auto&, auto&) {}, "error 2"},
      {"a folder", [](auto& d, auto&) { fs::create_directory(d / "f"); }, "error 5"},
      {"a pipe", [](auto& d, auto&) { ASSERT_EQ(mkfifo((d / "f").c_str(), 0600), 0); }, "error 5"},
      {"a link to a file",
       [](auto& d, auto&) {
         writeFile(d / "target", "linked");
         fs::create_symlink(d / "target", d / "f");
       },
       "linked"},
      {"a link to nothing", [](auto& d, auto&) { fs::create_symlink(d / "none", d / "f"); },
       "error 2"},
      // What stands in the writable folder is what the game wrote: a folder there hides the data.
      {"a folder in the writable folder",
       [](auto& d, auto& w) { writeFile(d / "f", "data"), fs::create_directory(w / "f"); },
       "error 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are remade for each row, or the "f" of one row would still stand in the next
    // and "in neither" would find a file.
    fs::remove_all(data());
    fs::remove_all(writable());
    fs::create_directories(data());
    fs::create_directories(writable());
    c.make(data(), writable());
    DosFiles dos(map());
    EXPECT_EQ(content(dos, "f"), c.reads);
  }
}

TEST_F(DosFilesTest, OnlyAPlainNameIsTaken) {
  writeFile(data() / "f", "data");
  // This file really exists, so "../outside" would open if the name were simply joined to the data
  // folder. Only a check of the name itself gives PathNotFound.
  writeFile(temp_ / "outside", "outside");
  DosFiles dos(map());
  for (const char* name : {"", ".", "..", "../outside", "sub/f", "C:f", "\\f"}) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.open(name, handle), dos_error::PathNotFound) << name;
    EXPECT_EQ(dos.create(name, handle), dos_error::PathNotFound) << name;
  }
  // Looks one level up from the two folders: a create that followed "../outside" or ".." would
  // have left another entry here.
  EXPECT_EQ(names(temp_.path()), (std::vector<std::string>{"data", "outside", "writable"}));
}

TEST_F(DosFilesTest, ARecordedFileStandsInFrontOfTheFoldersUntilTheGameSavesIt) {
  writeFile(data() / "set", "data");
  writeFile(writable() / "set", "own");
  writeFile(data() / "gone", "data");
  FolderMap folders = map();
  folders.recordedFiles["set"] = std::string("recorded");
  // An empty optional records that the file was missing, which is not the same as a file with no
  // bytes. It hides the "gone" that stands in the data folder.
  folders.recordedFiles["gone"] = std::nullopt;
  DosFiles dos(folders);
  EXPECT_EQ(content(dos, "set"), "recorded");
  EXPECT_EQ(content(dos, "gone"), "error 2");
  ASSERT_EQ(save(dos, "set", "saved"), dos_error::None);
  // The same DosFiles is asked again: once the game has saved the name, neither the recording nor
  // the data folder answers for it.
  EXPECT_EQ(content(dos, "set"), "saved");
  EXPECT_EQ(readFile(writable() / "set"), "saved");
  EXPECT_EQ(readFile(data() / "set"), "data");
}

TEST_F(DosFilesTest, HeldWritesReachNoFolder) {
  writeFile(data() / "set", "data");
  FolderMap folders = map();
  folders.writesHeld = true;
  folders.recordedFiles["set"] = std::string("recorded");
  DosFiles dos(folders);
  ASSERT_EQ(save(dos, "set", "saved"), dos_error::None);
  ASSERT_EQ(save(dos, "new", "made"), dos_error::None);
  // What was saved is read back through the same DosFiles, from memory, as the checks below find
  // both folders untouched.
  EXPECT_EQ(content(dos, "set"), "saved");
  EXPECT_EQ(content(dos, "new"), "made");
  EXPECT_EQ(names(data()), std::vector<std::string>{"set"});
  EXPECT_EQ(readFile(data() / "set"), "data");
  EXPECT_TRUE(fs::is_empty(writable()));
}

TEST_F(DosFilesTest, ACreatedFileGoesToTheWritableFolderWholeAndNothingIsLeftBeside) {
  writeFile(data() / "set", "data");
  DosFiles dos(map());
  ASSERT_EQ(save(dos, "set", "2\r\n"), dos_error::None);
  // The carriage return and line feed come back as they were given, so no line ending is
  // translated on the way to the disk.
  EXPECT_EQ(readFile(writable() / "set"), "2\r\n");
  EXPECT_EQ(names(writable()), std::vector<std::string>{"set"});
  EXPECT_EQ(names(data()), std::vector<std::string>{"set"});
  EXPECT_EQ(content(dos, "set"), "2\r\n");
  // With no writable folder named, the data folder is the game's one folder (a copy of it).
  FolderMap portable;
  // The writable folder stays an empty path here, so a save replaces the file in the data folder
  // itself.
  portable.dataFolder = data();
  DosFiles copy(portable);
  ASSERT_EQ(save(copy, "set", "3\r\n"), dos_error::None);
  EXPECT_EQ(readFile(data() / "set"), "3\r\n");
}

TEST_F(DosFilesTest, WhatStandsUnderTheNameDecidesWhetherACreateIsTaken) {
  struct Case {
    const char* what;
    std::function<bool(const fs::path& name)> make;  // false: this machine cannot make it
    uint16_t error;
    std::string after;  // what the name is after a save of "new"
  };
  // Looks at the name itself and does not follow a link. The row "a link" expects "new", so the
  // link must have been replaced by a regular file; had the save written through it, this would
  // say "<link>".
  auto whatIs = [](const fs::path& path) -> std::string {
    std::error_code error;
    switch (fs::symlink_status(path, error).type()) {
      case fs::file_type::not_found:
        return "<none>";
      case fs::file_type::directory:
        return "<folder>";
      case fs::file_type::fifo:
        return "<pipe>";
      case fs::file_type::symlink:
        return "<link>";
      default:
        return readFile(path);
    }
  };
  const Case cases[] = {
      {"nothing", [](auto&) { return true; }, dos_error::None, "new"},
      {"a file", [](auto& p) { return writeFile(p, "old"), true; }, dos_error::None, "new"},
      {"a link", [](auto& p) { return fs::create_symlink(p.parent_path() / "target", p), true; },
       dos_error::None, "new"},
      {"a folder", [](auto& p) { return fs::create_directory(p); }, dos_error::AccessDenied,
       "<folder>"},
      {"a pipe", [](auto& p) { return mkfifo(p.c_str(), 0600) == 0; }, dos_error::AccessDenied,
       "<pipe>"},
      // The superuser writes a read-only file all the same: only a player is refused.
      {"a read-only file",
       [](auto& p) {
         // Putting a new file over an old one by renaming needs rights on the folder, not on the
         // old file. The refusal therefore has to come from a look at the file's own permissions.
         writeFile(p, "old");
         fs::permissions(p, fs::perms::owner_read);
         return geteuid() != 0;
       },
       dos_error::AccessDenied, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away whatever kind of thing the last row left under the name. A link is removed as a
    // link, and the target is then written afresh.
    fs::remove_all(writable());
    fs::create_directories(writable());
    writeFile(writable() / "target", "target");
    // Skips the row where its condition cannot be had, as with the read-only file when the tests
    // run as the superuser.
    if (!c.make(writable() / "set")) continue;
    std::vector<std::string> before = names(writable());
    DosFiles dos(map());
    EXPECT_EQ(save(dos, "set", "new"), c.error);
    EXPECT_EQ(whatIs(writable() / "set"), c.after);
    EXPECT_EQ(readFile(writable() / "target"), "target") << "what a link points at is not written";
    // The name "set" is taken out of both lists, since a save may rightly add it: in the row
    // "nothing" it is absent before and present after. What remains must match exactly, so a file
    // left aside shows up.
    before.erase(std::remove(before.begin(), before.end(), "set"), before.end());
    std::vector<std::string> after = names(writable());
    after.erase(std::remove(after.begin(), after.end(), "set"), after.end());
    EXPECT_EQ(after, before) << "nothing left beside";
  }
  // The folder named here does not exist, and the save must report that instead of making it.
  fs::remove_all(temp_ / "gone");
  FolderMap missing = map();
  missing.writableFolder = temp_ / "gone";
  DosFiles dos(missing);
  EXPECT_EQ(save(dos, "set", "new"), dos_error::PathNotFound);
}

TEST_F(DosFilesTest, AFileCreatedAndNeverClosedLeavesTheOldOne) {
  writeFile(writable() / "set", "old");
  {
    // The inner block ends the life of this DosFiles with its handle still open. Its destruction
    // must drop the file written aside and must not put it in place, unlike closeAll.
    DosFiles dos(map());
    uint16_t handle = 0, written = 0;
    ASSERT_EQ(dos.create("set", handle), dos_error::None);
    dos.write(handle, reinterpret_cast<const uint8_t*>("new"), 3, written);
  }
  EXPECT_EQ(readFile(writable() / "set"), "old");
  EXPECT_EQ(names(writable()), std::vector<std::string>{"set"});
}

// The program's end closes what it left open; a file it created is put in place, as DOS's
// terminate wrote out and closed a program's files.
TEST_F(DosFilesTest, TheProgramsEndClosesEveryHandleItLeftOpen) {
  writeFile(data() / "f", "data");
  DosFiles dos(map());
  uint16_t handle = 0, written = 0;
  // Fourteen opens and the create below fill all fifteen handles. The same variable is reused on
  // purpose, so the test itself can no longer close the first fourteen.
  for (int i = 0; i < 14; ++i)
    ASSERT_EQ(dos.open("f", handle), dos_error::None);
  ASSERT_EQ(dos.create("set", handle), dos_error::None);
  dos.write(handle, reinterpret_cast<const uint8_t*>("2"), 1, written);
  dos.closeAll();
  EXPECT_EQ(readFile(writable() / "set"), "2");
  EXPECT_EQ(dos.close(handle), dos_error::InvalidHandle);
  // Fifteen opens in a row succeed only if closeAll freed every handle; one left behind would make
  // the last of these fail.
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(dos.open("f", handle), dos_error::None) << i;
}

// Two runs saving at once write aside under names of their own; the last to close wins.
TEST_F(DosFilesTest, ConcurrentSavesWriteAsideUnderNamesOfTheirOwn) {
  // Two separate objects on the same folders stand for two runs: neither knows of the other's
  // handles, so only the names on disk can keep them apart.
  DosFiles first(map()), second(map());
  uint16_t one = 0, two = 0, written = 0;
  ASSERT_EQ(first.create("set", one), dos_error::None);
  ASSERT_EQ(second.create("set", two), dos_error::None);
  // Both files are still open, so the two entries are the ones written aside and "set" itself is
  // not there yet. A shared name would give one entry, and the two saves would mix their bytes.
  EXPECT_EQ(names(writable()).size(), 2u) << "two names aside";
  first.write(one, reinterpret_cast<const uint8_t*>("1"), 1, written);
  second.write(two, reinterpret_cast<const uint8_t*>("2"), 1, written);
  EXPECT_EQ(first.close(one), dos_error::None);
  EXPECT_EQ(second.close(two), dos_error::None);
  EXPECT_EQ(readFile(writable() / "set"), "2");
  EXPECT_EQ(names(writable()), std::vector<std::string>{"set"});
}

// What a save killed between its create and its close left is removed by a later run, once it
// is older than any save takes; anything else by a similar name stays.
TEST_F(DosFilesTest, ALaterRunRemovesWhatASaveCutShortLeftAside) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const char* name : {"set.new-0123456789abcdef", "zarn.inst.new-fedcba9876543210"}) {
    // The time is set after the writing, because writing a file makes its time the present again.
    writeFile(writable() / name, "left");
    fs::last_write_time(writable() / name, old);
  }
  // Its name fits the pattern like the two above, but its time is now. Age alone saves it, so a
  // sweep cannot take the file of another run that is still saving.
  writeFile(writable() / "set.new-00000000000000aa", "a save going on now");
  // Not a name a save writes aside: no name before the mark, too few digits, capitals.
  for (const char* name :
       {"notes.new", ".new-0123456789abcdef", "set.new-0123", "set.new-0123456789ABCDEF"}) {
    writeFile(writable() / name, "the player's");
    fs::last_write_time(writable() / name, old);
  }
  // This name fits the pattern too, but it is a link, and one that points at nothing. The sweep
  // must leave it and must not fail on it.
  fs::create_symlink("elsewhere", writable() / "link.new-0123456789abcdef");
  DosFiles dos(map());
  dos.sweepLeftovers();
  EXPECT_EQ(names(writable()),
            (std::vector<std::string>{".new-0123456789abcdef", "link.new-0123456789abcdef",
                                      "notes.new", "set.new-00000000000000aa", "set.new-0123",
                                      "set.new-0123456789ABCDEF"}));
  FolderMap held = map();
  held.writesHeld = true;
  // The file that was too young before is now old enough to be swept, so nothing but the held
  // writes can keep it.
  fs::last_write_time(writable() / "set.new-00000000000000aa", old);
  DosFiles replay(held);
  replay.sweepLeftovers();
  EXPECT_TRUE(fs::exists(writable() / "set.new-00000000000000aa")) << "a replay writes nothing";
}

TEST_F(DosFilesTest, ThePcSweepsAtPowerOnWhicheverFolderTheHostNamed) {
  // A copy of the game names its data folder alone, a host that keeps settings apart may name
  // the writable one alone: either way the leftovers of the folder written to go.
  struct Case {
    const char* what;
    bool data, writable;
    fs::path sweptFolder;
  };
  for (Case c : {Case{"the data folder alone", true, false, data()},
                 Case{"the writable folder alone", false, true, writable()},
                 Case{"both", true, true, writable()}}) {
    // The name and the age both qualify for removal, so the file can only survive if the machine
    // swept another folder or none.
    const fs::path leftover = c.sweptFolder / "set.new-0123456789abcdef";
    writeFile(leftover, "left");
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    MachineConfig config;
    if (c.data) config.folders.dataFolder = data();
    if (c.writable) config.folders.writableFolder = writable();
    // Making the PC is the whole step under test: no program runs and no file call is made before
    // the leftover is looked for.
    HeadlessPc pc(config);
    EXPECT_FALSE(fs::exists(leftover)) << c.what;
    // Does nothing when the sweep worked, as removing a missing file is no error. If the sweep
    // failed, this keeps the leftover from spoiling the row "both", which uses the same folder as
    // the one before.
    fs::remove(leftover);
  }
}

TEST_F(DosFilesTest, HandlesAreFifteenAndEachCallChecksItsOwn) {
  writeFile(data() / "f", "0123456789");
  DosFiles dos(map());
  std::vector<uint16_t> handles;
  uint16_t handle = 0;
  // Opens the same file until the first refusal, so the number of handles is counted and not
  // assumed. One file may be open many times at once.
  while (dos.open("f", handle) == dos_error::None)
    handles.push_back(handle);
  ASSERT_EQ(handles.size(), 15u);
  EXPECT_EQ(handles.front(), DosFiles::FirstFileHandle);
  EXPECT_EQ(dos.open("f", handle), dos_error::TooManyOpenFiles);
  // With the table full, a create is refused for want of a handle, just as an open is.
  EXPECT_EQ(dos.create("g", handle), dos_error::TooManyOpenFiles);
  EXPECT_EQ(dos.close(handles.back()), dos_error::None);
  EXPECT_EQ(dos.close(handles.back()), dos_error::InvalidHandle) << "closed already";
  EXPECT_EQ(dos.open("f", handle), dos_error::None);
  EXPECT_EQ(handle, handles.back()) << "the lowest free handle";

  uint8_t byte = 0;
  uint16_t count = 0;
  uint64_t position = 0;
  // DOS keeps handles 0 to 4 for the standard devices, so 4 and 20 lie just outside the fifteen
  // that files take, 5 to 19. All fifteen are open here, so these numbers fail for being out of
  // range and not for being closed.
  for (uint16_t bad : {uint16_t{0}, uint16_t{1}, uint16_t{4}, uint16_t{20}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(dos.read(bad, &byte, 1, count), dos_error::InvalidHandle) << bad;
    EXPECT_EQ(dos.write(bad, &byte, 1, count), dos_error::InvalidHandle) << bad;
    EXPECT_EQ(dos.seek(bad, 0, DosFiles::From::Start, position), dos_error::InvalidHandle) << bad;
    EXPECT_EQ(dos.close(bad), dos_error::InvalidHandle) << bad;
  }
  EXPECT_EQ(dos.write(handle, &byte, 1, count), dos_error::AccessDenied) << "opened to read";
  // This also closes the handle opened again above, as it has the same number as the last in the
  // list. The create that follows needs a free one.
  for (uint16_t h : handles)
    dos.close(h);
  uint16_t created = 0;
  ASSERT_EQ(dos.create("g", created), dos_error::None);
  EXPECT_EQ(dos.read(created, &byte, 1, count), dos_error::AccessDenied) << "made to write";
  dos.close(created);
}

TEST_F(DosFilesTest, ThePointerMovesFromTheStartTheCurrentPlaceOrTheEnd) {
  writeFile(data() / "f", "0123456789");
  // A recorded file is read from memory and the other from disk; both must move the pointer by the
  // same rules, so one table serves for both.
  for (bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "a recorded file" : "a file on disk");
    FolderMap folders = map();
    if (recorded) folders.recordedFiles["f"] = std::string("0123456789");
    DosFiles dos(folders);
    uint16_t handle = 0, got = 0;
    ASSERT_EQ(dos.open("f", handle), dos_error::None);
    uint64_t position = 99;
    uint8_t bytes[4] = {};
    struct Move {
      int64_t offset;
      DosFiles::From from;
      uint16_t error;
      uint64_t position;
      std::string reads;  // two bytes from there
    };
    // The rows run in order on one handle, and each read moves the pointer on. From 3 two bytes
    // are read, which leaves 5, so 1 from the current place is 6. Later a read from 0 leaves 2,
    // and -2 goes back to 0. The read at 9 gets one byte and leaves 10, where the two refused
    // moves must keep it.
    const Move moves[] = {
        {0, DosFiles::From::End, dos_error::None, 10, ""},
        {3, DosFiles::From::Start, dos_error::None, 3, "34"},
        {1, DosFiles::From::Current, dos_error::None, 6, "67"},
        {-3, DosFiles::From::End, dos_error::None, 7, "78"},
        {-10, DosFiles::From::End, dos_error::None, 0, "01"},
        {-2, DosFiles::From::Current, dos_error::None, 0, "01"},
        {9, DosFiles::From::Start, dos_error::None, 9, "9"},
        {-11, DosFiles::From::End, dos_error::InvalidFunction, 10, ""},
        {-1, DosFiles::From::Start, dos_error::InvalidFunction, 10, ""},
        {100, DosFiles::From::Start, dos_error::None, 100, ""},
    };
    for (const Move& m : moves) {
      SCOPED_TRACE(testing::Message() << m.offset << " from " << static_cast<int>(m.from));
      uint16_t error = dos.seek(handle, m.offset, m.from, position);
      EXPECT_EQ(error, m.error);
      // After a refused move only the read below tells where the pointer is: at 10 it gives
      // nothing, while a pointer put back to 0 would give "01".
      if (error == dos_error::None) {
        EXPECT_EQ(position, m.position);
      }
      // Reading at or past the end is no error: the call succeeds and the count says how much
      // came, down to zero.
      ASSERT_EQ(dos.read(handle, bytes, 2, got), dos_error::None);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), got), m.reads);
    }
    dos.close(handle);
  }
}
TEST_F(DosFilesTest, ACloseThatCannotPutTheFileInPlaceIsAWriteFault) {
  // The bytes never reached the disk, or the whole file could not take the old one's place (a
  // folder came under the name meanwhile): 1Dh, and what was there stays, with nothing beside.
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> before, after;  // around the write
  };
  // An optional lets one row begin and end the full disk at chosen moments. It is declared before
  // the table because the functions there hold a reference to it.
  std::optional<FullDisk> full;
  const Case cases[] = {
      {"a write the disk had no room for", [&](const fs::path&) { full.emplace(); },
       [&](const fs::path&) { full.reset(); }},
      {"a folder in the file's place",
       [](const fs::path& set) {
         // This happens after the create, so the create's own look at the name found a plain file
         // and let it through. The folder is first met at the close.
         fs::remove(set);
         fs::create_directory(set);
         writeFile(set / "inside", "x");
       },
       [](const fs::path&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path set = writable() / "set";
    // The row before may have left either a file or a folder with something in it, and this
    // removes both.
    fs::remove_all(set);
    writeFile(set, "old");
    DosFiles dos(map());
    uint16_t handle = 0, written = 0;
    ASSERT_EQ(dos.create("set", handle), dos_error::None);
    c.before(set);
    const uint8_t bytes[] = {'2', '\r', '\n'};
    // The write reports no error in either row, even with the disk full. The close is where the
    // loss must come out.
    EXPECT_EQ(dos.write(handle, bytes, sizeof bytes, written), dos_error::None);
    // The disk has room again before the close, so the close cannot rely on meeting the failure
    // itself: it has to know of the earlier write.
    c.after(set);
    EXPECT_EQ(dos.close(handle), dos_error::WriteFault);
    EXPECT_EQ(dos.close(handle), dos_error::InvalidHandle) << "the handle is free all the same";
    EXPECT_EQ(names(writable()), std::vector<std::string>{"set"});
    // Only the full disk leaves a file here. In the other row the name is still the folder, which
    // cannot be read as text.
    if (fs::is_regular_file(set)) {
      EXPECT_EQ(readFile(set), "old");
    }
  }
}

TEST_F(DosFilesTest, AWriteTheDiskHadNoRoomForComesBackShort) {
  DosFiles dos(map());
  // Starts at 99 so that a zero found later must have been set by the call, even though the write
  // failed.
  uint16_t handle = 0, written = 99;
  ASSERT_EQ(dos.create("set", handle), dos_error::None);
  const uint8_t bytes[] = {'2', '\r', '\n'};
  {
    FullDisk full;
    EXPECT_EQ(dos.write(handle, bytes, sizeof bytes, written), dos_error::None);
    EXPECT_EQ(written, 0);
  }
  // The pointer stayed: a later write that fits goes where the failed one would have.
  uint64_t position = 99;
  // A move by zero from the current place changes nothing and is the way to ask where the pointer
  // is.
  EXPECT_EQ(dos.seek(handle, 0, DosFiles::From::Current, position), dos_error::None);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(dos.write(handle, bytes, sizeof bytes, written), dos_error::None);
  EXPECT_EQ(written, sizeof bytes);
  // The second write put all three bytes where they belong, yet the fault stays with the file
  // until its close. One lost write is enough to keep the file from taking its place.
  EXPECT_EQ(dos.close(handle), dos_error::WriteFault) << "one write of the file was lost";
}

TEST_F(DosFilesTest, APointerPastWhatALongHoldsIsRefused) {
  FolderMap folders = map();
  folders.recordedFiles["f"] = std::string("0123456789");
  DosFiles dos(folders);
  uint16_t handle = 0;
  ASSERT_EQ(dos.open("f", handle), dos_error::None);
  uint64_t position = 0;
  // The largest offset is itself allowed, though the file has ten bytes, since a pointer may stand
  // past the end.
  EXPECT_EQ(dos.seek(handle, LONG_MAX, DosFiles::From::Start, position), dos_error::None);
  EXPECT_EQ(position, static_cast<uint64_t>(LONG_MAX));
  // One more would pass what a long holds, and so would the ten bytes of the file plus LONG_MAX in
  // the next move. Signed overflow is undefined in C++, so the check has to come before the sum is
  // made.
  EXPECT_EQ(dos.seek(handle, 1, DosFiles::From::Current, position), dos_error::InvalidFunction);
  EXPECT_EQ(dos.seek(handle, LONG_MAX, DosFiles::From::End, position), dos_error::InvalidFunction);
  EXPECT_EQ(dos.seek(handle, 0, DosFiles::From::Current, position), dos_error::None);
  EXPECT_EQ(position, static_cast<uint64_t>(LONG_MAX)) << "the refused moves kept the pointer";
  dos.close(handle);
}

TEST_F(DosFilesTest, AClosedFileGivesItsDescriptorBack) {
  // With room for a few dozen descriptors, a hundred opens and closes go through.
  writeFile(data() / "f", "x");
  DosFiles dos(map());
  // The limit belongs to the whole process, which other tests share, so the old one is kept to be
  // put back. Only the soft limit is lowered, as that can be raised again without special rights.
  rlimit previous{};
  getrlimit(RLIMIT_NOFILE, &previous);
  rlimit few = previous;
  few.rlim_cur = 48;
  setrlimit(RLIMIT_NOFILE, &few);
  int opened = 0;
  for (int i = 0; i < 100; ++i) {
    uint16_t handle = 0;
    // Leaves the loop instead of asserting: a failed ASSERT returns from the test at once, and the
    // low limit would then stay in force for the tests after it.
    if (dos.open("f", handle) != dos_error::None) break;
    ++opened;
    // Without this close the sixteenth open would be refused for want of a handle. With it, only
    // descriptors that were not given back can stop the loop, well before a hundred.
    dos.close(handle);
  }
  setrlimit(RLIMIT_NOFILE, &previous);
  EXPECT_EQ(opened, 100);
}

TEST_F(DosFilesTest, TheEndOfAnEmptyFileIsItsStart) {
  writeFile(data() / "empty", "");
  for (bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "a recorded file" : "a file on disk");
    FolderMap folders = map();
    // An empty string records a file that exists with no bytes, so the open must succeed, where an
    // empty optional would make it fail as missing.
    if (recorded) folders.recordedFiles["empty"] = std::string();
    DosFiles dos(folders);
    uint16_t handle = 0, got = 99;
    ASSERT_EQ(dos.open("empty", handle), dos_error::None);
    uint64_t position = 99;
    EXPECT_EQ(dos.seek(handle, 0, DosFiles::From::End, position), dos_error::None);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(dos.seek(handle, -1, DosFiles::From::End, position), dos_error::InvalidFunction);
    EXPECT_EQ(dos.seek(handle, 0, DosFiles::From::Current, position), dos_error::None);
    EXPECT_EQ(position, 0u) << "the refused move kept the pointer";
    // Five past the end of nothing is a valid place: the move is taken as it stands and not cut
    // back to the end, and the read there finds no bytes.
    EXPECT_EQ(dos.seek(handle, 5, DosFiles::From::End, position), dos_error::None);
    EXPECT_EQ(position, 5u);
    uint8_t byte = 0;
    EXPECT_EQ(dos.read(handle, &byte, 1, got), dos_error::None);
    EXPECT_EQ(got, 0) << "nothing past the end";
    dos.close(handle);
  }
}

TEST_F(DosFilesTest, AHeldFileGrowsTo16MiBAndNoFurther) {
  // Writes held in memory stop where a disk of the day was full: a write that would pass
  // 16 MiB comes back with nothing written, and the file keeps what it had.
  FolderMap folders = map();
  folders.writesHeld = true;
  DosFiles dos(folders);
  constexpr uint64_t Most = uint64_t{1} << 24;
  uint16_t handle = 0, written = 99;
  ASSERT_EQ(dos.create("big", handle), dos_error::None);
  uint64_t position = 0;
  // The file is still empty, so this puts the pointer far past its end, at 16,777,214, and the
  // limit is reached without writing 16 MiB in pieces.
  ASSERT_EQ(dos.seek(handle, static_cast<int64_t>(Most - 2), DosFiles::From::Start, position),
            dos_error::None);
  const uint8_t bytes[] = {'a', 'b', 'c'};
  // From 16,777,214 three bytes would end at 16,777,217. The write is refused whole and not cut to
  // the two that fit, and the pointer stays for the next write.
  EXPECT_EQ(dos.write(handle, bytes, 3, written), dos_error::None);
  EXPECT_EQ(written, 0) << "three bytes would pass the limit by one";
  EXPECT_EQ(dos.write(handle, bytes, 2, written), dos_error::None);
  EXPECT_EQ(written, 2) << "two bytes end on it";
  EXPECT_EQ(dos.write(handle, bytes, 1, written), dos_error::None);
  EXPECT_EQ(written, 0) << "not a byte more";
  EXPECT_EQ(dos.seek(handle, 0, DosFiles::From::End, position), dos_error::None);
  // The end is measured from the file's start, so the gap that was skipped counts towards its size
  // and towards the limit.
  EXPECT_EQ(position, Most);
  EXPECT_EQ(dos.close(handle), dos_error::None);
  // The held file outlives its handle: the close keeps it in memory under its name, and an open
  // finds it there.
  ASSERT_EQ(dos.open("big", handle), dos_error::None);
  ASSERT_EQ(dos.seek(handle, -2, DosFiles::From::End, position), dos_error::None);
  uint8_t back[4] = {};
  uint16_t got = 0;
  // Asks for four bytes with two left. Getting "ab" shows that the accepted write landed at the
  // limit and that the refused ones left no trace.
  EXPECT_EQ(dos.read(handle, back, 4, got), dos_error::None);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back), got), "ab");
  dos.close(handle);
}
}  // namespace

#include "machine/dos_files.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// A file written aside carries this mark and sixteen hexadecimal digits after its name.
constexpr std::string_view AsideMark = ".new-";
constexpr size_t AsideDigits = 16;
// A save takes a moment; a file written aside that is older than this was left by a save that
// was cut short, and no running save can still own it.
constexpr auto LeftoverAge = std::chrono::minutes(1);
// A file held in memory grows no further than this, as a disk of the day filled up: a write
// past it comes back short.
constexpr uint64_t HeldFileMostBytes = uint64_t{1} << 24;

// One name, as DOS looks it up in the current directory: no drive, no folder, not "." or "..".
bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || c == ':' || c == '\0'; });
}

// Unique to this process and this save: concurrent runs never write the same name aside.
std::string asideName(std::string_view name) {
  static std::random_device device;
  const uint64_t tag = uint64_t{device()} << 32 ^ device();
  std::string text(name);
  text += AsideMark;
  constexpr char Digits[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4)
    text += Digits[(tag >> shift) & 0xF];
  return text;
}

bool isAsideName(const std::string& name) {
  const size_t mark = name.rfind(AsideMark);
  if (mark == std::string::npos || mark == 0) return false;
  const std::string_view digits = std::string_view(name).substr(mark + AsideMark.size());
  return digits.size() == AsideDigits && std::all_of(digits.begin(), digits.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool fitsLong(uint64_t position) {
  return position <= static_cast<uint64_t>(LONG_MAX);
}
}  // namespace

DosFiles::DosFiles(FolderMap folders)
    : folders_(std::move(folders)), memory_(folders_.recordedFiles), files_(HandleCount) {}

DosFiles::~DosFiles() {
  for (OpenFile& file : files_) {
    if (!file.inUse || !file.disk) continue;
    std::fclose(file.disk);
    // A file created and never closed was never whole: the old one stays.
    if (file.created) {
      std::error_code error;
      fs::remove(file.aside, error);
    }
  }
}

fs::path DosFiles::dataFolder() const {
  return folders_.dataFolder;
}

fs::path DosFiles::writableFolder() const {
  return folders_.writableFolder.empty() ? folders_.dataFolder : folders_.writableFolder;
}

DosFiles::OpenFile* DosFiles::fileFor(uint16_t handle) {
  if (handle < FirstFileHandle || handle >= files_.size() || !files_[handle].inUse) return nullptr;
  return &files_[handle];
}

uint16_t DosFiles::freeHandle(uint16_t& handle) {
  for (uint16_t h = FirstFileHandle; h < files_.size(); ++h) {
    if (!files_[h].inUse) {
      files_[h] = OpenFile{};
      handle = h;
      return dos_error::None;
    }
  }
  return dos_error::TooManyOpenFiles;
}

uint16_t DosFiles::open(std::string_view name, uint16_t& handle) {
  if (!isPlainName(name)) return dos_error::PathNotFound;
  const std::string key(name);
  if (auto found = memory_.find(key); found != memory_.end()) {
    if (!found->second) return dos_error::FileNotFound;
    if (uint16_t error = freeHandle(handle)) return error;
    OpenFile& file = files_[handle];
    file.inUse = true;
    file.name = key;
    file.inMemory = true;
    file.held = *found->second;
    return dos_error::None;
  }
  // What the game wrote is read back from where it wrote it; anything else from its data.
  std::error_code error;
  fs::path path = writableFolder() / key;
  if (!fs::exists(fs::symlink_status(path, error))) path = dataFolder() / key;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return dos_error::FileNotFound;
  // Only a file: a folder reads as nothing, a pipe or a device would hold the open for ever.
  if (status.type() != fs::file_type::regular) return dos_error::AccessDenied;
  if (uint16_t full = freeHandle(handle)) return full;
  std::FILE* disk = std::fopen(path.c_str(), "rb");
  if (!disk) return dos_error::AccessDenied;
  OpenFile& file = files_[handle];
  file.inUse = true;
  file.name = key;
  file.disk = disk;
  return dos_error::None;
}

uint16_t DosFiles::create(std::string_view name, uint16_t& handle) {
  if (!isPlainName(name)) return dos_error::PathNotFound;
  const std::string key(name);
  if (folders_.writesHeld) {
    if (uint16_t error = freeHandle(handle)) return error;
    OpenFile& file = files_[handle];
    file.inUse = true;
    file.created = true;
    file.inMemory = true;
    file.name = key;
    return dos_error::None;
  }
  const fs::path folder = writableFolder();
  std::error_code error;
  if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, error))
    return dos_error::PathNotFound;
  // Only a file, a link or nothing may stand under the name. A pipe would hold the write until
  // something read it, a device would swallow it, a folder cannot be one. A link is replaced by
  // the new file, like any old one: what it points at is never written.
  const fs::path target = folder / key;
  const fs::file_type type = fs::symlink_status(target, error).type();
  if (type != fs::file_type::not_found && type != fs::file_type::regular &&
      type != fs::file_type::symlink)
    return dos_error::AccessDenied;
  // A file marked read-only keeps what it holds, as DOS refused to create over one.
  if (type == fs::file_type::regular) {
    std::FILE* old = std::fopen(target.c_str(), "r+b");
    if (!old) return dos_error::AccessDenied;
    std::fclose(old);
  }
  if (uint16_t full = freeHandle(handle)) return full;
  // "x": made afresh or not at all, never through a link that came in its place.
  const fs::path aside = folder / asideName(key);
  std::FILE* disk = std::fopen(aside.c_str(), "wbx");
  if (!disk) return dos_error::AccessDenied;
  OpenFile& file = files_[handle];
  file.inUse = true;
  file.created = true;
  file.name = key;
  file.disk = disk;
  file.aside = aside;
  return dos_error::None;
}

uint16_t DosFiles::read(uint16_t handle, uint8_t* buffer, uint16_t bytes, uint16_t& done) {
  done = 0;
  OpenFile* file = fileFor(handle);
  if (!file) return dos_error::InvalidHandle;
  if (file->created) return dos_error::AccessDenied;  // made for writing only
  if (file->inMemory) {
    if (file->position < file->held.size()) {
      const uint64_t left = file->held.size() - file->position;
      done = static_cast<uint16_t>(std::min<uint64_t>(left, bytes));
      std::memcpy(buffer, file->held.data() + file->position, done);
    }
  } else {
    done = static_cast<uint16_t>(std::fread(buffer, 1, bytes, file->disk));
    // The end of the file, or a read that failed, is a short count, never a lasting state.
    std::clearerr(file->disk);
  }
  file->position += done;
  return dos_error::None;
}

uint16_t DosFiles::write(uint16_t handle, const uint8_t* buffer, uint16_t bytes, uint16_t& done) {
  done = 0;
  OpenFile* file = fileFor(handle);
  if (!file) return dos_error::InvalidHandle;
  if (!file->created) return dos_error::AccessDenied;  // opened for reading only
  if (file->inMemory) {
    if (file->position + bytes > HeldFileMostBytes) return dos_error::None;
    const auto end = static_cast<size_t>(file->position + bytes);
    if (file->held.size() < end) file->held.resize(end, '\0');
    std::memcpy(file->held.data() + file->position, buffer, bytes);
    done = bytes;
  } else {
    // Out to the disk at once, so that a full disk shows in the count, as DOS told it.
    const size_t written = std::fwrite(buffer, 1, bytes, file->disk);
    if (std::fflush(file->disk) != 0 || written < bytes) {
      file->failed = true;
      std::clearerr(file->disk);
    } else {
      done = bytes;
    }
  }
  file->position += done;
  return dos_error::None;
}

uint16_t DosFiles::seek(uint16_t handle, int64_t offset, From from, uint64_t& position) {
  OpenFile* file = fileFor(handle);
  if (!file) return dos_error::InvalidHandle;
  uint64_t base = file->position;
  if (from == From::Start) base = 0;
  if (from == From::End) {
    if (file->inMemory) {
      base = file->held.size();
    } else {
      // The size, and the pointer back where it was, whatever comes of the move.
      const bool ended = std::fseek(file->disk, 0, SEEK_END) == 0;
      const long size = ended ? std::ftell(file->disk) : -1;
      std::fseek(file->disk, static_cast<long>(file->position), SEEK_SET);
      if (size < 0) return dos_error::InvalidFunction;
      base = static_cast<uint64_t>(size);
    }
  }
  // DOS left a pointer before the start to the caller; ours refuses it and keeps the old one,
  // as it does a pointer past what the C library's long holds. The base is within a long, so
  // a move forward by at most the largest int64_t never wraps round.
  if (offset < 0 && base < static_cast<uint64_t>(-(offset + 1)) + 1)
    return dos_error::InvalidFunction;
  const uint64_t target = base + static_cast<uint64_t>(offset);
  if (!fitsLong(target)) return dos_error::InvalidFunction;
  if (!file->inMemory && std::fseek(file->disk, static_cast<long>(target), SEEK_SET) != 0)
    return dos_error::InvalidFunction;
  file->position = target;
  position = target;
  return dos_error::None;
}

uint16_t DosFiles::close(uint16_t handle) {
  OpenFile* file = fileFor(handle);
  if (!file) return dos_error::InvalidHandle;
  uint16_t result = dos_error::None;
  if (file->created) {
    result = commit(*file);
  } else if (file->disk) {
    std::fclose(file->disk);
  }
  *file = OpenFile{};
  return result;
}

void DosFiles::closeAll() {
  for (uint16_t handle = FirstFileHandle; handle < files_.size(); ++handle)
    if (files_[handle].inUse) close(handle);
}

uint16_t DosFiles::commit(OpenFile& file) {
  if (file.inMemory) {
    memory_[file.name] = std::move(file.held);
    return dos_error::None;
  }
  const bool whole = std::fclose(file.disk) == 0 && !file.failed;
  file.disk = nullptr;
  std::error_code error;
  if (whole) fs::rename(file.aside, writableFolder() / file.name, error);
  if (!whole || error) {
    fs::remove(file.aside, error);
    return dos_error::WriteFault;
  }
  // The file is on disk now: what a recording said of the name no longer stands in front.
  memory_.erase(file.name);
  return dos_error::None;
}

void DosFiles::sweepLeftovers() {
  if (folders_.writesHeld) return;
  const fs::path folder = writableFolder().empty() ? fs::path(".") : writableFolder();
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // Only a file: a link by such a name is the player's, not a save's.
    if (!isAsideName(name) || entry->symlink_status(error).type() != fs::file_type::regular)
      continue;
    const auto written = entry->last_write_time(error);
    if (!error && now - written > LeftoverAge) fs::remove(entry->path(), error);
    error.clear();
  }
}

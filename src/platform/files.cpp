#include "platform/files.h"

#include "machine/machine.h"
#include "platform/binding.h"

// The program's numbers are DOS's, and so are the machine's.
static_assert(static_cast<uint16_t>(DosError::FileNotFound) == dos_error::FileNotFound);
static_assert(static_cast<uint16_t>(DosError::PathNotFound) == dos_error::PathNotFound);
static_assert(static_cast<uint16_t>(DosError::TooManyOpenFiles) == dos_error::TooManyOpenFiles);
static_assert(static_cast<uint16_t>(DosError::AccessDenied) == dos_error::AccessDenied);
static_assert(static_cast<uint16_t>(DosError::InvalidHandle) == dos_error::InvalidHandle);
static_assert(static_cast<uint16_t>(DosError::InvalidFunction) == dos_error::InvalidFunction);
static_assert(static_cast<uint16_t>(DosError::WriteFault) == dos_error::WriteFault);

// The file calls cost no machine time, as the disk's speed is no part of the game: a recording
// replays to the same moments whatever disk its files came from.
namespace {
DosError fromDos(uint16_t code) {
  return static_cast<DosError>(code);
}
}  // namespace

DosError dosOpen(const char* name, uint16_t& handle) {
  return fromDos(boundMachine().files.open(name, handle));
}

DosError dosCreate(const char* name, uint16_t& handle) {
  return fromDos(boundMachine().files.create(name, handle));
}

DosError dosRead(uint16_t handle, uint8_t* buffer, uint16_t bytes, uint16_t& bytesRead) {
  return fromDos(boundMachine().files.read(handle, buffer, bytes, bytesRead));
}

DosError dosWrite(uint16_t handle, const uint8_t* buffer, uint16_t bytes, uint16_t& bytesWritten) {
  return fromDos(boundMachine().files.write(handle, buffer, bytes, bytesWritten));
}

DosError dosSeek(uint16_t handle, int64_t offset, SeekFrom from, uint64_t& position) {
  return fromDos(
      boundMachine().files.seek(handle, offset, static_cast<DosFiles::From>(from), position));
}

DosError dosClose(uint16_t handle) {
  return fromDos(boundMachine().files.close(handle));
}

#pragma once
// DOS's file calls (INT 21h), by plain name in the game's directory: open for reading (3Dh),
// create (3Ch), read (3Fh), write (40h), move the file pointer (42h), close (3Eh). Each gives
// back DosError::None or the error DOS would have put in AX with the carry set.
#include <cstdint>

enum class DosError : uint16_t {
  None = 0x00,
  InvalidFunction = 0x01,  // a move of the pointer before the file's start
  FileNotFound = 0x02,
  PathNotFound = 0x03,  // a name with a drive or a folder in it
  TooManyOpenFiles = 0x04,
  AccessDenied = 0x05,  // no file by the name (a folder, a device), or read-only
  InvalidHandle = 0x06,
  WriteFault = 0x1D,  // a created file that did not reach the disk whole
};

enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

DosError dosOpen(const char* name, uint16_t& handle);
// A new file by the name, for writing; it takes the place of the old one at its close, and only
// when all of it was written.
DosError dosCreate(const char* name, uint16_t& handle);
DosError dosRead(uint16_t handle, uint8_t* buffer, uint16_t bytes, uint16_t& bytesRead);
DosError dosWrite(uint16_t handle, const uint8_t* buffer, uint16_t bytes, uint16_t& bytesWritten);
// The new position from the file's start.
DosError dosSeek(uint16_t handle, int64_t offset, SeekFrom from, uint64_t& position);
DosError dosClose(uint16_t handle);

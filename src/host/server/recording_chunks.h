#pragma once
// A room's recording as it grows: closed chunks that never change again, and the open end that
// the next lines go to. A chunk is closed when it is full, or when a late joiner is sent the
// recording so far while the open end holds a page or more; a closed chunk is shared by the room
// and every connection that is still being sent it, so that a hundred watchers who join a long
// game hold the game's bytes once, not a hundred times.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class RecordingChunks {
 public:
  using Chunk = std::shared_ptr<const std::string>;

  // A chunk is closed before it would grow past fullChunkBytes. For a joiner, an open end of
  // sharedOpenEndBytes or more is closed as a chunk; a smaller one is copied for it, so that
  // joiners coming often do not cut the recording into crumbs.
  RecordingChunks(std::string header, size_t fullChunkBytes, size_t sharedOpenEndBytes);

  // Lines at the recording's end (at most a chunk's size at once).
  void append(std::string_view lines);
  size_t size() const { return closedBytes_ + open_.size(); }

  // The recording so far for a joiner: its closed chunks (the open end closed first when it is
  // large enough), then the copy of what is still open, which is the joiner's own.
  struct ForJoiner {
    std::vector<Chunk> chunks;
    std::string openEnd;
  };
  ForJoiner forJoiner();

  // The bytes from offset to the end, copied: what was stamped since the last sending.
  std::string textFrom(size_t offset) const;
  // Every byte of the recording in order, each piece pointing into the chunks or the open end
  // (valid until the next append or forJoiner).
  std::vector<std::string_view> pieces() const;
  // The whole recording as one text.
  std::string text() const { return textFrom(0); }
  const std::vector<Chunk>& closedChunks() const { return closed_; }

 private:
  void closeOpenEnd();

  size_t fullChunkBytes_, sharedOpenEndBytes_;
  std::vector<Chunk> closed_;
  size_t closedBytes_ = 0;
  std::string open_;
};

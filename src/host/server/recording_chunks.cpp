#include "host/server/recording_chunks.h"

RecordingChunks::RecordingChunks(std::string header, size_t fullChunkBytes,
                                 size_t sharedOpenEndBytes)
    : fullChunkBytes_(fullChunkBytes),
      sharedOpenEndBytes_(sharedOpenEndBytes),
      open_(std::move(header)) {}

void RecordingChunks::append(std::string_view lines) {
  if (!open_.empty() && open_.size() + lines.size() > fullChunkBytes_) closeOpenEnd();
  open_ += lines;
}

void RecordingChunks::closeOpenEnd() {
  // The chunk is a copy of just its bytes; the open end keeps its buffer for the next chunk.
  closed_.push_back(std::make_shared<const std::string>(open_));
  closedBytes_ += open_.size();
  open_.clear();
}

RecordingChunks::ForJoiner RecordingChunks::forJoiner() {
  if (!open_.empty() && open_.size() >= sharedOpenEndBytes_) closeOpenEnd();
  return {closed_, open_};
}

std::string RecordingChunks::textFrom(size_t offset) const {
  std::string text;
  if (offset >= size()) return text;
  text.reserve(size() - offset);
  // From the end back to the chunk that holds offset: a sending's new lines are near the end.
  size_t first = closed_.size();
  size_t start = closedBytes_;
  while (first > 0 && start > offset) {
    --first;
    start -= closed_[first]->size();
  }
  for (size_t i = first; i < closed_.size(); ++i) {
    const std::string& chunk = *closed_[i];
    const size_t skip = offset > start ? offset - start : 0;
    text.append(chunk, std::min(skip, chunk.size()));
    start += chunk.size();
  }
  const size_t skip = offset > closedBytes_ ? offset - closedBytes_ : 0;
  text.append(open_, skip);
  return text;
}

std::vector<std::string_view> RecordingChunks::pieces() const {
  std::vector<std::string_view> pieces;
  pieces.reserve(closed_.size() + 1);
  for (const Chunk& chunk : closed_)
    pieces.emplace_back(*chunk);
  if (!open_.empty()) pieces.emplace_back(open_);
  return pieces;
}

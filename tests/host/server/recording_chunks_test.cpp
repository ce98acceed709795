// A room's recording in chunks: whatever the chunks' sizes and wherever a joiner cut the open
// end, the chunks, the open end and every tail read from an offset are the recording's bytes in
// order, none lost or doubled; a chunk, once closed, is never written again.
#include "host/server/recording_chunks.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "support/first_difference.h"

namespace {

struct ChunkCase {
  const char* name;
  size_t fullChunkBytes, sharedOpenEndBytes;
  size_t longestLine;
  int joinEvery;  // a joiner after this many appends
};

const ChunkCase chunkCases[] = {
    {"tiny chunks, every append a joiner", 8, 1, 6, 1},
    {"lines as long as a chunk", 64, 16, 64, 3},
    {"the server's sizes", 64u << 10, 4u << 10, 4096, 40},
    {"joiners that never close the open end", 256, 1u << 20, 40, 2},
};

std::string joined(const RecordingChunks::ForJoiner& sofar) {
  std::string text;
  for (const RecordingChunks::Chunk& chunk : sofar.chunks)
    text += *chunk;
  return text + sofar.openEnd;
}

}  // namespace

TEST(RecordingChunks, ChunksOpenEndAndTailsAreTheRecordingsBytesInOrder) {
  for (const ChunkCase& c : chunkCases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    RecordingChunks chunks("header\n", c.fullChunkBytes, c.sharedOpenEndBytes);
    std::string expected = "header\n";
    // Every chunk a joiner was given, with its bytes then.
    std::map<const std::string*, std::pair<RecordingChunks::Chunk, std::string>> closedSeen;
    for (int i = 0; i < 3000 && expected.size() < (3u << 20); ++i) {
      const size_t length = 1 + random() % c.longestLine;
      std::string line(length - 1, static_cast<char>('a' + i % 26));
      line += '\n';
      const size_t before = chunks.size();
      chunks.append(line);
      expected += line;
      ASSERT_EQ(chunks.size(), expected.size());
      // What was new since before, as a room sends it live.
      ASSERT_EQ(chunks.textFrom(before), line);
      if (i % c.joinEvery == 0) {
        RecordingChunks::ForJoiner sofar = chunks.forJoiner();
        const std::string whole = joined(sofar);
        ASSERT_TRUE(whole == expected) << firstDifference(whole, expected);
        EXPECT_LT(sofar.openEnd.size(), std::max<size_t>(c.sharedOpenEndBytes, 1));
        for (const RecordingChunks::Chunk& chunk : sofar.chunks)
          closedSeen.try_emplace(chunk.get(), chunk, *chunk);
      }
    }
    for (const size_t offset : {size_t{0}, size_t{1}, expected.size() / 3, expected.size() / 2,
                                expected.size() - 1, expected.size()})
      EXPECT_TRUE(chunks.textFrom(offset) == expected.substr(offset))
          << offset << ": " << firstDifference(chunks.textFrom(offset), expected.substr(offset));
    std::string pieces;
    for (std::string_view piece : chunks.pieces())
      pieces += piece;
    EXPECT_TRUE(pieces == expected) << firstDifference(pieces, expected);
    EXPECT_TRUE(chunks.text() == expected) << firstDifference(chunks.text(), expected);
    for (const RecordingChunks::Chunk& chunk : chunks.closedChunks())
      EXPECT_LE(chunk->size(), std::max(c.fullChunkBytes, c.longestLine));
    // Closed chunks handed out earlier still hold what they held then.
    for (const auto& [where, seen] : closedSeen)
      ASSERT_TRUE(*seen.first == seen.second) << firstDifference(*seen.first, seen.second);
  }
}

TEST(RecordingChunks, AJoinerClosesALargeOpenEndAndCopiesASmallOne) {
  RecordingChunks chunks("h\n", 1000, 10);
  chunks.append("12345678\n");  // the open end: 11 bytes
  RecordingChunks::ForJoiner first = chunks.forJoiner();
  ASSERT_EQ(first.chunks.size(), 1u);
  EXPECT_EQ(*first.chunks[0], "h\n12345678\n");
  EXPECT_EQ(first.openEnd, "");
  chunks.append("abc\n");
  RecordingChunks::ForJoiner second = chunks.forJoiner();
  ASSERT_EQ(second.chunks.size(), 1u);
  EXPECT_EQ(second.chunks[0].get(), first.chunks[0].get());
  EXPECT_EQ(second.openEnd, "abc\n");
  EXPECT_EQ(chunks.closedChunks().size(), 1u);
}

// The PNG encoder of zarn-sim built to WebAssembly for node: node's own zlib does the deflate,
// the file is written on the real disk. The same file as libpng writes in the native build: 8
// bits a channel, no interlace, every row with filter type 0.
#include <emscripten.h>

#include <system_error>

#include "host/common/png_encoder.h"

namespace {
// clang-format off
EM_JS(int, writePngWithNode, (const char* path, int width, int height, const uint8_t* bytes,
                              int channels), {
  const fs = require('fs');
  const zlib = require('zlib');
  const rowBytes = width * channels;
  const raw = Buffer.alloc((rowBytes + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (rowBytes + 1)] = 0;
    raw.set(HEAPU8.subarray(bytes + y * rowBytes, bytes + (y + 1) * rowBytes), y * (rowBytes + 1) + 1);
  }
  const crcTable = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  // Node's own CRC where it has one (20.15 and later): a byte at a time in JavaScript took as
  // long as the deflate.
  const crc32 = zlib.crc32 ? (data) => zlib.crc32(data) >>> 0 : (data) => {
    let c = 0xffffffff;
    for (const b of data) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'latin1');
    data.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = channels === 4 ? 6 : 2;
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  // zlib's fastest level: a run's pictures are looked at, not kept, and its default level took
  // four to five times as long for a file a few kilobytes smaller.
  const packed = zlib.deflateSync(raw, {level: 1});
  const file = Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', packed),
                              chunk('IEND', Buffer.alloc(0))]);
  try {
    fs.writeFileSync(UTF8ToString(path), file);
    return 1;
  } catch (error) {
    return 0;
  }
});
// clang-format on
}  // namespace

std::string writePngBytes(const std::filesystem::path& file, int width, int height,
                          std::span<const uint8_t> bytes, int channels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      bytes.size() != static_cast<size_t>(width) * height * channels)
    return "no picture to write to " + file.string();
  if (writePngWithNode(file.c_str(), width, height, bytes.data(), channels) != 0) return {};
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return "cannot write " + file.string();
}

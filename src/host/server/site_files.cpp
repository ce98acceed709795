/*
 * Reads a folder tree into a map from address to type and bytes, then answers lookups from that
 * map alone. Loading has to come first, since a lookup never touches the disk. Files added or
 * changed later are not seen until another load.
 */
#include "host/server/site_files.h"

#include <fstream>
#include <iterator>

std::string contentTypeFor(std::string_view name) {
  static const std::pair<const char*, const char*> Types[] = {
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain; charset=utf-8"},
      {".zsim", "text/plain; charset=utf-8"},
  };
  // The comparison is case-sensitive, so a name ending in .PNG gets the general type below.
  for (const auto& [ending, type] : Types)
    if (name.ends_with(ending)) return type;
  return "application/octet-stream";
}

bool SiteFiles::load(const std::filesystem::path& folder, std::string& error, size_t maxBytes) {
  std::error_code failure;
  if (!std::filesystem::is_directory(folder, failure)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  size_t total = 0;
  std::filesystem::recursive_directory_iterator walk(folder, failure), end;
  for (; !failure && walk != end; walk.increment(failure)) {
    if (!walk->is_regular_file(failure)) continue;
    const std::filesystem::path relative = walk->path().lexically_relative(folder);
    std::ifstream in(walk->path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end of file, and that stops the
    // whole load.
    if (!in.good() && !in.eof()) {
      error = walk->path().string() + ": cannot be read";
      return false;
    }
    total += bytes.size();
    if (total > maxBytes) {
      error =
          folder.string() + ": the site is larger than " + std::to_string(maxBytes >> 20) + " MiB";
      return false;
    }
    // The generic form uses forward slashes on every platform, as request targets do.
    const std::string address = "/" + relative.generic_string();
    files_[address] = SiteFile{contentTypeFor(address), std::move(bytes)};
  }
  if (failure) {
    error = folder.string() + ": " + failure.message();
    return false;
  }
  return true;
}

const SiteFile* SiteFiles::find(std::string_view target) const {
  // With neither mark present the search gives npos, and substr then keeps the whole target.
  std::string_view path = target.substr(0, target.find_first_of("?#"));
  std::string address(path);
  // "/?v=2" is cut to "/" and becomes "/index.html"; "/data" without its slash is looked up as it
  // stands.
  if (address.ends_with('/')) address += "index.html";
  auto found = files_.find(address);
  // The pointer is into the map, so it must not outlive this object.
  return found == files_.end() ? nullptr : &found->second;
}

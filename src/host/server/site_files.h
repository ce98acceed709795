#pragma once
// The page's site as the server serves it: every file under the site folder read into memory
// when the server starts, by its address (/index.html, /data/files.txt). A request is answered
// only by an exact match against that list; no path is ever made from what a request names.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct SiteFile {
  std::string type;  // its Content-Type
  std::string bytes;
};

class SiteFiles {
 public:
  // The whole site, at most maxBytes; false (and why in error) when it cannot be read.
  bool load(const std::filesystem::path& folder, std::string& error,
            size_t maxBytes = size_t{256} << 20);
  // The file for a request's target: its path without the query; a folder's address gives
  // its index.html. Nothing when the site has no such file.
  const SiteFile* find(std::string_view target) const;
  size_t fileCount() const { return files_.size(); }

 private:
  std::map<std::string, SiteFile, std::less<>> files_;
};

// A file's Content-Type by its name's ending.
std::string contentTypeFor(std::string_view name);

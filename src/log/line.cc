#include "log/line.h"

#include <cstring>

LineCut CutLine(std::string_view data, bool atEnd) {
  LineCut cut;
  const std::size_t limit = data.size() < kMaxLineLength ? data.size() : kMaxLineLength;
  const char* begin = data.data();
  // Two memchr scans beat a byte loop; the CR search stops at the LF found.
  std::size_t endAt = limit;
  if (limit != 0) {
    if (const void* lf = std::memchr(begin, '\n', limit))
      endAt = static_cast<std::size_t>(static_cast<const char*>(lf) - begin);
    if (endAt != 0) {
      if (const void* cr = std::memchr(begin, '\r', endAt))
        endAt = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    }
  }
  if (endAt < limit) {
    cut.length = endAt;
    if (endAt + 1 < data.size()) {
      cut.consumed = endAt + 1 + (data[endAt + 1] == '\n' ? 1 : 0);
    } else if (atEnd) {
      cut.consumed = endAt + 1;
    } else {
      cut = LineCut{0, 0, true};  // the byte behind the end character is unknown
    }
    return cut;
  }
  if (limit == kMaxLineLength || atEnd) {
    cut.length = limit;
    cut.consumed = limit;
    return cut;
  }
  cut.needMore = true;
  return cut;
}

bool IsWellFormed(std::string_view line) {
  return line.size() >= 6 && line[2] == '.' && line[5] == '.';
}

bool HasCallEndMarker(std::string_view line) {
  // Look for the marker's first byte with memchr, then compare the rest.
  const std::size_t m = kCallEndMarker.size();
  if (line.size() < m) return false;
  const char* p = line.data();
  const char* last = line.data() + (line.size() - m);
  while (p <= last) {
    const void* g = std::memchr(p, kCallEndMarker[0], static_cast<std::size_t>(last - p) + 1);
    if (g == nullptr) return false;
    p = static_cast<const char*>(g);
    if (std::memcmp(p + 1, kCallEndMarker.data() + 1, m - 1) == 0) return true;
    ++p;
  }
  return false;
}

#ifndef KOSTBUCH_LOG_LINE_H_
#define KOSTBUCH_LOG_LINE_H_

#include <cstddef>
#include <string_view>

/// Cutting the log's bytes into lines, and judging a line. Pure functions
/// over bytes: no I/O.

/// A line holds at most this many bytes; a longer run is cut there.
inline constexpr std::size_t kMaxLineLength = 255;

/// Bytes a buffer must hold so that CutLine can always decide a line:
/// a full line, its end character and a line feed behind it.
inline constexpr std::size_t kLineLookahead = kMaxLineLength + 2;

/// The call-end marker, code page 850 ("ä" is 0x84).
inline constexpr std::string_view kCallEndMarker = "Gespr\x84" "chsende";

struct LineCut {
  std::size_t length = 0;    // bytes of the line, end characters excluded
  std::size_t consumed = 0;  // bytes the line takes from the data
  bool needMore = false;     // undecided: more data of the file is needed
};

/// Cuts the next line from the front of `data`. The first CR or LF within
/// the first 255 bytes ends the line, a LF directly behind it is taken too;
/// without one, 255 bytes are the line. `atEnd`: the file has nothing
/// beyond `data`, so a last line needs no end character. Ctrl-Z is an
/// ordinary byte. With empty data at the end, the cut is empty (consumed 0).
LineCut CutLine(std::string_view data, bool atEnd);

/// Third and sixth byte are dots; a shorter line is not well formed.
bool IsWellFormed(std::string_view line);

/// The line holds the call-end marker, byte for byte.
bool HasCallEndMarker(std::string_view line);

#endif  // KOSTBUCH_LOG_LINE_H_

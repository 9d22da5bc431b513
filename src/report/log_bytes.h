#ifndef KOSTBUCH_REPORT_LOG_BYTES_H_
#define KOSTBUCH_REPORT_LOG_BYTES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "log/log_reader.h"

/// A log's bytes as the report reads them: a file that begins with the
/// gzip signature is decompressed on the way (zlib; members one after the
/// other as one stream), any other passes unchanged. Memory stays the same
/// whatever the size of the log.
class LogBytes : public LogSource {
 public:
  explicit LogBytes(FileHandle file);
  ~LogBytes() override;
  LogBytes(const LogBytes&) = delete;
  LogBytes& operator=(const LogBytes&) = delete;

  ReadResult Read(char* buffer, std::size_t size) override;

  /// Empty, or why the compressed data cannot be read (German); a read
  /// failed with kDamagedData then.
  const std::string& damage() const { return damage_; }

  /// The error code of a read that found damaged compressed data.
  static constexpr int kDamagedData = -1;

 private:
  struct Stream;
  enum class Kind { kUnknown, kPlain, kGzip };

  int FillInput();
  ReadResult Damaged(std::string_view why);
  ReadResult Inflate(char* buffer, std::size_t size);

  FileHandle file_;
  Kind kind_ = Kind::kUnknown;
  std::unique_ptr<unsigned char[]> input_;
  std::size_t inputBegin_ = 0;
  std::size_t inputEnd_ = 0;
  bool inputEnded_ = false;
  std::unique_ptr<Stream> stream_;
  std::string damage_;
};

#endif  // KOSTBUCH_REPORT_LOG_BYTES_H_

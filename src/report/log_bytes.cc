/*
 * Turns a plain or gzip file into one stream of bytes. The first Read buffers enough input to tell
 * the two apart and fixes the kind for all later reads. Plain data then leaves the buffer first
 * and afterwards comes straight from the file, while gzip data passes through Inflate, which
 * refills the same buffer whenever it runs empty.
 */
#include "report/log_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kInputSize = 64 * 1024;
constexpr unsigned char kGzipSignature[] = {0x1F, 0x8B};

}  // namespace

struct LogBytes::Stream {
  z_stream z{};
  bool ended = false;  // the last member read to its end
};

LogBytes::LogBytes(FileHandle file)
    : file_(file), input_(std::make_unique_for_overwrite<unsigned char[]>(kInputSize)) {}

LogBytes::~LogBytes() {
  if (stream_) inflateEnd(&stream_->z);
}

// Moves the unread bytes to the front before reading behind them. Callers need room left in the
// buffer, since a read of 0 bytes counts as the end of the file.
int LogBytes::FillInput() {
  if (inputBegin_ != 0) {
    std::memmove(input_.get(), input_.get() + inputBegin_, inputEnd_ - inputBegin_);
    inputEnd_ -= inputBegin_;
    inputBegin_ = 0;
  }
  const ReadResult r =
      ReadFromFile(file_, reinterpret_cast<char*>(input_.get()) + inputEnd_, kInputSize - inputEnd_);
  if (r.error != 0) return r.error;
  if (r.bytes == 0) inputEnded_ = true;
  inputEnd_ += r.bytes;
  return 0;
}

ReadResult LogBytes::Damaged(std::string_view why) {
  damage_ = std::string(why);
  return {0, kDamagedData};
}

ReadResult LogBytes::Read(char* buffer, std::size_t size) {
  // Damage is final: every later read fails the same way.
  if (!damage_.empty()) return {0, kDamagedData};
  if (kind_ == Kind::kUnknown) {
    // Enough bytes to tell: a read may deliver fewer than asked for.
    while (inputEnd_ < sizeof kGzipSignature && !inputEnded_)
      if (const int error = FillInput(); error != 0) return {0, error};
    // A file of fewer than two bytes, even an empty one, counts as plain.
    kind_ = inputEnd_ >= sizeof kGzipSignature &&
                    std::memcmp(input_.get(), kGzipSignature, sizeof kGzipSignature) == 0
                ? Kind::kGzip
                : Kind::kPlain;
    if (kind_ == Kind::kGzip) {
      stream_ = std::make_unique<Stream>();
      // 16 + MAX_WBITS: a gzip header and trailer around the data.
      if (inflateInit2(&stream_->z, 16 + MAX_WBITS) != Z_OK) {
        // Without a stream the destructor does not call inflateEnd on a state that was never set
        // up.
        stream_.reset();
        return Damaged("zu wenig Speicher zum Entpacken");
      }
    }
  }
  if (kind_ == Kind::kGzip) return Inflate(buffer, size);
  if (inputBegin_ < inputEnd_) {
    const std::size_t n = std::min(size, inputEnd_ - inputBegin_);
    std::memcpy(buffer, input_.get() + inputBegin_, n);
    inputBegin_ += n;
    return {n, 0};
  }
  if (inputEnded_) return {0, 0};
  return ReadFromFile(file_, buffer, size);
}

ReadResult LogBytes::Inflate(char* buffer, std::size_t size) {
  z_stream& z = stream_->z;
  // zlib counts in unsigned int.
  const uInt room = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
  z.next_out = reinterpret_cast<Bytef*>(buffer);
  z.avail_out = room;
  // Repeats until some output exists, because a header or trailer can use up input without
  // yielding a byte, and a result of 0 bytes would mean the end.
  while (z.avail_out == room) {
    if (inputBegin_ == inputEnd_) {
      if (!inputEnded_)
        if (const int error = FillInput(); error != 0) return {0, error};
      if (inputBegin_ == inputEnd_) {
        // Input that ends right after a member is the normal end; anywhere else the data was cut
        // off.
        if (stream_->ended) return {0, 0};
        return Damaged("gzip-Daten brechen vorzeitig ab");
      }
    }
    if (stream_->ended) {
      // Another member follows: gzip files may be joined.
      inflateReset(&z);
      stream_->ended = false;
    }
    z.next_in = input_.get() + inputBegin_;
    z.avail_in = static_cast<uInt>(inputEnd_ - inputBegin_);
    const int status = inflate(&z, Z_NO_FLUSH);
    // zlib leaves the count of unused bytes in avail_in; they stay buffered, perhaps as the start
    // of the next member.
    inputBegin_ = inputEnd_ - z.avail_in;
    if (status == Z_STREAM_END) {
      stream_->ended = true;
    } else if (status == Z_MEM_ERROR) {
      // Z_BUF_ERROR only means no progress was possible, so the loop goes on with more input.
      return Damaged("zu wenig Speicher zum Entpacken");
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      return Damaged("gzip-Daten sind beschädigt");
    }
  }
  return {room - z.avail_out, 0};
}

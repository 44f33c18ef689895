// Where the unpacker puts a member's bytes. Both sinks offer the same steps to the decode
// loops: Done (the member is complete), Step (before each symbol), Put (one byte) and
// Copy (a match), and Finish at the end.
//
// WindowSink: the format's 1 MB ring. Bytes wait there until fewer than 270 free bytes
// are left before unflushed ones, then go to the member's output (when it has one), with
// their CRC taken as they go. Members of a solid stream go this way, and so does every
// member that a later one may continue from.
//
// StraightSink: the member's own output serves as the window, with no ring and no second
// copy. A reference before the member's start reads the zeros of a cleared window. A
// match that would run past the member's end is not copied; the member then ends as
// overrun, as its last flush would have found in the window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "unrar/RarCrc32.h"
#include "unrar/RarMatchCopy.h"

// The CRC is taken every this many bytes of output, while they are still in the cache.
constexpr std::uint32_t kCrcPiece = 64 * 1024;

// The format's window: 1 MB, positions wrap.
constexpr std::uint32_t kRingSize = 0x100000;

class StraightSink {
 public:
  StraightSink(std::uint8_t* out, std::uint32_t size) : out_(out), size_(size) {}

  bool Done() const { return pos_ >= size_ || overrun_; }
  bool Step() {
    if (pos_ - crcPos_ >= kCrcPiece) TakeCrc();
    return true;
  }
  void Put(std::uint8_t b) { out_[pos_++] = b; }
  // Bytes that can be put or copied before the next Done and Step.
  std::uint32_t Room() const { return std::min(size_ - pos_, kCrcPiece); }
  // Where up to Room() bytes may be written directly; Commit counts those written.
  std::uint8_t* Reserve() { return out_ + pos_; }
  void Commit(std::uint32_t n) { pos_ += n; }

  void Copy(std::uint32_t length, std::uint32_t distance) {
    // In the ring a distance of 0 is a whole turn: the byte written 1 MB before.
    if (distance == 0) distance = kRingSize;
    const std::uint32_t room = size_ - pos_;
    if (length > room) {
      overrun_ = true;
      return;
    }
    std::uint8_t* dst = out_ + pos_;
    if (distance > pos_) {
      CopyFromBeforeStart(length, distance);
    } else if (distance >= 16 && length <= 16 && room >= 16) {
      // One wide copy; the bytes it writes past the match are written again later.
      std::memcpy(dst, dst - distance, 16);
    } else {
      CopyMatch(dst, dst - distance, length);
    }
    pos_ += length;
  }

  bool Overrun() const { return overrun_; }
  std::uint32_t Produced() const { return pos_; }
  // The CRC-32 of every byte produced.
  std::uint32_t Crc() {
    TakeCrc();
    return ~crc_;
  }

 private:
  void TakeCrc() {
    crc_ = UpdateCrc32(crc_, out_ + crcPos_, pos_ - crcPos_);
    crcPos_ = pos_;
  }

  // The part of the source before the member's start is zeros; the rest follows as usual.
  void CopyFromBeforeStart(std::uint32_t length, std::uint32_t distance) {
    const std::uint32_t zeros = std::min(length, distance - pos_);
    std::memset(out_ + pos_, 0, zeros);
    if (length > zeros) CopyMatch(out_ + pos_ + zeros, out_, length - zeros);
  }

  std::uint8_t* out_;
  std::uint32_t size_;
  std::uint32_t pos_ = 0;
  std::uint32_t crcPos_ = 0;
  std::uint32_t crc_ = 0xFFFFFFFFu;
  bool overrun_ = false;
};

class WindowSink {
 public:
  static constexpr std::uint32_t kSize = kRingSize;
  static constexpr std::uint32_t kMask = kSize - 1;
  static constexpr std::uint32_t kFlushMargin = 270;

  // window: kSize bytes; out: room for outSize bytes, or null when the bytes are dropped.
  WindowSink(std::uint8_t* window, std::uint32_t unpPtr, std::uint32_t wrPtr, std::uint32_t unpSize,
             std::uint8_t* out)
      : w_(window),
        unpPtr_(unpPtr),
        wrPtr_(wrPtr),
        destLeft_(std::int64_t(unpSize) - 1),
        out_(out),
        outSize_(unpSize) {}

  bool Done() const { return destLeft_ < 0; }
  // False when a flush would pass the member's end.
  bool Step() {
    unpPtr_ &= kMask;
    if (wrPtr_ != unpPtr_ && ((wrPtr_ - unpPtr_) & kMask) < kFlushMargin) return Flush();
    return true;
  }
  void Put(std::uint8_t b) {
    w_[unpPtr_++] = b;
    --destLeft_;
  }
  // Bytes that can be put or copied before the next Done and Step: up to the member's end,
  // the window's end, and the point where unflushed bytes would need a flush.
  std::uint32_t Room() const {
    const std::uint32_t pending = (wrPtr_ - unpPtr_) & kMask;
    const std::uint32_t free = pending == 0 ? kSize : pending;
    const std::uint64_t room = std::min<std::uint64_t>(destLeft_ + 1, kSize - unpPtr_);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(room, free - kFlushMargin));
  }
  // Where up to Room() bytes may be written directly; Commit counts those written.
  std::uint8_t* Reserve() { return w_ + unpPtr_; }
  void Commit(std::uint32_t n) {
    unpPtr_ += n;
    destLeft_ -= n;
  }

  void Copy(std::uint32_t length, std::uint32_t distance) {
    destLeft_ -= length;
    std::uint32_t src = (unpPtr_ - distance) & kMask;
    if (src + length <= kSize && unpPtr_ + length <= kSize) {
      CopyMatchAnywhere(w_ + unpPtr_, w_ + src, length);
      unpPtr_ += length;
      return;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
      w_[unpPtr_] = w_[src];
      unpPtr_ = (unpPtr_ + 1) & kMask;
      src = (src + 1) & kMask;
    }
  }

  // Moves the bytes from wrPtr up to unpPtr to the output; false when they would pass
  // the member's end (nothing is then copied, and the member ends).
  bool Flush() {
    unpPtr_ &= kMask;
    const std::uint32_t count = (unpPtr_ - wrPtr_) & kMask;
    if (out_ != nullptr) {
      if (std::uint64_t(produced_) + count > outSize_) {
        destLeft_ = -1;
        return false;
      }
      const std::uint32_t first = std::min(count, kSize - wrPtr_);
      Append(w_ + wrPtr_, first);
      Append(w_, count - first);
    }
    wrPtr_ = unpPtr_;
    return true;
  }

  std::uint32_t UnpPtr() const { return unpPtr_; }
  std::uint32_t WrPtr() const { return wrPtr_; }
  std::uint32_t Produced() const { return produced_; }
  std::uint32_t Crc() const { return ~crc_; }

 private:
  void Append(const std::uint8_t* bytes, std::uint32_t n) {
    std::memcpy(out_ + produced_, bytes, n);
    crc_ = UpdateCrc32(crc_, bytes, n);
    produced_ += n;
  }

  std::uint8_t* w_;
  std::uint32_t unpPtr_;
  std::uint32_t wrPtr_;
  std::int64_t destLeft_;
  std::uint8_t* out_;
  std::uint32_t outSize_;
  std::uint32_t produced_ = 0;
  std::uint32_t crc_ = 0xFFFFFFFFu;
};

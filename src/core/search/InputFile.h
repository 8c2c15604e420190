#pragma once
// A file read in place or piece by piece, for searches over files of any
// size: one buffer reused throughout, 64-bit offsets.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/files/FileError.h"

// Every failure to read is a FileError naming the path; an input larger than
// asked for, to be read whole, is this one.
struct InputTooLarge : FileError {
    using FileError::FileError;
};

class InputFile {
public:
    // The path that names standard input.
    static constexpr const char* StandardInput = "-";

    // Opens a file, a device, a pipe or standard input ("-") for reading; a
    // folder is refused.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size in bytes; 0 while it is not known (a pipe, or a file whose
    // size the system gives as 0, as in /proc and /sys).
    std::int64_t Size() const { return size_; }
    // Whether it can be read at any offset: a regular file or a block device
    // of known size, or an input read into memory.
    bool Seekable() const { return seekable_; }
    // Makes any input readable at offsets: one that is not already is read
    // whole, front to back, into memory. Refuses more than limit bytes.
    void ReadIntoMemory(std::int64_t limit);
    const std::string& Path() const { return path_; }
    // Device and inode, to tell whether two paths name the same file.
    std::uint64_t Device() const { return device_; }
    std::uint64_t Inode() const { return inode_; }

    // Up to count bytes from offset (fewer at the end of the file); a pipe
    // cannot be read at an offset.
    std::vector<std::uint8_t> ReadAt(std::int64_t offset, std::size_t count) const;
    // The whole input, as cat reads it: to the end, whatever size the system
    // gives. Refuses more than limit bytes. An input that cannot be read at
    // offsets is consumed.
    std::vector<std::uint8_t> ReadAll(std::int64_t limit) const;

    // The bytes from offset from up to offset to (-1: the end of the file),
    // in pieces of at most chunk bytes read into one buffer, on this thread.
    // visit returns whether to go on; false if it stopped the reading.
    bool ForEachPieceIn(std::int64_t from, std::int64_t to, std::size_t chunk,
                        const std::function<bool(std::span<const std::uint8_t>)>& visit) const;

    // Reads the file front to back in pieces of at most chunk bytes, each
    // preceded in the same buffer by up to `keep` bytes of the piece before;
    // visit gets the buffer, the file offset of its first byte, and the
    // offset where the new bytes start, and whether the file ends with them,
    // and returns whether to go on; false if it stopped the reading.
    // A second thread reads ahead; visit runs on this one.
    using Visit =
        std::function<bool(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t fresh, bool last)>;
    bool ForEachPiece(std::size_t chunk, std::size_t keep, const Visit& visit) const;

private:
    [[noreturn]] void Fail(int error) const;
    [[noreturn]] void FailLargerThan(std::int64_t limit) const;
    std::size_t ReadSome(std::uint8_t* buffer, std::size_t count, std::int64_t offset) const;
    std::string path_;
    std::vector<std::uint8_t> memory_;  // the whole input, once read into memory
    bool inMemory_ = false;
    int fd_ = -1;
    std::int64_t size_ = 0;
    bool seekable_ = true;
    std::uint64_t device_ = 0, inode_ = 0;
};

// A file read in pieces, with the pieces read on two threads: every byte
// once and in order, the bytes kept from the piece before, one last piece,
// from files and pipes of sizes around whole pieces.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/search/InputFile.h"
#include "support/TempFile.h"

namespace {

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 7 + i / 251);
    return bytes;
}

// Reads the file in pieces and checks each against the bytes it should hold.
void ExpectPieces(const InputFile& file, const std::vector<std::uint8_t>& bytes, std::size_t chunk, std::size_t keep) {
    std::vector<std::uint8_t> seen;
    int lasts = 0;
    const auto check = [&](std::span<const std::uint8_t> piece, std::int64_t offset, std::int64_t fresh, bool last) {
        ASSERT_EQ(lasts, 0) << "a piece after the last";
        lasts += last;
        ASSERT_EQ(fresh, std::int64_t(seen.size()));
        ASSERT_EQ(fresh - offset, std::int64_t(std::min(keep, seen.size())));
        ASSERT_LE(offset + std::int64_t(piece.size()), std::int64_t(bytes.size()));
        for (std::size_t i = 0; i < piece.size(); ++i)
            ASSERT_EQ(piece[i], bytes[std::size_t(offset) + i]) << "byte " << offset + i;
        seen.insert(seen.end(), piece.begin() + (fresh - offset), piece.end());
    };
    // A wrong piece stops the reading.
    const bool ended = file.ForEachPiece(chunk, keep, [&](auto... piece) {
        check(piece...);
        return !testing::Test::HasFatalFailure();
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(lasts, 1);
    EXPECT_EQ(seen, bytes);
}

TEST(InputFile, PiecesHoldEveryByteOnceInOrder) {
    const std::size_t chunk = 64;
    for (std::size_t size : {std::size_t(0), std::size_t(1), chunk - 1, chunk, chunk + 1, 4 * chunk, 37 * chunk + 5}) {
        const auto bytes = Pattern(size);
        TempFile temp(bytes);
        const InputFile file(temp.path);
        for (std::size_t keep : {0, 5, 64}) {
            SCOPED_TRACE("size " + std::to_string(size) + " keep " + std::to_string(keep));
            ExpectPieces(file, bytes, chunk, keep);
        }
    }
}

// Many small pieces, many times over: the two threads meet in every order.
TEST(InputFile, ManyPiecesReadSideBySide) {
    const auto bytes = Pattern(300 * 32 + 17);
    TempFile temp(bytes);
    const InputFile file(temp.path);
    for (int round = 0; round < 200; ++round) ExpectPieces(file, bytes, 32, round % 3 ? 0 : 8);
}

// A pipe has no size and cannot be read at an offset: one thread, front to back.
TEST(InputFile, PipeIsReadFrontToBack) {
    const auto bytes = Pattern(10 * 64 + 3);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size(); at += 100)
            ASSERT_GT(write(ends[1], bytes.data() + at, std::min<std::size_t>(100, bytes.size() - at)), 0);
        close(ends[1]);
    });
    {
        const InputFile file("/dev/fd/" + std::to_string(ends[0]));
        ExpectPieces(file, bytes, 64, 5);
    }
    writer.join();
    close(ends[0]);
}

// A pipe read whole: to its end, every byte, and refused past the limit, not cut
// at it; once in memory it reads at offsets and in pieces as a file does.
TEST(InputFile, PipeReadWholeUpToALimit) {
    const std::int64_t limit = 200000;
    // The writer of a pipe the reader gave up on gets EPIPE rather than the signal.
    struct sigaction ignore {
    }, saved{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved);
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65536), std::size_t(limit),
                             std::size_t(limit + 1), std::size_t(3 * limit)}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const auto bytes = Pattern(size);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::thread writer([&] {
            for (std::size_t at = 0; at < bytes.size();) {
                const ssize_t n = write(ends[1], bytes.data() + at, bytes.size() - at);
                if (n <= 0) break;  // the reader gave up
                at += std::size_t(n);
            }
            close(ends[1]);
        });
        {
            InputFile file("/dev/fd/" + std::to_string(ends[0]));
            EXPECT_FALSE(file.Seekable());
            if (std::int64_t(size) > limit) {
                try {
                    file.ReadIntoMemory(limit);
                    ADD_FAILURE() << "read past the limit";
                } catch (const FileError& e) {
                    EXPECT_EQ(e.reason, "larger than 200000 bytes, the most read whole");
                }
            } else {
                file.ReadIntoMemory(limit);
                EXPECT_TRUE(file.Seekable());
                EXPECT_EQ(file.Size(), std::int64_t(size));
                EXPECT_EQ(file.ReadAll(limit), bytes);
                if (size > 10)
                    EXPECT_EQ(file.ReadAt(std::int64_t(size) - 10, 20),
                              std::vector<std::uint8_t>(bytes.end() - 10, bytes.end()));
                ExpectPieces(file, bytes, 4096, 7);
            }
        }
        close(ends[0]);  // a writer still writing gets EPIPE
        writer.join();
    }
    sigaction(SIGPIPE, &saved, nullptr);
}

// An error of the caller's, or its asking to stop, stops the reading; the
// second thread is not left behind.
TEST(InputFile, ErrorWhileLookingStopsTheReading) {
    const auto bytes = Pattern(100 * 32);
    TempFile temp(bytes);
    const InputFile file(temp.path);
    for (bool throws : {true, false}) {
        for (int stopAt : {0, 1, 50, 99}) {
            SCOPED_TRACE(std::string(throws ? "throws" : "stops") + " at piece " + std::to_string(stopAt));
            int pieces = 0;
            const auto visit = [&](std::span<const std::uint8_t>, std::int64_t, std::int64_t, bool) {
                if (pieces++ < stopAt) return true;
                if (throws) throw std::runtime_error("stop");
                return false;
            };
            if (throws) EXPECT_THROW(file.ForEachPiece(32, 0, visit), std::runtime_error);
            else EXPECT_FALSE(file.ForEachPiece(32, 0, visit));
            EXPECT_EQ(pieces, stopAt + 1);
        }
    }
}

// Pieces of a stretch on this thread, up to its end or a stop.
TEST(InputFile, PiecesInAStretchEndWhereAskedOrStopped) {
    const auto bytes = Pattern(10 * 32 + 5);
    TempFile temp(bytes);
    const InputFile file(temp.path);
    struct Row {
        std::int64_t from, to;
        int stopAfter;  // pieces visited before the visit that stops; -1: none
        std::int64_t seenTo;
        bool ended;
    };
    for (const Row& row : std::vector<Row>{{0, -1, -1, 325, true},
                                           {32, 100, -1, 100, true},
                                           {300, -1, -1, 325, true},
                                           {0, -1, 0, 32, false},
                                           {64, -1, 2, 160, false},
                                           {0, 400, -1, 325, true}}) {
        SCOPED_TRACE("from " + std::to_string(row.from) + " to " + std::to_string(row.to));
        std::vector<std::uint8_t> seen;
        int visits = 0;
        const bool ended = file.ForEachPieceIn(row.from, row.to, 32, [&](std::span<const std::uint8_t> piece) {
            EXPECT_LE(piece.size(), 32u);
            seen.insert(seen.end(), piece.begin(), piece.end());
            return visits++ != row.stopAfter;
        });
        EXPECT_EQ(ended, row.ended);
        EXPECT_EQ(seen, std::vector<std::uint8_t>(bytes.begin() + row.from, bytes.begin() + row.seenTo));
    }
}

}  // namespace

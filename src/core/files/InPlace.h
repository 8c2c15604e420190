#pragma once
// Rewriting a file in place, for when no new file may take its place (see
// FileWrite.cpp): only the pages that change are written, after a copy of
// the old content is on disk.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fileio {

// The unit a changed byte costs: the page the kernel writes back for it.
inline constexpr std::size_t kPage = 4096;

// The stretch [offset, offset + length) of a file.
struct Span {
    std::size_t offset = 0, length = 0;
    std::size_t end() const { return offset + length; }
    bool operator==(const Span&) const = default;
};

// Adds the pages of [at, at + length) where fresh differs from old, old and
// fresh holding those bytes; at is a multiple of kPage. A page following the
// last span joins it, so that each run of changed pages is one write.
void AddChangedPages(std::vector<Span>& spans, std::size_t at, const std::uint8_t* old, const std::uint8_t* fresh,
                     std::size_t length);

// Writes data as the whole content of the file behind the descriptor node,
// whose real path is path. Room for the new size is taken and the old
// content copied (see Backup) before a byte changes; a failure after that
// puts the old bytes back, or, where even that fails, says where the copy
// is. Throws EInOutError.
void WriteInPlace(int node, const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace fileio

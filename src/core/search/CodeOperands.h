#pragma once
// The 68000 instructions that name data by its address, told from their
// first word alone: the ones a disassembler follows to find tables and
// palettes. Only reads of data count (lea, pea, move, movem, and the
// arithmetic that takes a source operand): jumps lead to code, and branches
// never name data.
#include <cstdint>

// Where a source operand PC-relative to the instruction lies: (d16,PC) or
// (d8,PC,Xn). The operand's extension word is `offset` bytes after the
// instruction's first word, and the processor counts from that word.
struct PcOperand {
    std::uint8_t offset = 0;  // 0: the word reads no data PC-relative
    bool indexed = false;     // (d8,PC,Xn): the target is the table's base
};
PcOperand PcOperandOf(std::uint16_t opcode);

// Where an absolute long source operand ((xxx).l or #imm.l of an address
// load: lea, pea, move.l #, movem, move and arithmetic from memory) lies,
// in bytes after the first word; 0 when the word takes none.
int AbsoluteOperandOffset(std::uint16_t opcode);

// The first word of jsr or jmp to an absolute long address: the long after
// it names code, not data.
constexpr bool JumpsToAbsolute(std::uint16_t opcode) { return opcode == 0x4EB9 || opcode == 0x4EF9; }

// The target of (d8,PC,Xn) from its extension word at `at`, or -1 when the
// word has bits the 68000's brief format keeps clear (8 to 10).
inline std::int64_t IndexedTarget(std::int64_t at, std::uint16_t extension) {
    if (extension & 0x0700) return -1;
    return at + std::int8_t(extension & 0xFF);
}

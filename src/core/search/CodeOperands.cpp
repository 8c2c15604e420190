#include "core/search/CodeOperands.h"

namespace {

// The source operand's mode and register, as 6 bits: 7/2 is (d16,PC), 7/3
// (d8,PC,Xn), 7/1 (xxx).l, 7/4 an immediate.
constexpr std::uint16_t PcDisplacement = 0x3A;
constexpr std::uint16_t PcIndexed = 0x3B;
constexpr std::uint16_t AbsoluteLong = 0x39;
constexpr std::uint16_t Immediate = 0x3C;

// move's destination must be one the processor can write: not An for a
// byte, and of mode 7 only the absolute word and long.
bool MoveDestinationValid(std::uint16_t op) {
    const int size = op >> 12;  // 1 byte, 3 word, 2 long
    const int mode = (op >> 6) & 7, reg = (op >> 9) & 7;
    if (size == 0) return false;
    if (mode == 1) return size != 1;
    return mode != 7 || reg <= 1;
}

// or, sub, cmp, and, add (and their address and multiply/divide forms) with
// the operand as source: opmodes 0 to 3 and 7 of groups 8, 9, B, C and D.
bool ArithmeticFromSource(std::uint16_t op) {
    const int group = op >> 12;
    const int opmode = (op >> 6) & 7;
    const bool sourceGroup = group == 0x8 || group == 0x9 || group == 0xB || group == 0xC || group == 0xD;
    return sourceGroup && (opmode <= 3 || opmode == 7);
}

bool IsLea(std::uint16_t op) { return (op & 0xF1C0) == 0x41C0; }
bool IsPea(std::uint16_t op) { return (op & 0xFFC0) == 0x4840; }
bool IsMovemToRegisters(std::uint16_t op) { return (op & 0xFF80) == 0x4C80; }
bool IsMove(std::uint16_t op) { return op >> 14 == 0 && MoveDestinationValid(op); }

}  // namespace

PcOperand PcOperandOf(std::uint16_t op) {
    const std::uint16_t source = op & 0x3F;
    if (source != PcDisplacement && source != PcIndexed) return {};
    const bool indexed = source == PcIndexed;
    if (IsMovemToRegisters(op)) return {4, indexed};  // the register mask comes first
    if (IsLea(op) || IsPea(op) || IsMove(op) || ArithmeticFromSource(op)) return {2, indexed};
    return {};
}

int AbsoluteOperandOffset(std::uint16_t op) {
    const std::uint16_t source = op & 0x3F;
    if (source == Immediate) return (op & 0xF000) == 0x2000 && IsMove(op) ? 2 : 0;  // move.l #address
    if (source != AbsoluteLong) return 0;
    if (IsMovemToRegisters(op)) return 4;
    return IsLea(op) || IsPea(op) || IsMove(op) || ArithmeticFromSource(op) ? 2 : 0;
}

// The digitizer board a build of the A-scan control drives: how it is recognised
// and how its sampling rate is set. One source serves both boards.
//   BoardModel board(BoardKind::Monela);
//   if (board.Recognises(Inport(RegisterTable::kSignature))) ...
//   board.WriteRateCode(board.RateCode(SampleRate::Mhz40), regs, BoardPresence::Present, OfficeMode::Off);
#pragma once

#include <cstdint>

#include "controls/ascan/engine/RegisterTable.h"

namespace controls::ascan {

enum class BoardKind { Vistel, Monela };
enum class BoardPresence { Absent, Present };
enum class OfficeMode { Off, On };

// Sampling rates, fastest first.
enum class SampleRate { Mhz80, Mhz40, Mhz20, Mhz10, Mhz5, Mhz2_5 };

class BoardModel {
public:
    explicit BoardModel(BoardKind kind = BoardKind::Vistel) : kind_(kind) {}

    BoardKind Kind() const { return kind_; }

    // The two low bits of the signature are status bits and do not count.
    bool Recognises(std::uint16_t signature) const;

    // 0 at 80 MHz on both boards.
    std::uint8_t RateCode(SampleRate rate) const;

    // Programs the sampling rate; nothing at 80 MHz (code 0). The first board
    // takes the code in p7 and only when present; the second board takes it in
    // its own registers also when absent. Neither is written in office mode.
    void WriteRateCode(std::uint8_t code, const RegisterTable& regs, BoardPresence presence,
                       OfficeMode office) const;

private:
    BoardKind kind_;
};

}  // namespace controls::ascan

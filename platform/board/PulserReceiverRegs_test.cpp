/*
 * Checks how PulserReceiverRegs turns bytes written to its ports into front-end settings: gain
 * from P+12 and P+13 plus the range bit in P+7, filters from P+8 to P+10, damping and tuning
 * relays latched through their clear strobes, pulse shape from P+6 and pulser mode from P+7. Most
 * cases build a fresh object, so every register the case does not write keeps its start-up value.
 * The damping and tuning tests reuse one object to show that each strobe clears the previous code
 * before the next one is set. The last test checks the start-up settings and what reads return.
 */
#include "platform/board/PulserReceiverRegs.h"

#include <gtest/gtest.h>

namespace platform::board {
namespace {

TEST(PulserReceiverRegs, DecodesTheGainTheLibraryWrote) {
    struct Case {
        double gainDb;
        std::uint8_t reg1, reg2, rangeAndMode;
    };
    // Rows up to 60 dB write 0 to P+7; rows above 60 dB write 8. The same byte pair can then mean
    // a different gain, e.g. R1 = 81 gives 60.5 or 61 dB depending on R2.
    const Case cases[] = {
        {0.0, 55, 45, 0},    {12.0, 68, 80, 0},    {30.0, 86, 133, 0},  {36.0, 92, 150, 0},
        {60.0, 118, 220, 0}, {60.5, 81, 96, 8},    {61.0, 81, 98, 8},   {62.0, 82, 100, 8},
        {120.0, 155, 245, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gainDb);
        PulserReceiverRegs regs;
        regs.Write(12, c.reg1);
        regs.Write(13, c.reg2);
        regs.Write(7, c.rangeAndMode);
        const FrontEnd fe = regs.Decode();
        EXPECT_DOUBLE_EQ(fe.gainDb, c.gainDb);
        // The only nonzero rangeAndMode in the table is 8, so this expects bit 3 of P+7 to select
        // the high range.
        EXPECT_EQ(fe.gainRange, c.rangeAndMode ? GainRange::High : GainRange::Low);
    }
}

TEST(PulserReceiverRegs, GainOffTheLibrarysStepsDecodesWithinTheRegistersResolution) {
    // A host's 30.3 dB gives R1 = 87, R2 = 134.
    const double gain = PulserReceiverRegs::DecodeGainDb(87, 134, GainRange::Low);
    // 30.3 dB lies between the library's steps, so a tolerance of one step is allowed instead of
    // an exact match.
    EXPECT_NEAR(gain, 30.3, 0.3);
}

TEST(PulserReceiverRegs, DecodesTheFilterCodes) {
    struct Case {
        int port;
        std::uint8_t code;
        // A pointer to a member lets one loop check three different FrontEnd fields.
        double FrontEnd::*field;
        double mhz;
    };
    // Code 0 on P+8 decodes to 0 MHz, which FrontEnd treats as broadband. Each row writes only one
    // port, so the other two filters keep their defaults.
    const Case cases[] = {
        {8, 0, &FrontEnd::bandPassMHz, 0.0},    {8, 65, &FrontEnd::bandPassMHz, 0.5},
        {8, 9, &FrontEnd::bandPassMHz, 4.0},    {8, 3, &FrontEnd::bandPassMHz, 15.0},
        {9, 64, &FrontEnd::lowPassMHz, 0.65},   {9, 8, &FrontEnd::lowPassMHz, 5.2},
        {9, 1, &FrontEnd::lowPassMHz, 35.0},    {10, 32, &FrontEnd::highPassMHz, 0.35},
        {10, 4, &FrontEnd::highPassMHz, 2.8},   {10, 1, &FrontEnd::highPassMHz, 10.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P+" << c.port << " := " << int{c.code});
        PulserReceiverRegs regs;
        regs.Write(c.port, c.code);
        EXPECT_DOUBLE_EQ(regs.Decode().*c.field, c.mhz);
    }
}

TEST(PulserReceiverRegs, DampingLatchesThroughItsStrobe) {
    struct Case {
        std::uint8_t code;
        double ohm;
    };
    // One object serves every row, so a row passes only if the strobe on P+1 clears the relays the
    // previous row set; otherwise the old bits would stay set under the new code.
    const Case cases[] = {{0, 1000}, {62, 25}, {32, 500}, {24, 130}, {4, 90}, {48, 240}};
    PulserReceiverRegs regs;
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.code});
        // Strobe, release, code, release: the relays hold the code afterwards.
        regs.Write(1, 63);
        regs.Write(1, 0);
        regs.Write(0, c.code);
        regs.Write(0, 0);
        // The tolerance is 3 %, e.g. 25 ohm may decode as anything from 24.25 to 25.75 ohm.
        EXPECT_NEAR(regs.Decode().dampingOhm, c.ohm, c.ohm * 0.03);
    }
}

TEST(PulserReceiverRegs, TuningLatchesThroughItsStrobe) {
    PulserReceiverRegs regs;
    for (const std::uint8_t code : {31, 16, 0}) {
        // 31 on P+3 clears the five tuning bits. The last code, 0, shows the clear alone leaves
        // the relays at zero.
        regs.Write(3, 31);
        regs.Write(3, 0);
        regs.Write(2, code);
        regs.Write(2, 0);
        EXPECT_EQ(regs.Decode().tuningCode, code);
    }
}

TEST(PulserReceiverRegs, DecodesPulseShapeAndEnergy) {
    struct Case {
        std::uint8_t code;
        PulseShape shape;
        double value;  // uJ for a spike, ns for a square pulse
    };
    const Case cases[] = {{117, PulseShape::Spike, 40},   {114, PulseShape::Spike, 90},
                          {112, PulseShape::Spike, 160},  {108, PulseShape::Spike, 250},
                          {107, PulseShape::Square, 65},  {0, PulseShape::Square, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.code});
        PulserReceiverRegs regs;
        regs.Write(6, c.code);
        const FrontEnd fe = regs.Decode();
        EXPECT_EQ(fe.pulse, c.shape);
        // Each case checks the field that matters for its shape: energy for a spike, width for a
        // square pulse.
        EXPECT_DOUBLE_EQ(c.shape == PulseShape::Spike ? fe.spikeEnergyUj : fe.pulseWidthNs, c.value);
    }
}

TEST(PulserReceiverRegs, PulserModeHoldsAfterItsStrobeAndTheRangeBitFollowsTheGain) {
    PulserReceiverRegs regs;
    EXPECT_EQ(regs.Decode().mode, PulserMode::Single);
    // The next write drops the strobe bit but keeps bit 3. Mode must hold as Dual afterwards,
    // while range follows whatever byte is in P+7 now.
    regs.Write(7, 2 + 8);  // dual strobe, gain above 60 dB
    regs.Write(7, 8);
    EXPECT_EQ(regs.Decode().mode, PulserMode::Dual);
    EXPECT_EQ(regs.Decode().gainRange, GainRange::High);
    // Bit 0 strobes single mode. Writing 0 then releases the strobe and also clears the range bit,
    // so range drops to Low while mode stays latched.
    regs.Write(7, 1);
    regs.Write(7, 0);
    EXPECT_EQ(regs.Decode().mode, PulserMode::Single);
    EXPECT_EQ(regs.Decode().gainRange, GainRange::Low);
}

TEST(PulserReceiverRegs, StartsAsTheInstrumentLeavesItAndAnswersItsReads) {
    PulserReceiverRegs regs;
    const FrontEnd fe = regs.Decode();
    EXPECT_DOUBLE_EQ(fe.gainDb, 30.0);
    EXPECT_DOUBLE_EQ(fe.bandPassMHz, 0.0);
    EXPECT_DOUBLE_EQ(fe.highPassMHz, 0.35);
    EXPECT_DOUBLE_EQ(fe.lowPassMHz, 35.0);
    EXPECT_DOUBLE_EQ(fe.dampingOhm, 1000.0);
    EXPECT_EQ(fe.pulse, PulseShape::Spike);
    EXPECT_DOUBLE_EQ(fe.spikeEnergyUj, 250.0);
    EXPECT_EQ(fe.firingLevelCode, 115);

    EXPECT_EQ(regs.Read(11), 0xAF);
    EXPECT_EQ(regs.Read(15) & 0x80, 0);  // no pulser overload
    // Ports that are only latches read 0xFF, like an empty bus.
    EXPECT_EQ(regs.Read(12), 0xFF);      // write-only
    regs.Write(18, 0);
    regs.Write(4, 17);
    // Register returns the raw byte written, even for ports whose Read answers 0xFF.
    EXPECT_EQ(regs.Register(4), 17);
    EXPECT_EQ(regs.Decode().firingLevelCode, 17);
}

}  // namespace
}  // namespace platform::board

#include "controls/ascan/TraceReader.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/Timebase.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::ascan {
namespace {

using platform::portio::AccessKind;
using platform::portio::PortWrite;
using platform::portio::RecordingBus;
using platform::portio::ScopedPortBus;

constexpr RegisterTable kRegs = RegisterTable::Default();

TEST(TraceReader, ConvertsCorrectedSamplesByMode) {
    struct Case {
        int raw;
        std::int16_t corVal;
        std::uint16_t full, positive, negative, rf;
    };
    const Case cases[] = {
        {511, 0, 0, 0, 0, 511},          // the zero line
        {0, 0, 1023, 0, 1023, 0},        // bottom of the ADC: saturated downwards
        {1021, 3, 1023, 1023, 0, 1023},  // the correction pushes it over the top
        {600, 0, 178, 178, 0, 600},
        {400, 0, 222, 0, 222, 400},
        {511, -20, 40, 0, 40, 491},
        {10, -20, 1023, 0, 1023, 0},     // below zero after correction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "raw " << c.raw << " corVal " << c.corVal);
        const auto v = static_cast<std::int16_t>(c.raw + c.corVal);
        EXPECT_EQ(TraceReader::Convert(0, v), c.full);
        EXPECT_EQ(TraceReader::Convert(1, v), c.positive);
        EXPECT_EQ(TraceReader::Convert(2, v), c.negative);
        EXPECT_EQ(TraceReader::Convert(3, v), c.rf);
    }
}

class TraceReaderTest : public testing::Test {
protected:
    // Queues `samples` as the words the data register returns (upper bits set, as
    // the board may leave them).
    void Feed(const std::vector<std::uint16_t>& samples) {
        std::vector<std::uint16_t> words;
        for (auto s : samples) words.push_back(static_cast<std::uint16_t>(s | 0xFC00));
        bus_->QueueReads(kRegs.p1, words);
    }
    std::uint32_t DataReads() const {
        std::uint32_t n = 0;
        for (const auto& a : bus_->Log()) n += a.kind == AccessKind::ReadWord && a.port == kRegs.p1;
        return n;
    }

    std::shared_ptr<RecordingBus> bus_ = std::make_shared<RecordingBus>();
    ScopedPortBus scope_{bus_};
    std::vector<std::uint16_t> trace_ = std::vector<std::uint16_t>(1600, 0xEEEE);
};

TEST_F(TraceReaderTest, PerSampleReaderSkipsTheFirstSixSamplesAfterTheTrigger) {
    // E = N: the window starts at the trigger.
    const std::vector<std::uint32_t> bins(400, 0);
    Feed(std::vector<std::uint16_t>(294, 700));
    const TraceReader reader(kRegs, {300, 300, 0, 0, bins});
    EXPECT_EQ(reader.Read(0, trace_), 300u);
    EXPECT_EQ(DataReads(), 294u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(trace_[i], 0) << i;
    EXPECT_EQ(trace_[6], 378);
    EXPECT_EQ(trace_[299], 378);
    EXPECT_EQ(trace_[300], 0xEEEE);
    // Read address 0x80000 - 300 + 6.
    EXPECT_EQ(bus_->Writes(), (std::vector<PortWrite>{{0x240, 0xDA}, {kRegs.p4, 0xFE}, {kRegs.p5, 0x07}}));

    bus_->ClearLog();
    Feed(std::vector<std::uint16_t>(194, 300));
    const std::vector<std::uint32_t> rfBins(200, 0);
    const TraceReader rf(kRegs, {200, 200, 0, 0, rfBins});
    EXPECT_EQ(rf.Read(3, trace_), 200u);
    EXPECT_EQ(trace_[5], 511);
    EXPECT_EQ(trace_[6], 300);
}

TEST_F(TraceReaderTest, NoSkipWhenTheWindowStartsSixOrMoreSamplesLate) {
    const std::vector<std::uint32_t> bins(400, 0);
    for (auto [end, skip] : {std::pair{306, 0}, {305, 1}, {300, 6}, {200, 0}}) {
        SCOPED_TRACE(testing::Message() << "E " << end);
        EXPECT_EQ(TraceReader(kRegs, {300, end, 0, 0, bins}).Skip(), static_cast<std::uint32_t>(skip));
    }
}

TEST_F(TraceReaderTest, BinnedReaderSkipsWholeBinsAndKeepsTheLargestValue) {
    // 400 bins of six samples: bin 0 lies wholly in the skipped part.
    const std::vector<std::uint32_t> bins(400, 6);
    std::vector<std::uint16_t> samples;
    for (int j = 1; j < 400; ++j) {
        for (int s = 0; s < 6; ++s) samples.push_back(static_cast<std::uint16_t>(s == j % 6 ? 511 + j % 200 : 511));
    }
    Feed(samples);
    const TraceReader reader(kRegs, {2400, 2400, 0, 0, bins});
    EXPECT_EQ(reader.Read(0, trace_), 400u);
    EXPECT_EQ(DataReads(), 2394u);
    EXPECT_EQ(trace_[0], 0);
    EXPECT_EQ(trace_[1], 2);
    EXPECT_EQ(trace_[199], 398);
    EXPECT_EQ(trace_[399], 398);
}

TEST_F(TraceReaderTest, RejectClearsSmallRectifiedValuesButNotSaturationOrRF) {
    const std::vector<std::uint32_t> bins(400, 0);
    // Full wave: 536 -> 50, 537 -> 52, 0 -> saturated.
    Feed({536, 537, 0, 536});
    const TraceReader reader(kRegs, {10, 20, 0, 51, bins});
    ASSERT_EQ(reader.Read(0, trace_), 10u);
    EXPECT_EQ(trace_[0], 0);
    EXPECT_EQ(trace_[1], 52);
    EXPECT_EQ(trace_[2], 1023);
    Feed({536});
    const TraceReader rf(kRegs, {1, 20, 0, 51, bins});
    rf.Read(3, trace_);
    EXPECT_EQ(trace_[0], 536);
}

TEST_F(TraceReaderTest, RFBinnedKeepsBothExtremesInOrderAndJoinsHalfBins) {
    const std::vector<std::uint32_t> bins{3, 3, 2, 2, 1};
    // N above the 5 bins; E - N = 10 so nothing is skipped.
    Feed({511, 600, 400,    // both: 600 then 400
          511, 400, 511,    // only below: 400, then the mean towards the next bin
          700, 511,         // only above: 700, then towards the next
          511, 511,         // neither: 511, 511
          300});            // last bin, only below: its second point repeats it
    const TraceReader reader(kRegs, {11, 21, 0, 0, bins});
    ASSERT_EQ(reader.Read(3, trace_), 10u);
    EXPECT_EQ((std::vector<std::uint16_t>(trace_.begin(), trace_.begin() + 10)),
              (std::vector<std::uint16_t>{600, 400, 400, 550, 700, 605, 511, 511, 300, 300}));
}

TEST_F(TraceReaderTest, RFBinnedGivesSkippedBinsTheZeroLine) {
    const std::vector<std::uint32_t> bins{4, 4, 4};
    Feed({600, 601});  // bin 1 has two samples left after the skip of 6
    Feed({400, 450, 380, 500});
    const TraceReader reader(kRegs, {12, 12, 0, 0, bins});
    ASSERT_EQ(reader.Read(3, trace_), 6u);
    EXPECT_EQ((std::vector<std::uint16_t>(trace_.begin(), trace_.begin() + 6)),
              (std::vector<std::uint16_t>{511, 511, 601, 490, 380, 380}));
    EXPECT_EQ(DataReads(), 6u);
}

}  // namespace
}  // namespace controls::ascan

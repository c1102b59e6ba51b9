/*
 * Tests TraceReader against a RecordingBus, which queues the words the data register returns and
 * logs every port access; each test installs its bus through a ScopedPortBus and checks the log
 * afterwards. Small hand-worked cases pin the conversion tables, the skip of the first six samples
 * after the trigger, reject, and the RF bins' two points each. A randomized test then runs every
 * reader against a plain per-sample reference and compares points, the untouched rest of the
 * trace, the read address and the order of data reads. The last tests cover both the direct and
 * the binned path of the spectrum read.
 */
#include "controls/ascan/engine/TraceReader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ascan/engine/Timebase.h"
#include "platform/portio/RecordingBus.h"
#include "platform/portio/ScopedPortBus.h"

namespace controls::ascan {
namespace {

using platform::portio::AccessKind;
using platform::portio::PortWrite;
using platform::portio::RecordingBus;
using platform::portio::ScopedPortBus;

// The expected address writes below name port 0x240 where the reader writes regs_.addressLow, then
// p4 and p5.
constexpr RegisterTable kRegs = RegisterTable::Default();

TEST(TraceReader, ConvertsCorrectedSamplesByMode) {
    struct Case {
        int raw;
        std::int16_t corVal;
        std::uint16_t full, positive, negative, rf;
    };
    // Worked: full wave gives 2·600 − 1022 = 178 and 1022 − 2·400 = 222. 511 − 20 = 491 lies 20
    // below the line, giving 40. 1021 + 3 = 1024 saturates full and positive at 1023, and RF is
    // clamped to 1023. Both 0 and −10 saturate full and negative half, while RF shows 0.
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
        // The correction is added in 16-bit arithmetic before conversion, as ReadCorrected does;
        // Convert without a table uses the A-scan table.
        const auto v = static_cast<std::int16_t>(c.raw + c.corVal);
        EXPECT_EQ(TraceReader::Convert(0, v), c.full);
        EXPECT_EQ(TraceReader::Convert(1, v), c.positive);
        EXPECT_EQ(TraceReader::Convert(2, v), c.negative);
        EXPECT_EQ(TraceReader::Convert(3, v), c.rf);
    }
}

// The multichannel control's tables per read mode, at and beyond the converter's ends
// (a zero correction can carry a sample past them).
TEST(TraceReader, ChannelTablesConvertByReadMode) {
    // The samples reach 5 past each end of the converter and include both ends and the zero line.
    constexpr std::array<std::int16_t, 7> kSamples{-5, 0, 1, 511, 1022, 1023, 1030};
    using Row = std::array<std::uint16_t, kSamples.size()>;
    struct Case {
        const char* name;
        SampleTable table;
        int mode;
        Row expected;
    };
    // Direct full wave first maps anything outside 0..1023 to 1023, so −5 and 1030 both give
    // 2·|1023 − 511| = 1024; decimated clamps instead, so −5 gives 1022. The binned rows follow
    // the A-scan table except that negative half at 0 gives 1022, not saturation. RF clamps to
    // 0..1023 in every table.
    const Case cases[] = {
        {"direct full wave", SampleTable::ChannelDirect, 0, {1024, 1022, 1020, 0, 1022, 1024, 1024}},
        {"direct positive half", SampleTable::ChannelDirect, 1, {0, 0, 0, 0, 1022, 1024, 1023}},
        {"direct negative half", SampleTable::ChannelDirect, 2, {1023, 1022, 1020, 0, 0, 0, 0}},
        {"binned full wave", SampleTable::ChannelBinned, 0, {1023, 1023, 1020, 0, 1022, 1023, 1023}},
        {"binned positive half", SampleTable::ChannelBinned, 1, {0, 0, 0, 0, 1022, 1023, 1023}},
        {"binned negative half", SampleTable::ChannelBinned, 2, {1023, 1022, 1020, 0, 0, 0, 0}},
        {"decimated full wave", SampleTable::ChannelDecimated, 0, {1022, 1022, 1020, 0, 1022, 1024, 1024}},
        {"decimated positive half", SampleTable::ChannelDecimated, 1, {0, 0, 0, 0, 1022, 1024, 1024}},
        {"decimated negative half", SampleTable::ChannelDecimated, 2, {1022, 1022, 1020, 0, 0, 0, 0}},
        {"direct RF", SampleTable::ChannelDirect, 3, {0, 0, 1, 511, 1022, 1023, 1023}},
        {"decimated RF", SampleTable::ChannelDecimated, 3, {0, 0, 1, 511, 1022, 1023, 1023}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row got{};
        for (std::size_t i = 0; i < kSamples.size(); ++i) got[i] = TraceReader::Convert(c.mode, kSamples[i], c.table);
        EXPECT_EQ(got, c.expected);
    }
}

class TraceReaderTest : public testing::Test {
protected:
    // Queues `samples` as the words the data register returns (upper bits set, as
    // the board may leave them).
    void Feed(const std::vector<std::uint16_t>& samples) {
        std::vector<std::uint16_t> words;
        // The set upper bits check that every reader masks a word to its low 10 bits before
        // correcting it.
        for (auto s : samples) words.push_back(static_cast<std::uint16_t>(s | 0xFC00));
        bus_->QueueReads(kRegs.p1, words);
    }
    std::uint32_t DataReads() const {
        std::uint32_t n = 0;
        // Only word reads from the data register p1 count, not the address writes.
        for (const auto& a : bus_->Log()) n += a.kind == AccessKind::ReadWord && a.port == kRegs.p1;
        return n;
    }

    std::shared_ptr<RecordingBus> bus_ = std::make_shared<RecordingBus>();
    ScopedPortBus scope_{bus_};
    // 0xEEEE sentinels make any point a reader leaves unwritten, or writes past its count, show.
    std::vector<std::uint16_t> trace_ = std::vector<std::uint16_t>(1600, 0xEEEE);
};

TEST_F(TraceReaderTest, PerSampleReaderSkipsTheFirstSixSamplesAfterTheTrigger) {
    // E = N: the window starts at the trigger.
    const std::vector<std::uint32_t> bins(400, 0);
    // N = 300 is below the 400 bins, so Read picks the per-sample reader. E = N makes the skip 300
    // − 300 + 6 = 6, so 294 words are read. Full wave of 700 is 2·700 − 1022 = 378.
    Feed(std::vector<std::uint16_t>(294, 700));
    const TraceReader reader(kRegs, {300, 300, 0, 0, bins});
    EXPECT_EQ(reader.Read(0, trace_), 300u);
    EXPECT_EQ(DataReads(), 294u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(trace_[i], 0) << i;
    EXPECT_EQ(trace_[6], 378);
    EXPECT_EQ(trace_[299], 378);
    // Point 300 lies past N and keeps the sentinel. The read address 0x80000 − 300 + 6 = 0x7FEDA
    // goes out low byte first as 0xDA, 0xFE, 0x07.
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
    // The lead E − N is unsigned: 306 and 305 leave leads of 6 and 5, giving skips 0 and 1. E =
    // 200 below N wraps to a huge lead, so nothing is skipped.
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
        // In bin j one sample lies j % 200 above the zero line, which full wave turns into 2·(j %
        // 200): bin 1 gives 2, and bins 199 and 399 both give 398.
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
    // N = 10 under the 400 bins reads per sample, and E − N = 10 skips nothing. With reject 51,
    // 536 gives 50 and is cleared, 537 gives 52 and stays, and 0 saturates at 1023, which reject
    // keeps.
    const TraceReader reader(kRegs, {10, 20, 0, 51, bins});
    ASSERT_EQ(reader.Read(0, trace_), 10u);
    EXPECT_EQ(trace_[0], 0);
    EXPECT_EQ(trace_[1], 52);
    EXPECT_EQ(trace_[2], 1023);
    Feed({536});
    const TraceReader rf(kRegs, {1, 20, 0, 51, bins});
    rf.Read(3, trace_);
    // The RF point is the raw 536, since corVal is 0.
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
    // Eleven samples over five bins are read as RF bins of two points each; E − N = 10 skips
    // nothing.
    const TraceReader reader(kRegs, {11, 21, 0, 0, bins});
    // Bin 0 has 600 at offset 1 before 400 at offset 2. Bin 1 only dips to 400, so its second
    // point waits and becomes (400 + 700)/2 = 550 once bin 2 gives 700. Bin 2's own second point
    // becomes (700 + 511)/2 = 605 by integer halving, since bin 3 has no excursion and starts at
    // 511. The last bin's 300 is repeated.
    ASSERT_EQ(reader.Read(3, trace_), 10u);
    EXPECT_EQ((std::vector<std::uint16_t>(trace_.begin(), trace_.begin() + 10)),
              (std::vector<std::uint16_t>{600, 400, 400, 550, 700, 605, 511, 511, 300, 300}));
}

TEST_F(TraceReaderTest, RFBinnedGivesSkippedBinsTheZeroLine) {
    const std::vector<std::uint32_t> bins{4, 4, 4};
    Feed({600, 601});  // bin 1 has two samples left after the skip of 6
    Feed({400, 450, 380, 500});
    // E = N = 12 skips 6 samples: all four of bin 0 and two of bin 1. Bin 0 therefore reads as
    // 511, 511, and only 600 and 601 of bin 1 are queued; bin 2's samples all lie below 511, 500
    // included.
    const TraceReader reader(kRegs, {12, 12, 0, 0, bins});
    ASSERT_EQ(reader.Read(3, trace_), 6u);
    // Bin 1's high 601 waits and is joined to bin 2's low 380 as (601 + 380)/2 = 490. Bin 2's
    // second point, last in the trace, repeats 380. Six words are read in all.
    EXPECT_EQ((std::vector<std::uint16_t>(trace_.begin(), trace_.begin() + 6)),
              (std::vector<std::uint16_t>{511, 511, 601, 490, 380, 380}));
    EXPECT_EQ(DataReads(), 6u);
}

// The conversion table of the display modes, spelled out.
std::uint16_t ReferenceConvert(int mode, std::int16_t v) {
    // Full wave saturates at or beyond both ends, positive half only at the top, and negative half
    // only at 0 or below. Mode 3 and any other mode clamp to RF.
    switch (mode) {
        case 0: return v <= 0 || v >= 1023 ? 1023 : v > 511 ? 2 * v - 1022 : 1022 - 2 * v;
        case 1: return v >= 1023 ? 1023 : v > 511 ? 2 * v - 1022 : 0;
        case 2: return v <= 0 ? 1023 : v > 511 ? 0 : 1022 - 2 * v;
        default: return static_cast<std::uint16_t>(std::clamp<int>(v, 0, 1023));
    }
}

// Straightforward per-sample readers over the words the data register would return:
// one word per sample, converted and rejected on its own; `reads` counts the words taken.
struct Reference {
    const std::vector<std::uint16_t>& words;
    const ReadWindow& w;
    std::vector<std::uint16_t>& trace;
    // Words are taken in order through Next, so reads ends as the count a reader's data reads must
    // match.
    std::size_t reads = 0;

    // The value is masked to 10 bits, then corVal is added and the sum cast to 16 bits, so it
    // wraps like the reader's Corrected.
    std::int16_t Next() { return static_cast<std::int16_t>((words.at(reads++) & 0x3FF) + w.corVal); }
    std::uint16_t Rectified(int mode) {
        const std::uint16_t x = ReferenceConvert(mode, Next());
        // Saturation at 1023 is never rejected; anything else below the reject level becomes 0.
        return x != 1023 && x < w.rejectLevel ? 0 : x;
    }
    std::uint32_t Skip() const {
        // The same unsigned lead as TraceReader::Skip, so E below N skips nothing.
        const auto lead = static_cast<std::uint32_t>(w.endIndex) - w.samples;
        return lead < 6 ? w.samples - static_cast<std::uint32_t>(w.endIndex) + 6 : 0;
    }

    std::uint32_t Direct(int mode) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(w.samples, trace.size()));
        const std::uint32_t skip = std::min(Skip(), n);
        for (std::uint32_t i = 0; i < n; ++i) {
            // Skipped points take no word and get 511 in RF and 0 in the rectified modes.
            if (i < skip) trace[i] = mode == 3 ? 511 : 0;
            else trace[i] = mode == 3 ? ReferenceConvert(3, Next()) : Rectified(mode);
        }
        return n;
    }
    std::uint32_t Binned(int mode) {
        const auto k = static_cast<std::uint32_t>(std::min(w.bins.size(), trace.size()));
        std::uint32_t skip = Skip();
        for (std::uint32_t j = 0; j < k; ++j) {
            std::uint32_t size = w.bins[j];
            // A bin wholly inside the skip is 0 and reads nothing; a partly skipped bin reads only
            // what is left of it.
            if (skip >= size) {
                skip -= size;
                trace[j] = 0;
                continue;
            }
            size -= skip;
            skip = 0;
            std::uint16_t peak = 0;
            // The peak starts at 0, so an empty bin gives 0.
            for (std::uint32_t s = 0; s < size; ++s) peak = std::max(peak, Rectified(mode));
            trace[j] = peak;
        }
        return k;
    }
    std::uint32_t RFBinned() {
        const auto k = static_cast<std::uint32_t>(std::min(w.bins.size(), trace.size() / 2));
        std::uint32_t skip = Skip();
        int pending = -1;
        for (std::uint32_t j = 0; j < k; ++j) {
            std::uint32_t size = w.bins[j];
            std::uint16_t first = 511, second = 511;
            bool half = false;
            if (skip >= size) {
                skip -= size;
            } else {
                size -= skip;
                skip = 0;
                std::uint16_t high = 511, low = 511;
                std::uint32_t highAt = 0, lowAt = 0;
                for (std::uint32_t s = 0; s < size; ++s) {
                    const std::uint16_t v = ReferenceConvert(3, Next());
                    // Strict comparisons keep the first sample at each extreme, and their offsets
                    // decide which point comes first.
                    if (v > high) high = v, highAt = s;
                    if (v < low) low = v, lowAt = s;
                }
                if (high > 511 && low < 511) {
                    first = highAt < lowAt ? high : low;
                    second = highAt < lowAt ? low : high;
                } else if (high > 511 || low < 511) {
                    first = high > 511 ? high : low;
                    half = true;
                }
            }
            trace[2 * j] = first;
            trace[2 * j + 1] = second;
            // A waiting second point becomes the integer mean of its bin's first point and this
            // bin's first point.
            if (pending >= 0) trace[pending] = static_cast<std::uint16_t>((trace[pending - 1] + first) / 2);
            pending = half ? static_cast<int>(2 * j + 1) : -1;
        }
        // A half bin at the end has no next bin, so its second point repeats its first.
        if (pending >= 0) trace[pending] = trace[pending - 1];
        return 2 * k;
    }
};

// Stretches of noise around the zero line, one-sided excursions, flat zero line and
// saturation, with the unused upper bits set at random.
std::vector<std::uint16_t> Samples(std::size_t n, unsigned seed) {
    std::mt19937 engine(seed);
    auto uniform = [&](int lo, int hi) { return lo + static_cast<int>(engine() % static_cast<unsigned>(hi - lo + 1)); };
    std::vector<std::uint16_t> words;
    while (words.size() < n) {
        // Style 0 is full-range noise in runs of up to 3000 samples. Styles 1 and 2 stay on one
        // side of 511, and style 3 is the flat zero line. Style 4 stays near the line, but a
        // sample is 0 or 1023 about one time in four.
        const int style = uniform(0, 4);
        const int length = uniform(1, style == 0 ? 3000 : 400);
        for (int i = 0; i < length && words.size() < n; ++i) {
            int v = 511;
            switch (style) {
                case 0: v = uniform(0, 1023); break;
                case 1: v = uniform(511, 1023); break;
                case 2: v = uniform(0, 511); break;
                case 3: v = 511; break;
                default: v = uniform(0, 3) == 0 ? 1023 * uniform(0, 1) : uniform(400, 620); break;
            }
            // The unused upper six bits are set at random.
            words.push_back(static_cast<std::uint16_t>(v | uniform(0, 63) << 10));
        }
    }
    return words;
}

// Every reader against its per-sample reference: the same points and untouched rest of
// the trace, the same read address, and one data-register read per sample, in order.
// The windows cross the readers' chunks of words, skip into and past the first bins,
// have empty bins, and push the zero correction to both ends of 16-bit arithmetic.
TEST(TraceReaderChunks, EveryReaderMatchesThePerSampleReference) {
    struct Window {
        const char* what;
        std::uint32_t samples;
        std::int32_t end;
        std::int16_t corVal;
        std::uint16_t reject;
        std::vector<std::uint32_t> bins;  // empty: PartitionBins over `binCount`
        std::uint32_t binCount = 400;
    };
    // The 300-sample window leaves bins empty and skips 6, and E − N = 3 skips 3. The 9000 samples
    // span three of the reader's 4096-word chunks. corVal 32000 carries corrected samples past
    // 32767, so they wrap negative. Reject 2000 lies above every unsaturated value. The last
    // window's skip of 6 clears the bins of 2 and 3, takes one sample of the 5000-sample bin, then
    // meets two empty bins and a 7000-sample bin.
    const Window windows[] = {
        {"short, skip 6, empty bins", 300, 300, 0, 0, {}},
        {"default window, skip 3, reject", 2457, 2460, -20, 51, {}},
        {"several chunks, no skip", 9000, 9100, 35, 0, {}},
        {"RF bins, correction wraps upwards", 20000, 20002, 32000, 300, {}, 200},
        {"correction wraps downwards, reject above the scale", 5000, 5005, -32768, 2000, {}},
        {"skip spans bins, empty and chunk-spanning bins", 12010, 12010, 3, 20, {2, 3, 5000, 0, 0, 7000, 1, 4}},
    };
    using Reader = std::uint32_t (TraceReader::*)(std::span<std::uint16_t>) const;
    struct Kind {
        const char* name;
        Reader reader;
        int mode;
        enum { Direct, Binned, RFBinned } shape;
    };
    // Each reader is called directly, not through Read, so per-sample readers also run on windows
    // above the bin count and binned readers on windows below it.
    const Kind kinds[] = {
        {"ReadFullWave", &TraceReader::ReadFullWave, 0, Kind::Direct},
        {"ReadPositiveHalf", &TraceReader::ReadPositiveHalf, 1, Kind::Direct},
        {"ReadNegativeHalf", &TraceReader::ReadNegativeHalf, 2, Kind::Direct},
        {"ReadRF", &TraceReader::ReadRF, 3, Kind::Direct},
        {"ReadFullWaveBinned", &TraceReader::ReadFullWaveBinned, 0, Kind::Binned},
        {"ReadPositiveHalfBinned", &TraceReader::ReadPositiveHalfBinned, 1, Kind::Binned},
        {"ReadNegativeHalfBinned", &TraceReader::ReadNegativeHalfBinned, 2, Kind::Binned},
        {"ReadRFBinned", &TraceReader::ReadRFBinned, 3, Kind::RFBinned},
    };
    // The seed rises per window, so windows get different words while every reader of one window
    // sees the same words.
    unsigned seed = 1;
    for (const Window& win : windows) {
        const auto bins = win.bins.empty() ? Timebase::PartitionBins(win.samples, win.binCount) : win.bins;
        const ReadWindow w{win.samples, win.end, win.corVal, win.reject, bins};
        const auto words = Samples(win.samples, seed++);
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(testing::Message() << win.what << ", " << kind.name);
            // Both traces are 16 points longer than N and filled with sentinels, so a write past
            // the point count fails the comparison.
            std::vector<std::uint16_t> expected(win.samples + 16, 0xEEEE);
            Reference ref{words, w, expected};
            const std::uint32_t expectedPoints = kind.shape == Kind::Direct   ? ref.Direct(kind.mode)
                                                 : kind.shape == Kind::Binned ? ref.Binned(kind.mode)
                                                                              : ref.RFBinned();

            auto bus = std::make_shared<RecordingBus>();
            ScopedPortBus scope(bus);
            bus->QueueReads(kRegs.p1, words);
            std::vector<std::uint16_t> trace(expected.size(), 0xEEEE);
            EXPECT_EQ((TraceReader(kRegs, w).*kind.reader)(trace), expectedPoints);
            EXPECT_EQ(trace, expected);

            const std::uint32_t a = 0x80000 - win.samples + ref.Skip();
            const auto byte = [a](int shift) { return static_cast<std::uint16_t>((a >> shift) & 0xFF); };
            EXPECT_EQ(bus->Writes(),
                      (std::vector<PortWrite>{{0x240, byte(0)}, {kRegs.p4, byte(8)}, {kRegs.p5, byte(16)}}));
            const auto log = bus->Log();
            // The log must hold exactly the three address writes, then one data read per word the
            // reference took, in the queued order, so a reader may neither read ahead nor read
            // twice.
            ASSERT_EQ(log.size(), 3 + ref.reads);
            for (std::size_t i = 0; i < ref.reads; ++i) {
                const auto& read = log[3 + i];
                ASSERT_TRUE(read.kind == AccessKind::ReadWord && read.port == kRegs.p1 && read.value == words[i])
                    << "read " << i;
            }
        }
    }
}

// Up to 150 samples the pop-up shows each one, uncorrected; one more and it shows
// two points for each of 150 bins. The transform takes every sample either way.
TEST_F(TraceReaderTest, SpectrumReadsSamplesOrBinsAndFillsTheTransformInput) {
    struct Case {
        std::uint32_t samples;
        std::uint32_t points;
    };
    // 150 samples reach kDirectSpectrumSamples and stay direct; 151 go into 150 bins of two points
    // each.
    for (const Case c : {Case{150, 150}, Case{151, 300}}) {
        SCOPED_TRACE(c.samples);
        bus_->ClearLog();
        std::vector<std::uint16_t> samples(c.samples);
        // The samples alternate 420 and 600 with corVal 5. The direct path uses the raw 420 in
        // both trace and input, and the binned path uses the corrected 425.
        for (std::uint32_t i = 0; i < c.samples; ++i) samples[i] = static_cast<std::uint16_t>(i % 2 ? 600 : 420);
        Feed(samples);
        const auto bins = Timebase::PartitionBins(c.samples, 150);
        // The window ends 1000 samples after the trigger: nothing skipped.
        const TraceReader reader(kRegs, {c.samples, 1000, 5, 0, bins});
        // The input starts at 99, so its zeroing past the samples shows.
        std::vector<float> input(4096, 99.0f);
        EXPECT_EQ(reader.ReadSpectrum(trace_, input), c.points);
        EXPECT_EQ(DataReads(), c.samples);
        const bool direct = c.samples <= TraceReader::kDirectSpectrumSamples;
        // When binned, bin 0 starts with 425 whether it holds one sample or two, because 425 lies
        // below the line and comes first.
        EXPECT_EQ(trace_[0], direct ? 420 : 425) << "the correction counts only when binned";
        EXPECT_EQ(input[0], direct ? 420.0f - 511 : 425.0f - 511);
        EXPECT_EQ(input[1], direct ? 600.0f - 511 : 605.0f - 511);
        // The last sample is 600 when N is even and 420 when odd: 150 gives 600 − 511 = 89, and
        // 151 gives 425 − 511 = −86.
        EXPECT_EQ(input[c.samples - 1], c.samples % 2 ? (direct ? -91.0f : -86.0f) : (direct ? 89.0f : 94.0f));
        EXPECT_EQ(input[c.samples], 0.0f);
        EXPECT_EQ(input[4095], 0.0f);
    }
}

// A window longer than the transform fills its input and no further; the signal
// still shows the whole window.
TEST_F(TraceReaderTest, SpectrumInputStopsAtItsSize) {
    constexpr std::uint32_t kSamples = 5000;
    std::vector<std::uint16_t> samples(kSamples);
    for (std::uint32_t i = 0; i < kSamples; ++i) samples[i] = static_cast<std::uint16_t>(512 + i % 7);
    Feed(samples);
    const auto bins = Timebase::PartitionBins(kSamples, 150);
    // E − N = 1000 skips nothing. Only 4096 of the 4097 floats are passed, so the last one keeps
    // −7 as a guard.
    const TraceReader reader(kRegs, {kSamples, 6000, 0, 0, bins});
    std::vector<float> input(4097, -7.0f);
    EXPECT_EQ(reader.ReadSpectrum(trace_, std::span(input).first(4096)), 300u);
    // All 5000 words are still read for the 300 trace points.
    EXPECT_EQ(DataReads(), kSamples);
    // With corVal 0, input i is 512 + i % 7 − 511; 4095 is a multiple of 7, so it gives 1.
    EXPECT_EQ(input[4095], static_cast<float>(1 + 4095 % 7));
    EXPECT_EQ(input[4096], -7.0f) << "nothing written past the input";
}

}  // namespace
}  // namespace controls::ascan

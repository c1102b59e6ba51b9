/*
 * Writes and reads the instrument's parameter files. Each file holds a frame (a mark byte and
 * version when the version is 1 or more, a model tag, a gap byte and a unit factor), then pulser
 * and receiver setting records, a display block, a hive blob when DGS mode is on, and an optional
 * trailing frozen offset. Serialize writes through ParamFile with a position that each write
 * advances. Parse reads through Reader, which yields zeros past the end and is checked at block
 * ends. The write and read helpers mirror each other field for field, so any change to the byte
 * order must be made on both sides.
 */
#include "engine/ParameterFile.h"

#include <cmath>
#include <cstring>

#include "instrument/ParamFile.h"
#include "platform/base/LittleEndian.h"
#include "platform/text/Ansi.h"

namespace engine {

namespace {

using display::DACPoint;
using display::DisplayBlock;
using display::SettingRecord;
using instrument::ParamFile;

// Whether each record carries a step index (numeric settings), in file order.
constexpr bool kPulserNumeric[] = {false, false, true, false};
constexpr bool kReceiverNumeric[] = {true, false, false, false};
// Sized by DisplayBlock::kRecords, so extra flags fail to compile while missing ones would
// silently default to false.
constexpr bool kDisplayNumeric[DisplayBlock::kRecords] = {true,  true, false, true,  true,  true, false,
                                                          true,  true, true,  false, true,  true, false,
                                                          false, true, true,  true,  false, true};
constexpr int kDisplayRecord = 10;  // the Display setting: mode 4 is the spectrum
constexpr float kSpectrumMode = 4;
// Text fields are exactly this many bytes, which keeps every later field at a fixed offset.
constexpr std::size_t kTextField = 10;
constexpr std::size_t kTagLength = 6;
// A hive needs at least this many header bytes; the length of its bins is a 32-bit little-endian
// value at kHiveBinsSize within the header.
constexpr std::size_t kHiveHeader = 0x1000;
constexpr std::size_t kHiveBinsSize = 0x28;

// True is stored as -1 and false as 0; Reader::Flag takes any nonzero value as true.
std::int16_t Flag(bool on) { return on ? std::int16_t{-1} : std::int16_t{0}; }

// A text field: that many characters of the ANSI code page, blank-padded.
void WriteText(ParamFile& file, std::int32_t& position, const std::string& text) {
    // Characters outside the code page are lost, and the resize cuts longer text to kTextField
    // bytes or pads shorter text with blanks.
    std::string field = platform::text::Utf8ToAnsiLossy(text);
    field.resize(kTextField, ' ');
    file.WriteBytes(position, std::span(reinterpret_cast<const std::uint8_t*>(field.data()), field.size()));
}

// Each record is a single, followed by an int16 step index only where flagged; the pulser records
// therefore take 4+4+6+4 = 18 bytes.
template <std::size_t N>
void WriteRecords(ParamFile& file, std::int32_t& position, const std::array<SettingRecord, N>& records,
                  const bool (&numeric)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        file.WriteSingle(position, records[i].value);
        if (numeric[i]) file.WriteInt16(position, records[i].stepIndex);
    }
}

// Each point takes 10 bytes and no count is written here; the caller writes the count ahead of the
// points.
void WritePoints(ParamFile& file, std::int32_t& position, const std::vector<DACPoint>& points) {
    for (const DACPoint& p : points) {
        file.WriteSingle(position, p.time);
        file.WriteSingle(position, p.gain);
        file.WriteInt16(position, p.amplitude);
    }
}

void WriteValues(ParamFile& file, std::int32_t& position, const std::vector<std::int16_t>& values) {
    for (const std::int16_t v : values) file.WriteInt16(position, v);
}

// A reader that remembers the first shortfall, so a block reads straight through and
// is judged once at its end.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, std::size_t at) : in_(bytes, at) {}
    std::size_t Position() const { return in_.Position(); }
    std::size_t Remaining() const { return in_.Remaining(); }
    bool Ok() const { return !in_.RanPastEnd(); }
    // Every getter returns 0 on a shortfall, and in_ remembers it, so callers read a whole run and
    // then test Ok once.
    std::uint8_t U8() { return in_.U8().value_or(0); }
    std::int16_t I16() { return in_.I16().value_or(0); }
    std::int32_t I32() { return in_.I32().value_or(0); }
    float Single() { return in_.Single().value_or(0.0f); }
    bool Flag() { return I16() != 0; }
    std::string Text(std::size_t n) {
        const auto bytes = in_.Bytes(n);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    // A text field's code-page characters, as the system holds texts.
    std::string AnsiText(std::size_t n) { return platform::text::AnsiToUtf8(Text(n)); }
    template <std::size_t N>
    void Records(std::array<SettingRecord, N>& records, const bool (&numeric)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            records[i].value = Single();
            records[i].stepIndex = numeric[i] ? I16() : std::int16_t{0};
        }
    }
    // count must already be checked as non-negative and bounded, since a negative count cast to
    // size_t would be enormous; ReadDisplayBlock checks both before calling.
    std::vector<DACPoint> Points(int count) {
        std::vector<DACPoint> points(static_cast<std::size_t>(count));
        for (DACPoint& p : points) {
            p.time = Single();
            p.gain = Single();
            p.amplitude = I16();
        }
        return points;
    }
    std::vector<std::int16_t> Values(int count) {
        // Checks for 2 bytes per value before allocating, so a large count in a short file fails
        // without reserving memory.
        if (Remaining() < static_cast<std::size_t>(count) * 2) {
            (void)in_.Bytes(Remaining() + 1);  // marks the shortfall without a huge allocation
            return {};
        }
        std::vector<std::int16_t> values(static_cast<std::size_t>(count));
        for (std::int16_t& v : values) v = I16();
        return values;
    }

private:
    platform::LittleEndianReader in_;
};

// Same order as WriteDgs; oldCurve and savedDacCurve belong to the block, not to the DGS values.
void ReadDgs(Reader& in, DisplayBlock& b) {
    display::DGSValues& d = b.dgs;
    d.addGain = in.Single();
    d.angle = in.Single();
    d.crystalDia = in.Single();
    d.probeFreq = in.Single();
    d.delayMM = in.Single();
    d.delayVelocity = in.Single();
    d.matAtten = in.Single();
    d.transferLoss = in.Single();
    d.diameterIndex = in.I16();
    d.diameterText = in.AnsiText(kTextField);
    d.probeName = in.AnsiText(kTextField);
    d.matVelocity = in.Single();
    d.probeRange = in.Single();
    d.refAtten = in.Single();
    d.oldAngle = in.Single();
    b.oldCurve = in.I16();
    d.oldDacMode = in.I16();
    d.oldDacPoints = in.I16();
    d.oldDispDelay = in.Single();
    d.oldGain = in.Single();
    d.dgsGain = in.Single();
    d.oldProbDelay = in.Single();
    d.oldRange = in.Single();
    d.oldUSVel = in.Single();
    b.savedDacCurve = in.I16();
}

void WriteDgs(ParamFile& file, std::int32_t& position, const DisplayBlock& b) {
    const display::DGSValues& d = b.dgs;
    for (const float v : {d.addGain, d.angle, d.crystalDia, d.probeFreq, d.delayMM, d.delayVelocity, d.matAtten,
                          d.transferLoss}) {
        file.WriteSingle(position, v);
    }
    file.WriteInt16(position, d.diameterIndex);
    WriteText(file, position, d.diameterText);
    WriteText(file, position, d.probeName);
    for (const float v : {d.matVelocity, d.probeRange, d.refAtten, d.oldAngle}) file.WriteSingle(position, v);
    for (const std::int16_t v : {b.oldCurve, d.oldDacMode, d.oldDacPoints}) file.WriteInt16(position, v);
    for (const float v : {d.oldDispDelay, d.oldGain, d.dgsGain, d.oldProbDelay, d.oldRange, d.oldUSVel}) {
        file.WriteSingle(position, v);
    }
    file.WriteInt16(position, b.savedDacCurve);
}

// Inclusive at both ends: InRange(5, 5) holds, InRange(-1, 5) does not.
bool InRange(std::int32_t n, std::int32_t high) { return n >= 0 && n <= high; }

// The display block from the reader's position; false when it is cut short or a count
// or the reflector index lies outside what the instrument writes.
bool ReadDisplayBlock(Reader& in, DisplayBlock& b, std::int32_t version) {
    b.gateAlarmWord[0] = in.I32();
    b.gateAlarmWord[1] = in.I32();
    b.frozen = in.Flag();
    b.dgsMode = in.Flag();
    // The DGS curve count comes before the DGS values and the DAC fields, but its points are read
    // only after the DAC points.
    const std::int16_t dgsPoints = in.I16();
    ReadDgs(in, b);
    b.dacCurve = in.I32();
    b.dacMode = in.I32();
    const std::int32_t dacPoints = in.I32();
    // The counts are checked before Points allocates them, and a shortfall is checked here so that
    // counts read as zero past the end are not trusted.
    if (!in.Ok() || !InRange(dacPoints, ParameterFile::kMaxCurvePoints) ||
        !InRange(dgsPoints, ParameterFile::kMaxCurvePoints) ||
        !InRange(b.dgs.diameterIndex, ParameterFile::kMaxDiameterIndex)) {
        return false;
    }
    b.dacPoints = in.Points(dacPoints);
    b.dgsCurve = in.Points(dgsPoints);
    in.Records(b.records, kDisplayNumeric);
    if (!in.Ok()) return false;

    // The low 15 bits give the point count: a word of 5 means five points; the peak-hold flag is
    // taken from a bit of the same word.
    const auto word = static_cast<std::uint16_t>(in.I16());
    const int count = word & 0x7FFF;
    auto& pic = b.picture;
    // Spectrum mode is taken from the Display record rather than from the word, and the value is
    // rounded first, so a stored 4.2 still counts as spectrum.
    pic.spectrum = std::nearbyint(b.records[kDisplayRecord].value) == kSpectrumMode;
    pic.peakHold = !pic.spectrum && (word & display::PictureBlock::kPeakHoldBit) != 0;
    // Spectrum and trace pictures have different point limits.
    if (count > (pic.spectrum ? ParameterFile::kMaxSignalPoints : ParameterFile::kMaxTracePoints)) return false;
    // With a count of 0, nothing follows, not even the spectrum values or marks, matching the
    // writer, which skips them when there are no points.
    if (count > 0) {
        if (pic.spectrum) pic.spectrumValues = in.Values(display::PictureBlock::kSpectrumValues);
        pic.points = in.Values(count);
        if (pic.spectrum) {
            for (auto& m : pic.marks) {
                m.freq = in.Single();
                m.x = in.I16();
                m.y = in.I16();
            }
        }
    }
    // Files of version 0 have no curvature fields, and hasCurvature records that for the caller.
    b.hasCurvature = version >= 1;
    if (b.hasCurvature) {
        b.curvedObject = in.U8() != 0;
        b.diameter = in.Single();
        b.finiteThickness = in.U8() != 0;
        b.thickness = in.Single();
    }
    return in.Ok();
}

}  // namespace

// Requires the "regf" signature and a full header; the length is the header plus the bins, so a
// bins value of 0x2000 gives 0x3000. Because the size is already at least the header, the
// subtraction cannot wrap.
std::optional<std::size_t> ParameterFile::HiveLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHiveHeader || std::memcmp(bytes.data(), "regf", 4) != 0) return std::nullopt;
    const std::size_t bins = platform::GetLe32(bytes.data() + kHiveBinsSize);
    if (bins == 0 || bins > bytes.size() - kHiveHeader) return std::nullopt;
    return kHiveHeader + bins;
}

// At version 0 neither the mark nor the version is written, so Parse reads the file as unmarked
// and gives it version 0.
void ParameterFile::WriteFrame(ParamFile& file, std::int32_t& position, std::int32_t version, float unit) {
    if (version >= 1) {
        file.WriteByte(position, kMark);
        file.WriteInt32(position, version);
    }
    file.WriteBytes(position, std::span(reinterpret_cast<const std::uint8_t*>(kModelTag), kTagLength));
    file.WriteByte(position, 0);  // the gap
    file.WriteSingle(position, unit);
}

void ParameterFile::WriteDisplayBlock(ParamFile& file, std::int32_t& position, const DisplayBlock& b,
                                      std::int32_t version) {
    file.WriteInt32(position, b.gateAlarmWord[0]);
    file.WriteInt32(position, b.gateAlarmWord[1]);
    file.WriteInt16(position, Flag(b.frozen));
    file.WriteInt16(position, Flag(b.dgsMode));
    // The DGS curve count is written as an int16 here, while the DAC count further on is an int32.
    file.WriteInt16(position, static_cast<std::int16_t>(b.dgsCurve.size()));
    WriteDgs(file, position, b);
    file.WriteInt32(position, b.dacCurve);
    file.WriteInt32(position, b.dacMode);
    file.WriteInt32(position, static_cast<std::int32_t>(b.dacPoints.size()));
    WritePoints(file, position, b.dacPoints);
    WritePoints(file, position, b.dgsCurve);
    WriteRecords(file, position, b.records, kDisplayNumeric);

    const auto& pic = b.picture;
    // The count is cut to 16 bits; ReadDisplayBlock rejects any count above its limits.
    auto word = static_cast<std::uint16_t>(pic.points.size());
    // Peak hold is stored only for a non-spectrum picture with points, as the reader ignores it
    // otherwise.
    if (pic.peakHold && !pic.spectrum && word != 0) word |= display::PictureBlock::kPeakHoldBit;
    file.WriteInt16(position, static_cast<std::int16_t>(word));
    if (!pic.points.empty()) {
        if (pic.spectrum) WriteValues(file, position, pic.spectrumValues);
        WriteValues(file, position, pic.points);
        if (pic.spectrum) {
            for (const auto& m : pic.marks) {
                file.WriteSingle(position, m.freq);
                file.WriteInt16(position, m.x);
                file.WriteInt16(position, m.y);
            }
        }
    }
    if (version >= 1) {
        file.WriteByte(position, b.curvedObject ? 1 : 0);
        file.WriteSingle(position, b.diameter);
        file.WriteByte(position, b.finiteThickness ? 1 : 0);
        file.WriteSingle(position, b.thickness);
    }
}

std::vector<std::uint8_t> ParameterFile::Serialize(const ParameterFileContent& c) {
    ParamFile file;
    // Positions start at 1, matching the 1-based pulserPosition that Parse reports.
    std::int32_t position = 1;
    WriteFrame(file, position, c.version, c.unitFactor);
    WriteRecords(file, position, c.pulser, kPulserNumeric);
    // Only version 2 and later hold the firing level; Parse supplies kDefaultFiringLevel for older
    // files.
    if (c.version >= 2) file.WriteInt16(position, c.firingLevel);
    WriteRecords(file, position, c.receiver, kReceiverNumeric);
    WriteDisplayBlock(file, position, c.display, c.version);
    // Parse expects a hive right after the display block whenever dgsMode is set.
    if (c.display.dgsMode) file.WriteBytes(position, c.preDgs);
    if (c.frozenOffset) file.WriteSingle(position, *c.frozenOffset);
    return file.Bytes();
}

ParameterFile::Parsed ParameterFile::Parse(std::span<const std::uint8_t> bytes, float currentUnit) {
    Parsed out;
    if (bytes.empty()) return out;
    // A file with no mark starts straight with the tag and is read as version 0.
    const bool marked = bytes[0] == kMark;
    Reader in(bytes, marked ? 1 : 0);
    out.version = marked ? in.I32() : 0;
    const std::string tag = in.Text(kTagLength);
    // Any version reads: it only decides which records the file holds.
    if (!in.Ok() || tag != kModelTag) return out;
    (void)in.U8();  // the gap
    const float unit = in.Single();
    if (!in.Ok()) return out;
    // An exact comparison: any difference reports UnitMismatch with the stored unit and leaves the
    // content unread.
    if (unit != currentUnit) {
        out.fault = Fault::UnitMismatch;
        out.storedUnit = unit;
        return out;
    }

    ParameterFileContent& c = out.content;
    c.version = out.version;
    c.unitFactor = unit;
    // The 1-based file position of the first pulser record.
    out.pulserPosition = static_cast<std::int32_t>(in.Position()) + 1;
    in.Records(c.pulser, kPulserNumeric);
    c.firingLevel = c.version >= 2 ? in.I16() : kDefaultFiringLevel;
    in.Records(c.receiver, kReceiverNumeric);
    // Every early return leaves fault as Parsed sets it; only the end sets Fault::None.
    if (!in.Ok() || !InRange(c.firingLevel, kMaxFiringLevel)) return out;
    if (!ReadDisplayBlock(in, c.display, c.version)) return out;

    auto rest = bytes.subspan(in.Position());
    if (c.display.dgsMode) {
        const auto hive = HiveLength(rest);
        if (!hive) return out;
        // The hive is copied byte for byte and written back unchanged by Serialize.
        c.preDgs.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(*hive));
        rest = rest.subspan(*hive);
    }
    // The offset follows whenever the gain was frozen at saving, which the other channel
    // may have done; it applies only to a frozen trace. A save over a longer file may have
    // left that file's bytes behind: they are not read.
    if (rest.size() >= 4) c.frozenOffset = platform::GetLeSingle(rest.data());
    out.fault = Fault::None;
    return out;
}

}  // namespace engine

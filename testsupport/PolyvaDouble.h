// A recording stand-in for the multichannel A-scan control: answers every member by its
// dispatch number as the control does and logs each call with its kind and arguments.
//   auto ascan = std::make_shared<PolyvaDouble>();
//   channel.AttachAScan(ascan);
//   EXPECT_EQ(ascan->Ids(), (std::vector<DispId>{polyva::id::Range, polyva::id::ProbeDelay}));
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "controls/multiascan/ids/PolyvaIds.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"

namespace platform {
template <class T>
class DispatchTable;
}

namespace testsupport {

// Array arguments travel as a by-reference platform::Array (Variant::Ref(array)); the
// array's size is the caller's capacity and no copy into it ever goes past that.
// Curve records travel by address: 12-byte records of time (single), amplitude (16-bit),
// two spare bytes and gain (single).
class PolyvaDouble : public platform::Dispatch {
public:
    struct Entry {
        platform::DispId id = 0;
        platform::InvokeKind kind = platform::InvokeKind::Method;
        platform::Args args;  // values as passed, references resolved at the call

        // "41 put 0, 5900": number, kind, arguments; arrays as "array[n]".
        [[nodiscard]] std::string Text() const;
    };
    // The Text() of a logged call to `id`: Logged(polyva::id::USVelocity, "put 0, 5900").
    [[nodiscard]] static std::string Logged(platform::DispId id, std::string_view kindAndArgs);

    struct CurvePoint {
        float time = 0;
        std::int16_t amplitude = 0;
        float gain = 0;
        bool operator==(const CurvePoint&) const = default;
    };

    static constexpr int kFFTAnalyzerPoints = 1024;
    static constexpr int kFFTSignalPointsMax = 300;
    static constexpr int kTracePoints = 400;
    static constexpr int kTOFDTracePoints = 1600;
    static constexpr int kCurvePointsMax = 40;

    explicit PolyvaDouble(int channelsCount = 2);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;
    platform::ConnectionPoint* Events() override { return &events_; }

    // The log.
    const std::vector<Entry>& Log() const { return log_; }
    [[nodiscard]] std::vector<Entry> Calls(platform::DispId id) const;
    [[nodiscard]] std::vector<platform::DispId> Ids() const;
    [[nodiscard]] std::vector<std::string> Texts() const;
    void ClearLog() { log_.clear(); }

    // What the control answers.
    void SetChannelsCount(int count);
    void SetFFTPossible(bool possible) { fftPossible_ = possible; }
    void SetTrace(int index, std::vector<std::int16_t> points);
    void SetSpectrum(int index, std::vector<std::int16_t> spectrum, std::vector<std::int16_t> signal);
    void SetDacArray(int index, std::vector<std::int16_t> heights);
    void SetMeasurement(int index, int measurement, float value);
    // The measurement answers `flag` (1 no echo, 2 saturated, 3 zero amplitude, ...).
    void SetMeasurementFlag(int index, int measurement, std::int32_t flag);
    void SetFFTMark(int index, int markNo, float freq, std::int16_t x, std::int16_t y);
    void SetGateAPeak(int index, float time, std::int16_t amplitude);

    // What the control holds.
    [[nodiscard]] bool Frozen(int index) const;
    [[nodiscard]] bool TOFD(int index) const;
    [[nodiscard]] const std::vector<CurvePoint>& Curve(int index, int curveIndex) const;
    [[nodiscard]] const std::vector<std::int16_t>& FrozenTrace(int index) const;

private:
    struct Channel {
        std::int16_t prf = 0;
        std::int16_t averaging = 1;
        std::int16_t displayMode = 0;
        std::int16_t dacMode = 0;
        float dbmm = 0;
        bool frozen = false;
        bool peakHold = false;
        bool tofd = false;
        bool gateAVisible = false;
        std::vector<std::int16_t> trace;
        std::vector<std::int16_t> frozenTrace;
        std::vector<std::int16_t> spectrum;
        std::vector<std::int16_t> signal;
        std::vector<std::int16_t> dacArray;
        std::array<std::vector<CurvePoint>, 3> curves;
        std::map<int, float> measurements;
        std::map<int, std::int32_t> measurementFlags;
        std::array<float, 3> markFreq{-1.0f, -1.0f, -1.0f};
        std::array<std::int16_t, 3> markX{};
        std::array<std::int16_t, 3> markY{};
        float peakTime = 0;
        std::int16_t peakAmplitude = 0;
    };

    static const platform::DispatchTable<PolyvaDouble>& Table();

    Channel* Find(const platform::Variant& index);
    Channel& Checked(const platform::Variant& index);  // raises Invalid Channel Index
    Channel& At(int index);
    void RaiseDBMMChange(std::int16_t index, Channel& ch, std::int16_t pointCount);

    std::vector<Channel> channels_;
    std::vector<Entry> log_;
    platform::ConnectionPoint events_;
    bool fftPossible_ = true;
};

}  // namespace testsupport

// The curve points of a channel as a host may read them: a count and up to 40 points
// (time, gain, amplitude). Hosts can declare it but not create it; the library fills
// one from a channel engine (Kovra of either build is a Source) with LoadFromChannel.
//   auto data = DACData::Create();
//   if (data->LoadFromChannel(channel)) float t0 = data->Get(dacdata_id::DACTime, std::int16_t{0}).ToSingle();
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/com/Dispatch.h"

namespace platform {
template <class T>
class DispatchTable;
}

namespace instrument {

class VOXTRA;

class DACData : public platform::Dispatch {
public:
    static constexpr int kMaxPoints = 40;

    struct Point {
        float time = 0;          // µs
        std::int16_t amplitude = 0;  // 511 = full screen
        float gain = 0;          // dB
    };
    using Points = std::array<Point, kMaxPoints>;

    // A channel that hands out its active curve: the DGS list in DGS mode, else the DAC
    // list; no points with the curve mode none or TCG, or fewer than two points set.
    class Source {
    public:
        virtual ~Source() = default;
        // Fills `points` and answers how many are valid.
        virtual std::int16_t GetDACData(Points& points) = 0;
    };

    static std::shared_ptr<DACData> Create() { return std::make_shared<DACData>(); }

    std::int16_t DacPoints() const noexcept { return m_count; }
    // -1.0 (and -1 for the amplitude) for an index outside 0..DacPoints()-1.
    float DACTime(std::int16_t index) const;
    float Gain(std::int16_t index) const;
    std::int16_t Y(std::int16_t index) const;

    // Takes the points of a channel that is a Source; False, and nothing changed, for
    // any other channel.
    bool LoadFromChannel(const std::shared_ptr<VOXTRA>& channel);

    platform::Variant InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) override;
    platform::DispId GetIdOfName(std::string_view name) const override;

private:
    const Point* At(std::int16_t index) const;
    static const platform::DispatchTable<DACData>& DispatchMembers();

    std::int16_t m_count = 0;
    Points m_points{};
};

}  // namespace instrument

/*
 * Holds a copy of a channel's curve points and answers indexed reads of it through a shared
 * name/id dispatch table. LoadFromChannel copies the points out of a channel that implements
 * Source. The accessors read only that copy, bounded by the stored count, so later changes in the
 * channel show only after another load.
 */
#include "instrument/DACData.h"

#include <algorithm>

#include "instrument/InstrumentIds.h"
#include "instrument/VOXTRA.h"
#include "platform/com/DispatchTable.h"

namespace instrument {

const DACData::Point* DACData::At(std::int16_t index) const {
    // The stored count, not the array size, bounds the index: with 3 points, index 3 is refused
    // even though the array holds 40.
    if (index < 0 || index >= m_count) return nullptr;
    return &m_points[static_cast<std::size_t>(index)];
}

float DACData::DACTime(std::int16_t index) const {
    const Point* p = At(index);
    // Out-of-range indexes answer -1 instead of raising.
    return p ? p->time : -1.0f;
}

float DACData::Gain(std::int16_t index) const {
    const Point* p = At(index);
    return p ? p->gain : -1.0f;
}

std::int16_t DACData::Y(std::int16_t index) const {
    const Point* p = At(index);
    return p ? p->amplitude : std::int16_t{-1};
}

bool DACData::LoadFromChannel(const std::shared_ptr<VOXTRA>& channel) {
    auto* source = dynamic_cast<Source*>(channel.get());
    // A channel that is not a Source leaves the current points and count untouched.
    if (source == nullptr) return false;
    Points points{};
    const std::int16_t count = source->GetDACData(points);
    // The whole array is copied, including slots past the count.
    m_points = points;
    // A count beyond the table would let the reads past its end.
    m_count = std::clamp<std::int16_t>(count, 0, kMaxPoints);
    return true;
}

const platform::DispatchTable<DACData>& DACData::DispatchMembers() {
    using platform::Args;
    // Built once on first use and shared by every DACData; each indexed read takes its index from
    // the first argument.
    static const auto table =
        platform::DispatchTable<DACData>()
            .Get(dacdata_id::DacPoints, "DacPoints", [](DACData& d) { return d.DacPoints(); })
            .IndexedGet(dacdata_id::DACTime, "DACTime", 1, [](DACData& d, Args& a) { return d.DACTime(a[0].ToInt16()); })
            .IndexedGet(dacdata_id::Gain, "Gain", 1, [](DACData& d, Args& a) { return d.Gain(a[0].ToInt16()); })
            .IndexedGet(dacdata_id::Y, "Y", 1, [](DACData& d, Args& a) { return d.Y(a[0].ToInt16()); });
    return table;
}

platform::Variant DACData::InvokeMember(platform::DispId id, platform::InvokeKind kind, platform::Args& args) {
    // Calls and name lookups go through the same table, so a member is reachable only if it is
    // registered there.
    return DispatchMembers().Invoke(*this, id, kind, args);
}

platform::DispId DACData::GetIdOfName(std::string_view name) const { return DispatchMembers().IdOfName(name); }

}  // namespace instrument

/*
 * Builds the bag that hosting forms load into the multichannel control, tagged with the control's
 * exchange version so LargeMulti survives the load. Only MultiMode and LargeMulti follow the
 * caller; everything else is fixed at two channels, one row of two, unit "mm".
 */
#include "controls/multiascan/design/PolyvaDesign.h"

#include <cstdint>
#include <string>

#include "controls/multiascan/ids/PolyvaIds.h"

namespace controls::multiascan {

platform::com::PropertyBag PolyvaDesign(StartView start, MultiView multi) {
    platform::com::PropertyBag bag({polyva::kExchangeMajor, polyva::kExchangeMinor});
    bag.Set("ChannelsCount", std::int16_t{2});
    bag.Set("MultiRows", std::int16_t{1});
    bag.Set("MultiColumns", std::int16_t{2});
    bag.Set("MultiMode", start == StartView::Multi);
    bag.Set("SmallSingle", false);
    bag.Set("SingleChannel", std::int16_t{0});
    bag.Set("MultiViewRows", std::int16_t{1});
    bag.Set("MultiViewColumns", std::int16_t{2});
    bag.Set("MeasUnit", std::string("mm"));
    bag.Set("LargeMulti", multi == MultiView::Large);
    return bag;
}

}  // namespace controls::multiascan

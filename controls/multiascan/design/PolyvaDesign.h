// The multichannel control's design-time properties as the forms that host it store
// them: two channels, one row of two, unit "mm"; each form picks the view it opens in.
//   auto bag = PolyvaDesign(StartView::Multi, MultiView::Large);   // both channels, 400 x 420
//   host(polyva::kPolyvaProgId, bag, form, site, &error);
#pragma once

#include "platform/com/control/PropertyBag.h"

namespace controls::multiascan {

// The view at load: the single channel, or every channel in a multi view.
enum class StartView { Single, Multi };
// Which multi view: the grid of small cells, or the large cells stacked two at a time.
enum class MultiView { Grid, Large };

// Carries the control's exchange version, without which a load drops the large view.
platform::com::PropertyBag PolyvaDesign(StartView start, MultiView multi);

}  // namespace controls::multiascan

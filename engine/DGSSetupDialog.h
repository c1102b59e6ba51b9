// The DGS setup dialog as the channel drives it: created new for each setup, given the
// channel, placed, shown modally. The build supplies it through the channel's policy.
//   auto dialog = policy.newDGSDialog();  dialog->AttachVoxtra(channel);
//   dialog->Move(left, top);  dialog->ShowModal();   // returns when it closes
#pragma once

namespace instrument {
class VOXTRA;
}

namespace engine {

class DGSSetupDialog {
public:
    virtual ~DGSSetupDialog() = default;
    virtual void AttachVoxtra(instrument::VOXTRA& channel) = 0;
    // Size and place in twips.
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual void Move(float left, float top) = 0;
    virtual void ShowModal() = 0;
    // Ends a running dialog as its Close does: the window it serves has gone.
    virtual void End() {}
};

}  // namespace engine

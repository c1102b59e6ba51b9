// The logic of the DGS setup dialog for one channel: the probe list from the DGS folder,
// the dialog's own gain that the channel follows, the step choice, the reference block
// by range and the three states editing, curve created and DGS on.
//   DGSSetup setup;  setup.AttachVoxtra(channel);  setup.Load(libraryFolder);
//   setup.Echo(true);  setup.Apply();  ...  setup.Close();
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Signal.h"
#include "platform/com/Dispatch.h"

namespace instrument {
class PRProperty;
class VOXTRA;
}  // namespace instrument
namespace platform::outside {
class ISpin;
}
namespace platform::ui {
class LabelControl;
class PictureSurface;
}  // namespace platform::ui

namespace dialogs {

class DGSSetup {
public:
    enum class State { Editing, CurveCreated, DGSOn };
    // The reference block that the range calls for: picture 0, 1 or 2.
    struct RefBlock {
        int picture;
        const char* subscript;
        const char* pad;
    };

    // The form's controls that the channel's lists and settings are bound to while the
    // dialog is loaded; any may be null.
    struct Row {
        platform::outside::ISpin* spin = nullptr;
        platform::ui::LabelControl* label = nullptr;
        platform::ui::PictureSurface* value = nullptr;
    };
    struct Controls {
        platform::DispatchPtr probeList;     // drop-down lists: Text, ListIndex, Clear, AddItem, Click
        platform::DispatchPtr diameterList;
        Row gain, transferLoss, matAtten, refAtten;
    };

    DGSSetup();
    ~DGSSetup();
    DGSSetup(const DGSSetup&) = delete;
    DGSSetup& operator=(const DGSSetup&) = delete;

    // Probe names of the "DGS" folder under `libraryFolder`: file names without their
    // extension, upper case, ascending by character code.
    static std::vector<std::string> ProbeNames(const std::filesystem::path& libraryFolder);
    // The entry to select for a stored name: the first for a blank name; -1 when the list
    // is empty or lacks the name.
    static int ProbeIndex(const std::vector<std::string>& names, const std::string& stored);
    static RefBlock RefBlockFor(float range);
    // "+2 dB", "0 dB", "-2 dB".
    static std::string AddGainText(float addGain);
    // The help topic of a control as the form names it ("ISpin1": its spin's HelpRequest);
    // 0 for the lists and the correction line, which have none.
    static std::uint32_t HelpTopic(std::string_view control);

    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) { channel_ = std::move(channel); }
    bool Attached() const { return channel_ != nullptr; }
    instrument::VOXTRA& Channel() const { return *channel_; }
    // Blocks the hot keys, hands the lists to the channel, binds the DGS settings to
    // page 0, builds the gain and the probe list and selects the stored probe (whose
    // click reaches the channel); a folder without probe files leaves the echo and apply
    // buttons off.
    void Load(const std::filesystem::path& libraryFolder, const Controls& controls);
    void Load(const std::filesystem::path& libraryFolder);
    // The first showing: DGS on when the channel is already in DGS mode.
    void FirstShow();

    const std::vector<std::string>& Probes() const { return probes_; }
    int SelectedProbe() const { return selectedProbe_; }
    bool HasProbes() const { return !probes_.empty(); }
    State CurrentState() const { return state_; }
    bool ApplyEnabled() const { return HasProbes() && state_ == State::CurveCreated; }
    bool ModifyEnabled() const { return state_ != State::Editing; }
    bool EditingEnabled() const { return state_ == State::Editing; }
    // The echo buttons need a probe chosen: before it the curve has no reflector to
    // stand on.
    bool EchoEnabled() const { return HasProbes() && ProbeChosen() && state_ == State::Editing; }
    // A probe is selected in the list (without a list: the stored one was found).
    bool ProbeChosen() const;
    bool LineGrey() const { return state_ != State::Editing; }
    instrument::PRProperty& Gain() const { return *gain_; }
    std::string CorrectionLine() const;

    // The step options: 1 = 1 dB, 2 = 2 dB, 3 = 6 dB.
    void ChooseStep(std::int16_t choice);
    void Echo(bool referenceBlock);
    void Apply();
    void Modify();
    void Close();

private:
    void ChangeStep();

    std::shared_ptr<instrument::VOXTRA> channel_;
    std::shared_ptr<instrument::PRProperty> gain_;
    platform::Connection gainChanged_;
    Controls controls_;
    std::vector<std::string> probes_;
    int selectedProbe_ = -1;
    State state_ = State::Editing;
    bool loaded_ = false;
};

}  // namespace dialogs

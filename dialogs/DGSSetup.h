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
#include <vector>

#include "platform/base/Signal.h"

namespace instrument {
class PRProperty;
class VOXTRA;
}  // namespace instrument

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

    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel) { channel_ = std::move(channel); }
    // Blocks the hot keys, binds the DGS settings to page 0, builds the gain and the
    // probe list; a folder without probe files leaves the echo and apply buttons off.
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
    bool EchoEnabled() const { return HasProbes() && state_ == State::Editing; }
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
    std::vector<std::string> probes_;
    int selectedProbe_ = -1;
    State state_ = State::Editing;
    bool loaded_ = false;
};

}  // namespace dialogs

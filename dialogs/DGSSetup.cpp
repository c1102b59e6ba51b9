/*
 * Implements the DGS setup dialog's logic around one attached channel. Load binds the form's lists
 * and the three attenuation rows to the channel, builds a dialog-owned gain setting whose changes
 * are pushed into the channel's gain, and fills the probe list from the DGS folder. The buttons
 * then move a small state machine: Echo goes from Editing to CurveCreated, Apply turns DGS mode
 * on, and Modify turns it off and returns to Editing. Close undoes what Load set up and unblocks
 * the hot keys; the destructor calls it. Load dereferences the channel, so AttachVoxtra must come
 * first.
 */
#include "dialogs/DGSSetup.h"

#include <algorithm>
#include <cctype>

#include "dialogs/DialogTexts.h"
#include "instrument/PRModule.h"
#include "instrument/PRProperty.h"
#include "instrument/VOXTRA.h"
#include "platform/base/RegionalNumbers.h"
#include "platform/com/Variant.h"
#include "platform/outside/ISpin.h"
#include "platform/ui/MessageBox.h"

namespace dialogs {

namespace fs = std::filesystem;

DGSSetup::DGSSetup() = default;

DGSSetup::~DGSSetup() { Close(); }

std::vector<std::string> DGSSetup::ProbeNames(const fs::path& libraryFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // Errors from opening or advancing the iterator end the loop through `ec` instead of throwing,
    // so a missing DGS folder yields an empty list.
    for (fs::directory_iterator it(libraryFolder / "DGS", ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        // A name shorter than four characters cannot end in ".dgs". Entries that are not regular
        // files, such as subfolders, are skipped.
        if (file.size() < 4 || !it->is_regular_file(ec)) continue;
        std::string ext = file.substr(file.size() - 4);
        // The extension is compared case-insensitively, so both "A1.DGS" and "b2.dgs" pass.
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".dgs") continue;
        std::string name = file.substr(0, file.size() - 4);
        // Only the stem is upper-cased, so "b2.dgs" becomes "B2".
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    // std::string ordering compares character codes, so digits sort before letters. Because every
    // name is already upper case, letter case does not affect the order.
    std::sort(names.begin(), names.end());
    return names;
}

int DGSSetup::ProbeIndex(const std::vector<std::string>& names, const std::string& stored) {
    // An empty list gives -1 before the blank check, so ProbeIndex({}, "") is -1 rather than 0.
    if (names.empty()) return -1;
    const auto first = stored.find_first_not_of(' ');
    // An empty or all-space stored name selects the first probe.
    if (first == std::string::npos) return 0;
    // Only spaces are trimmed, from both ends: "B2        " becomes "B2". The match is
    // case-sensitive, so a stored "b2" is not found.
    const std::string trimmed = stored.substr(first, stored.find_last_not_of(' ') - first + 1);
    const auto it = std::find(names.begin(), names.end(), trimmed);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

DGSSetup::RefBlock DGSSetup::RefBlockFor(float range) {
    // The limits are strict: 199.9 gives picture 0, while exactly 200 gives picture 1, and exactly
    // 300 gives picture 2.
    if (range < 200) return {0, "K2", "2   "};
    if (range < 300) return {1, "K1(1,5)", "1  "};
    return {2, "K1", "1   "};
}

std::uint32_t DGSSetup::HelpTopic(std::string_view control) {
    static constexpr std::pair<std::string_view, std::uint32_t> kTopics[] = {
        {"Label1", 2940},       {"Label2", 2950},       {"CommExit", 2960},     {"CommModify", 2980},
        {"CommApplay", 2990},   {"CommRefEcho", 3000},  {"CommBackEcho", 3010}, {"LabelGain", 2450},
        {"DispGain", 2450},     {"ISpin1", 2450},       {"LabelMatAtt", 3020},  {"DispMatAtt", 3020},
        {"ISpin3", 3020},       {"LabelTrLoss", 3040},  {"DispTrLoss", 3040},   {"ISpin2", 3040},
        {"LabelRefAtt", 3080},  {"DispRefAtt", 3080},   {"ISpin4", 3080},       {"Label7", 3100},
        {"Option1Db", 3100},    {"Option2Db", 3100},    {"Option6Db", 3100},
    };
    // This is a linear, case-sensitive search. The label, display and spin of one row share a
    // topic: LabelGain, DispGain and ISpin1 all give 2450.
    for (const auto& [name, topic] : kTopics) {
        if (name == control) return topic;
    }
    return 0;
}

std::string DGSSetup::AddGainText(float addGain) {
    // Only a strictly positive value gets a "+". A negative value keeps the minus from its own
    // number text, and zero gets no sign: 1.5 gives "+1.5 dB" and -2 gives "-2 dB".
    return (addGain > 0 ? "+" : "") + platform::WithUserSeparator(platform::Variant(addGain).ToText()) + " dB";
}

std::string DGSSetup::CorrectionLine() const {
    if (!channel_) return {};
    // The range picks the block's pad and subscript. For range 100 with no added gain, the line
    // reads "K2   ΔVK2 = 0 dB".
    const RefBlock block = RefBlockFor(channel_->Range()->Value());
    // The Delta is drawn in the symbol font; as text it is the Greek capital.
    return std::string("K") + block.pad + "\xCE\x94V" + block.subscript + " = " + AddGainText(channel_->DGSAddGain());
}

namespace {

// The language-string number that Echo passes to GetLangString for the message box caption.
constexpr std::int32_t kAttentionText = 113;

// Close passes an empty Row here to detach all three controls from the setting.
void Bind(instrument::PRProperty& setting, const DGSSetup::Row& row) {
    setting.SetSpin(row.spin);
    setting.SetCaptionLabel(row.label);
    setting.SetValueDisplay(row.value);
}

}  // namespace

// Binds no form controls, so no lists are handed to the channel and the rows stay unbound.
void DGSSetup::Load(const fs::path& libraryFolder) { Load(libraryFolder, Controls{}); }

void DGSSetup::Load(const fs::path& libraryFolder, const Controls& controls) {
    auto& module = instrument::Module();
    // Close clears this flag again; loaded_ is what makes Close act at all.
    module.HotKeysBlocked = true;
    loaded_ = true;
    controls_ = controls;
    auto& ch = *channel_;
    if (controls_.probeList) ch.DGSPrbCombobox(controls_.probeList);
    if (controls_.diameterList) ch.DGSDiamCombobox(controls_.diameterList);
    // The channel stays disabled while its settings are rebound, and is enabled again at the end
    // of the gain and step setup below.
    ch.Enabled(false);
    const std::pair<std::shared_ptr<instrument::PRProperty>, Row> rows[] = {
        {ch.MatAtten(), controls_.matAtten}, {ch.RefAtten(), controls_.refAtten}, {ch.TransferLoss(), controls_.transferLoss}};
    for (const auto& [setting, row] : rows) {
        setting->SetMenus({0});
        Bind(*setting, row);
        // This is provisional: ChooseStep below sets the step index again for all three rows and
        // the gain.
        setting->SetStepIndex(module.DGSStepChoice);
    }

    gain_ = std::make_shared<instrument::PRProperty>();
    gain_->SetDecimals(1);
    gain_->SetEditable(true);
    // The step index selects from this list: index 1 is 1 dB, 2 is 2 dB, 3 is 6 dB. Index 0 (0.5
    // dB) is set first and then replaced by ChooseStep.
    gain_->SetSteps({0.5f, 1, 2, 6});
    gain_->SetUnits("dB");
    gain_->SetNumericMode(true);
    gain_->SetMinValue(0);
    gain_->SetMaxValue(120);
    gain_->SetValue(ch.Gain()->Value());
    gain_->SetShowStepInCaption(false);
    gain_->SetStepIndex(0);
    gain_->SetMenus({0});
    Bind(*gain_, controls_.gain);
    gain_->SetCaptionText(LangText(ch, 185, "&Gain"));
    // The channel's gain follows the dialog even while DGS keeps it locked.
    gainChanged_ = gain_->ValueChanged.Connect([this] {
        if (!channel_) return;
        auto gain = channel_->Gain();
        // The channel's editable flag is saved and restored around the write, so a gain locked by
        // DGS mode stays locked after taking the dialog's value.
        const bool editable = gain->Editable();
        gain->SetEditable(true);
        gain->SetValue(gain_->Value());
        gain->SetEditable(editable);
    });
    const std::int16_t choice = module.DGSStepChoice;
    // A stored choice of 2 or 3 is kept. Anything else becomes 1: a stored 0 ends as the 1 dB step
    // and is written back to the module.
    ChooseStep(choice == 3 || choice == 2 ? choice : 1);
    ch.Enabled(true);
    ch.MenuNo(0);
    gain_->ActivateMenu(0);
    gain_->SetValue(ch.Gain()->Value());

    // The probe list is built after all bindings, so the rows are bound even when the folder turns
    // out to be empty.
    probes_ = ProbeNames(libraryFolder);
    if (probes_.empty()) {
        // Without a probe file there is nothing to set up from.
        platform::ui::ShowMessageBox({"No DGS probe file found in " + (libraryFolder / "DGS").string(), "Attention!",
                                      platform::ui::MsgButtons::Ok, platform::ui::MsgIcon::Exclamation});
        // With no probes, HasProbes keeps EchoEnabled and ApplyEnabled false, so neither button
        // can act.
        selectedProbe_ = -1;
        return;
    }
    selectedProbe_ = ProbeIndex(probes_, ch.DGSProbName());
    if (auto& list = controls_.probeList) {
        // Items are added in the sorted order of probes_, so a list index equals an index into
        // probes_.
        for (const auto& name : probes_) list->CallByName("AddItem", name);
        // A stored probe that is no longer in the folder selects nothing: the user picks one.
        if (selectedProbe_ >= 0) list->PutByName("ListIndex", static_cast<std::int16_t>(selectedProbe_));
    }
}

bool DGSSetup::ProbeChosen() const {
    // With a list, the list's current ListIndex decides, so a probe the user picks after Load also
    // counts.
    if (!controls_.probeList) return selectedProbe_ >= 0;
    return controls_.probeList->GetByName("ListIndex").ToInt16() >= 0;
}

void DGSSetup::FirstShow() {
    // Only Editing or DGSOn come out of here. CurveCreated is reached only through Echo.
    state_ = channel_ && channel_->DGSMode() ? State::DGSOn : State::Editing;
}

void DGSSetup::ChooseStep(std::int16_t choice) {
    // The choice is stored in the module, which is where the next Load reads it.
    instrument::Module().DGSStepChoice = choice;
    ChangeStep();
}

void DGSSetup::ChangeStep() {
    const std::int16_t index = instrument::Module().DGSStepChoice;
    // One index is applied to the dialog gain and the three channel rows, and each picks from its
    // own step list.
    if (gain_) gain_->SetStepIndex(index);
    if (!channel_) return;
    channel_->TransferLoss()->SetStepIndex(index);
    channel_->RefAtten()->SetStepIndex(index);
    channel_->MatAtten()->SetStepIndex(index);
}

void DGSSetup::Echo(bool referenceBlock) {
    // This guard needs probes, a chosen probe and the Editing state, so Echo does nothing after a
    // curve or while DGS is on.
    if (!EchoEnabled()) return;
    // The user sets the gain that brings the reference echo to the back-wall curve: an
    // echo above the screen or none at all would put the curve anywhere.
    if (const auto echo = channel_->ReferenceEcho();
        echo == instrument::ShownEcho::AboveScreen || echo == instrument::ShownEcho::Missing) {
        instrument::WarningBeep();
        const std::string what = echo == instrument::ShownEcho::AboveScreen
                                     ? "The reference echo is above the top of the screen."
                                     : "There is no reference echo on the screen.";
        platform::ui::ShowMessageBox({what + "\rSet the gain so that the echo reaches the back-wall curve, then "
                                             "press the echo button again.",
                                      channel_->GetLangString(kAttentionText), platform::ui::MsgButtons::Ok,
                                      platform::ui::MsgIcon::None});
        return;
    }
    // The on-screen check above runs first, so a refused echo never reaches CreateDGSCurve.
    const bool ok = channel_->CreateDGSCurve(referenceBlock);
    // The gain is re-read after either outcome, so the dialog shows whatever gain CreateDGSCurve
    // left on the channel.
    gain_->SetValue(channel_->Gain()->Value());
    if (ok) state_ = State::CurveCreated;
}

void DGSSetup::Apply() {
    // Acts only from CurveCreated, and only with probes present.
    if (!ApplyEnabled()) return;
    channel_->DGSMode(true);
    state_ = State::DGSOn;
}

void DGSSetup::Modify() {
    if (!ModifyEnabled()) return;
    // Switching DGS mode off may change the channel's gain (the test channel restores the gain
    // from before the curve), so the dialog gain is read back afterwards.
    channel_->DGSMode(false);
    gain_->SetValue(channel_->Gain()->Value());
    state_ = State::Editing;
}

void DGSSetup::Close() {
    // This makes a second Close, and the destructor after an explicit Close, do nothing.
    if (!loaded_) return;
    loaded_ = false;
    // Disconnecting first stops any later change of gain_ from reaching the channel.
    gainChanged_.Disconnect();
    if (channel_) {
        // Only the lists that Load handed over are taken back from the channel.
        if (controls_.diameterList) channel_->DGSDiamCombobox(nullptr);
        if (controls_.probeList) channel_->DGSPrbCombobox(nullptr);
        for (const auto& setting : {channel_->MatAtten(), channel_->RefAtten(), channel_->TransferLoss()}) Bind(*setting, {});
    }
    controls_ = {};
    channel_.reset();
    gain_.reset();
    instrument::Module().HotKeysBlocked = false;
}

}  // namespace dialogs

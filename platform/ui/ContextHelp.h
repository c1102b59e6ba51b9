// Context help through one service, so that tests record what was asked for: the owner
// window, the help file, the command and the context number, as the help engine takes them.
//   WinHelp(ownerWidget, helpFile, kHelpContextPopup, 2450);   // a pop-up of topic 2450
// Tests: ScopedHelpRecorder rec; ... rec.Calls()[0].data == 2450
// The help files lie outside the system and no viewer for their format exists here, so
// the screen's pop-up names the file and the topic asked for; it never shows topic text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform::ui {

// The help engine's command for a topic shown as a small pop-up window.
inline constexpr std::uint32_t kHelpContextPopup = 8;

struct HelpCall {
    const QWidget* owner = nullptr;
    std::string file;  // UTF-8, the system's code page here
    std::uint32_t command = 0;
    std::uint32_t data = 0;  // the context number for kHelpContextPopup
    bool operator==(const HelpCall&) const = default;
};

class ContextHelpService {
public:
    virtual ~ContextHelpService() = default;
    // False when the command is not carried out.
    virtual bool Show(const HelpCall& call) = 0;
};

// Asks the installed service; the default one shows a frameless pop-up near the cursor
// that closes on the next click or key (nothing without a widget application).
bool WinHelp(QWidget* owner, const std::string& file, std::uint32_t command, std::uint32_t data);

// Installs a recorder for its scope (tests): every call is kept and succeeds.
class ScopedHelpRecorder : public ContextHelpService {
public:
    ScopedHelpRecorder();
    ~ScopedHelpRecorder() override;
    ScopedHelpRecorder(const ScopedHelpRecorder&) = delete;
    ScopedHelpRecorder& operator=(const ScopedHelpRecorder&) = delete;

    bool Show(const HelpCall& call) override;
    const std::vector<HelpCall>& Calls() const { return calls_; }
    // The context numbers asked for, in order.
    std::vector<std::uint32_t> Topics() const;
    void Clear() { calls_.clear(); }

private:
    ContextHelpService* previous_;
    std::vector<HelpCall> calls_;
};

// Runs `action` whenever the right mouse button is released over `widget` while it is
// enabled (a view's trigger for a help pop-up); the watcher lives as long as the widget.
void OnRightButtonUp(QWidget& widget, std::function<void()> action);

}  // namespace platform::ui

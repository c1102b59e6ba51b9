// The demo's main window: the A-scan control's own window with a read-out line
// under it that a 100 ms timer refreshes from the control's measurements.
//   DemoWindow w(control);  if (!w.HasControl()) fail;  w.show();
//   if (const auto why = w.SavePicture("demo.png")) std::cerr << *why;
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "platform/com/control/Control.h"

namespace host {

class DemoWindow final : public QWidget {
public:
    static constexpr int kReadoutIntervalMs = 100;

    // Creates the control's window inside this one; the control must outlive it or
    // have its window destroyed first.
    // Gates: the timer polls the single A-scan control's gate measurements; Fixed: a
    // read-out line set by ShowReadout (a control with other members).
    enum class Readout { Gates, Fixed };
    explicit DemoWindow(std::shared_ptr<platform::com::Control> control, QWidget* parent = nullptr,
                        Readout readout = Readout::Gates);
    ~DemoWindow() override;

    // False when the control refused to create its window.
    bool HasControl() const { return view_ != nullptr; }
    void SetCaption(const std::string& text);
    // A fixed read-out line in place of the gate measurements.
    void ShowReadout(const std::string& text);
    // Refreshes the read-out now, as the timer does.
    void RefreshReadout();
    // What the window shows, as a PNG; nullopt when written, else why not (the file and
    // the system's reason).
    [[nodiscard]] std::optional<std::string> SavePicture(const std::filesystem::path& file);

private:
    std::shared_ptr<platform::com::Control> control_;
    QWidget* view_ = nullptr;
    QLabel* scene_ = nullptr;
    QLabel* readout_ = nullptr;
    QTimer timer_;
    bool fixedReadout_ = false;
};

}  // namespace host

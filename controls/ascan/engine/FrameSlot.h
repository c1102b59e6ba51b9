// Hands finished A-scan frames from the acquisition worker to the window: the
// worker publishes an immutable frame and never waits for the window, which takes
// the latest one on its own thread when the ready handler has told it to look.
//   slot.SetReadyHandler([w] { w->PostRepaint(); });   // must not block
//   if (auto frame = slot.Latest()) Paint(frame->points);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "controls/ascan/engine/SignalPath.h"

namespace controls::ascan {

// The drawn screen and where it goes on the window: the screen defines it, so the
// engine hands it on without knowing the canvas.
struct FramePicture;

struct AScanFrame {
    std::vector<std::uint16_t> points;  // the displayed points
    int displayMode = 0;                // the mode the points were built in
    TraceSize size = TraceSize::Normal;
    std::uint64_t sequence = 0;         // rises with every published frame
    std::shared_ptr<const FramePicture> picture;  // empty when nothing drew the points
};

class FrameSlot {
public:
    using ReadyHandler = std::function<void()>;

    // Runs on the publishing thread, outside any acquisition lock.
    void SetReadyHandler(ReadyHandler handler);
    void Publish(AScanFrame frame);
    std::shared_ptr<const AScanFrame> Latest() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const AScanFrame> latest_;     // guarded by mutex_
    std::shared_ptr<const ReadyHandler> handler_;  // guarded by mutex_
    std::uint64_t sequence_ = 0;                   // guarded by mutex_
};

}  // namespace controls::ascan

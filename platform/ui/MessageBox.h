// Modal message boxes through one service, so that tests answer and record them.
//   MessageBoxRequest r{"Text", "Attention!", MsgButtons::Ok, MsgIcon::None};
//   MsgResult answer = ShowMessageBox(r);
// Tests: ScopedMessageBoxRecorder rec; rec.Answer(MsgResult::Yes); ... rec.Shown()
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace platform::ui {

enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// Values as the platform numbers them.
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    std::string text;   // UTF-8; "\r" or "\n" break lines
    std::string title;  // empty: the application's name
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1;  // 1..3
    bool operator==(const MessageBoxRequest&) const = default;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MsgResult Show(const MessageBoxRequest& request) = 0;
};

// Shows through the installed service; the default service is a Qt dialog.
MsgResult ShowMessageBox(const MessageBoxRequest& request);

// Installs a service for the scope of the recorder (tests). Unanswered boxes
// answer with their first button (Ok, Abort, Yes or Retry).
class ScopedMessageBoxRecorder : public MessageBoxService {
public:
    ScopedMessageBoxRecorder();
    ~ScopedMessageBoxRecorder() override;
    ScopedMessageBoxRecorder(const ScopedMessageBoxRecorder&) = delete;
    ScopedMessageBoxRecorder& operator=(const ScopedMessageBoxRecorder&) = delete;

    void Answer(MsgResult next) { answers_.push_back(next); }
    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
    MsgResult Show(const MessageBoxRequest& request) override;

private:
    MessageBoxService* previous_;
    std::deque<MsgResult> answers_;
    std::vector<MessageBoxRequest> shown_;
};

}  // namespace platform::ui

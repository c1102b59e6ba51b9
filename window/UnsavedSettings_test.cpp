#include "window/UnsavedSettings.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/SystemReason.h"
#include "platform/com/AutomationError.h"
#include "platform/fs/SaveTemp.h"
#include "platform/ui/MessageBox.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempFolder.h"

namespace window {
namespace {

// The store's failure as its save reports it: the file, the system's reason and its code.
std::function<void()> Refused(int error) {
    return [error] {
        throw platform::AutomationError(platform::err::PathFileAccess,
                                        "cannot write to /store/machine.hive: " + platform::SystemReason(error),
                                        std::error_code(error, std::generic_category()));
    };
}

// The box of a save the store refused: the advice to a user who stays follows the reason
// given above it; free space is the advice of a full disk only.
TEST(UnsavedSettingsTest, TheAdviceToStayFollowsTheReason) {
    const testsupport::TempFolder temp;
    const std::string space = "No: the window stays; free some space and try again.";
    const std::string writable = "No: the window stays; make that drive writable and try again.";
    const std::string right = "No: the window stays; get the right to write that file and try again.";
    const std::string stays = "No: the window stays.";
    struct Case {
        const char* what;
        std::function<void()> save;
        std::string advice;
    };
    const Case cases[] = {
        {"a full disk", Refused(ENOSPC), space},
        {"a full quota", Refused(EDQUOT), space},
        {"a read-only file system", Refused(EROFS), writable},
        {"a refused permission", Refused(EACCES), right},
        {"an operation not permitted", Refused(EPERM), right},
        {"a failing disk", Refused(EIO), stays},
        {"a failure without a reason", [] { throw platform::AutomationError(platform::err::PathFileAccess); }, stays},
        // The reason travels from the file's write to the box.
        {"the write's own failure, past the file size limit",
         [&] {
             {
                 testsupport::FileSizeLimit limit(16);
                 (void)platform::fs::WriteWholeFile(temp.Path() / "machine.hive", std::string(64, 'x'));
             }
             const platform::AutomationError error = platform::PathFileAccessError();
             EXPECT_TRUE(error.Reason() == std::errc::file_too_large) << error.Reason().message();
             throw error;
         },
         stays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ui::ScopedMessageBoxRecorder boxes;
        boxes.Answer(platform::ui::MsgResult::No);
        std::string why;
        EXPECT_FALSE(SavedOrLetGo(c.save, "Close without saving them?", why));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        const std::string& text = boxes.Shown()[0].text;
        EXPECT_EQ(text, NotSavedText(why) + "\r\rClose without saving them?\r" + c.advice);
    }
}

}  // namespace
}  // namespace window

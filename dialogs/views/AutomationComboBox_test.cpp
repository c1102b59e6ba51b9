#include "dialogs/views/AutomationComboBox.h"

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractItemView>
#include <gtest/gtest.h>

#include "platform/outside/ControlSupport.h"

namespace dialogs {
namespace {

using platform::Args;
using platform::DispId;

// A sink that lets its only reference to the list go inside Click, the holder calling
// while it holds one of its own as a caller does: the form's own handler is not asked,
// nothing more is raised, and the list goes once the call or the choice is over.
TEST(AutomationComboBox, AHostThatLetsTheListGoInsideClickHearsNothingMore) {
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<AutomationComboBox>&)> input;
    };
    const Case cases[] = {
        {"a put of ListIndex",
         [](std::shared_ptr<AutomationComboBox>& list) {
             const std::shared_ptr<AutomationComboBox> caller = list;
             caller->PutByName("ListIndex", std::int16_t{1});
         }},
        {"the user's choice", [](std::shared_ptr<AutomationComboBox>& list) { emit list->activated(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = platform::outside::MakeSharedWidget<AutomationComboBox>(nullptr);
        list->CallByName("AddItem", std::string("first"));
        list->CallByName("AddItem", std::string("second"));
        const std::weak_ptr<AutomationComboBox> watch = list;
        int clicks = 0, afterwards = 0, formHeard = 0;
        list->Events()->Connect([&](DispId, Args&) {
            (list ? clicks : afterwards) += 1;
            list.reset();
        });
        const platform::ScopedConnection form = list->Click.Connect([&] { ++formHeard; });
        c.input(list);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(afterwards, 0) << "a click raised after the release";
        EXPECT_EQ(formHeard, 0) << "the form's handler asked for a list let go";
        EXPECT_TRUE(watch.expired());
    }
}

}  // namespace
}  // namespace dialogs

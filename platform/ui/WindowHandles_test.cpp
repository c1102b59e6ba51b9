/*
 * Checks both ways a host can name a window. Numbers from WindowHandle stay tied to one window and
 * go dead when it is deleted. Window-system ids from winId() resolve to their widget while it
 * exists.
 */
#include "platform/ui/WindowHandles.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace platform::ui {
namespace {

TEST(WindowHandles, NameAWindowOnlyWhileItLives) {
    EXPECT_EQ(WindowHandle(nullptr), 0);
    EXPECT_EQ(WindowFromHandle(0), nullptr);
    auto* first = new QWidget;
    QWidget second;
    const std::int32_t a = WindowHandle(first);
    const std::int32_t b = WindowHandle(&second);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(WindowHandle(first), a);  // the same number every time
    EXPECT_EQ(WindowFromHandle(a), first);
    EXPECT_EQ(WindowFromHandle(b), &second);
    // WindowHandle steps its numbers by 4, so a + 1 is never a number it gave.
    EXPECT_EQ(WindowFromHandle(a + 1), nullptr);
    delete first;
    // The table holds QPointers, so deleting the widget nulls its entry: a now resolves to null
    // while b still resolves.
    EXPECT_EQ(WindowFromHandle(a), nullptr);
    EXPECT_EQ(WindowFromHandle(b), &second);
}

TEST(WindowHandles, NameAWindowByItsWindowSystemId) {
    QWidget form;
    auto* child = new QWidget(&form);
    // winId() creates a native window on demand; the cast keeps the low 32 bits, as a host passes
    // them.
    const auto formId = static_cast<std::int32_t>(form.winId());
    const auto childId = static_cast<std::int32_t>(child->winId());
    ASSERT_NE(formId, 0);
    EXPECT_EQ(WindowFromHandle(formId), &form);
    EXPECT_EQ(WindowFromHandle(childId), child);
    delete child;
    EXPECT_EQ(WindowFromHandle(childId), nullptr);
    EXPECT_EQ(WindowFromHandle(0x7FFF0001), nullptr);
    EXPECT_EQ(WindowFromHandle(-1), nullptr);
}

}  // namespace
}  // namespace platform::ui

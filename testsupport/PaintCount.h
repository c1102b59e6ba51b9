// Counts the paint events a widget gets while the counter lives, for tests that check
// what repaints and what does not.
//   testsupport::PaintCount paints(*control->Window());  ...;  EXPECT_EQ(paints.count, 0);
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace testsupport {

class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~PaintCount() override { widget_.removeEventFilter(this); }
    PaintCount(const PaintCount&) = delete;
    PaintCount& operator=(const PaintCount&) = delete;

    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        return false;
    }

    int count = 0;

private:
    QWidget& widget_;
};

}  // namespace testsupport

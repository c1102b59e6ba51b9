// Test helpers for the menu controls: a throw-away folder, clicks and keys sent to a
// widget, and a widget drawn offscreen to a PNG file and read back.
//   QImage shot = ShotThroughPng(*window, "menu-2");   // pixels as the PNG holds them
//   Click(*button, Qt::LeftButton);
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace controls::menu::testing_support {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Press and release of `button` at `at` (the widget's centre by default).
inline void Click(QWidget& widget, Qt::MouseButton button, QPointF at = QPointF(-1, -1)) {
    if (at.x() < 0) at = QPointF(widget.width() / 2.0, widget.height() / 2.0);
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

inline void PressKey(QWidget& widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// The widget with its children drawn offscreen, saved as "<name>.png" in the test's
// temporary folder and loaded again.
inline QImage ShotThroughPng(QWidget& widget, const std::string& name) {
    const std::string file = (std::filesystem::path(testing::TempDir()) / (name + ".png")).string();
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(file), "PNG"));
    QImage image(QString::fromStdString(file), "PNG");
    EXPECT_FALSE(image.isNull()) << file;
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace controls::menu::testing_support

// Test helper of the menu controls: a widget drawn offscreen to a PNG file and read back
// (folders and input: testsupport/TempFolder.h and testsupport/WidgetInput.h).
//   QImage shot = ShotThroughPng(*window, "menu-2");   // pixels as the PNG holds them
#pragma once

#include <filesystem>
#include <string>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace controls::menu::testing_support {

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

#include "platform/ui/PictureBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/base/FireGuarded.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Activation.h"
#include "platform/ui/QtInput.h"

namespace platform::ui {

namespace {
// The platform's defaults for a picture box: button face behind button text.
constexpr gfx::Color kDefaultBack = gfx::SystemColor(15);
constexpr gfx::Color kDefaultFore = gfx::SystemColor(18);

int Pixel(double v) { return platform::RoundHalfAway(v); }
}  // namespace

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent), picture_(width(), height(), kDefaultBack), back_(kDefaultBack), fore_(kDefaultFore) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers every pixel
}

PictureBox::~PictureBox() = default;

gfx::Canvas& PictureBox::SyncedPicture() const {
    picture_.Resize(width(), height(), back_);
    return picture_;
}

double PictureBox::TextWidth(std::string_view text) const { return gfx::Canvas::TextWidth(text, font_); }
double PictureBox::TextHeight(std::string_view) const { return gfx::Canvas::TextHeight(font_); }
double PictureBox::ScaleWidth() const { return width(); }
double PictureBox::ScaleHeight() const { return height(); }

void PictureBox::SetBackColor(gfx::Color color) {
    back_ = color;
    SyncedPicture().Fill(back_);
    update();
}

void PictureBox::FillBox(double x1, double y1, double x2, double y2, gfx::Color color) {
    SyncedPicture().FillBox(Pixel(x1), Pixel(y1), Pixel(x2), Pixel(y2), color);
    x_ = x2;
    y_ = y2;
    update();
}

void PictureBox::Cls() {
    SyncedPicture().Fill(back_);
    x_ = 0;
    y_ = 0;
    update();
}

void PictureBox::Print(std::string_view text) {
    x_ += SyncedPicture().DrawText(Pixel(x_), Pixel(y_), text, font_, fore_);
    update();
}

// A box on a window that is not the active one brings its window forward with it, as a
// form's SetFocus does: the keys then reach the box, and the user sees where they go. A
// window that takes no keys (disabled under a tool, behind a modal dialog) stays where
// it is: the tool or dialog keeps the keyboard.
void PictureBox::SetFocus() {
    ActivateIfFocusable(*this);
    setFocus(Qt::OtherFocusReason);
}

bool PictureBox::SavePicture(const std::string& path) const { return SyncedPicture().SavePng(path); }

void PictureBox::Refresh() {
    FireGuarded([&] { Paint.Emit(); });
    update();
}

const gfx::Canvas& PictureBox::Picture() const { return SyncedPicture(); }

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, SyncedPicture().Image());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    SyncedPicture();
    FireGuarded([&] { Paint.Emit(); });
}

void PictureBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FireGuarded([&] { Paint.Emit(); });
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCodeFromQt(event->key(), event->modifiers());
    if (code == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    FireGuarded([&] { KeyDown.Emit(code, ShiftFromQt(event->modifiers())); });
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    FireGuarded([&] { GotFocus.Emit(); });
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    FireGuarded([&] { LostFocus.Emit(); });
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    clicks_.Press();
    QWidget::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) { clicks_.Release(*event, rect()); }

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) { clicks_.DoubleClick(*event); }

}  // namespace platform::ui

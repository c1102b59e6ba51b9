// The picture box control: a widget that shows a persistent picture which every
// drawing call changes at once, so the picture is there (and testable) unshown.
//   PictureBox box(form);  box.resize(113, 22);  box.SetFont({"MS Sans Serif", 12, true});
//   box.Print("30 dB");
//   gfx::Color c = box.Picture().PixelAt(5, 5);
#pragma once

#include <QWidget>

#include "platform/gfx/Canvas.h"
#include "platform/ui/ClickTracker.h"
#include "platform/ui/PictureSurface.h"

namespace platform::ui {

class PictureBox : public QWidget, public PictureSurface {
public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    double TextWidth(std::string_view text) const override;
    double TextHeight(std::string_view text) const override;
    double ScaleWidth() const override;
    double ScaleHeight() const override;

    gfx::Color BackColor() const override { return back_; }
    void SetBackColor(gfx::Color color) override;
    gfx::Color ForeColor() const override { return fore_; }
    void SetForeColor(gfx::Color color) override { fore_ = color; }

    double CurrentX() const override { return x_; }
    void SetCurrentX(double x) override { x_ = x; }
    double CurrentY() const override { return y_; }
    void SetCurrentY(double y) override { y_ = y; }

    void FillBox(double x1, double y1, double x2, double y2, gfx::Color color) override;
    void Cls() override;
    void Print(std::string_view text) override;

    const gfx::FontDesc& Font() const override { return font_; }
    void SetFont(const gfx::FontDesc& font) override { font_ = font; }

    void SetFocus() override;
    [[nodiscard]] bool SavePicture(const std::string& path) const override;

    // Raises Paint, then shows the picture again.
    void Refresh();
    // The persistent picture, at the widget's current size.
    const gfx::Canvas& Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // A hidden widget learns of its resize only when shown, so the picture follows
    // the widget's size whenever it is used.
    gfx::Canvas& SyncedPicture() const;

    mutable gfx::Canvas picture_;
    gfx::Color back_;
    gfx::Color fore_;
    gfx::FontDesc font_;
    double x_ = 0;
    double y_ = 0;
    ClickTracker clicks_{*this};
};

}  // namespace platform::ui

// The label control: a caption drawn in its fore colour on its back colour, in a
// face that the font layer resolves, word-wrapped inside the label and its border.
//   Label label(form);  label.SetAlignment(TextAlignment::Center);
//   label.SetForeColor(gfx::colors::Yellow);  label.SetCaption("Gain  0.5");
//   label.SetBorderStyle(LabelBorder::FixedSingle);   // a black line round it
#pragma once

#include <QWidget>

#include "platform/ui/ClickTracker.h"
#include "platform/ui/LabelControl.h"

namespace platform::ui {

enum class LabelBorder { None, FixedSingle };

class Label : public QWidget, public LabelControl {
public:
    explicit Label(QWidget* parent = nullptr);
    ~Label() override;

    const std::string& Caption() const override { return caption_; }
    void SetCaption(std::string caption) override;

    gfx::Color ForeColor() const override { return fore_; }
    void SetForeColor(gfx::Color color) override;
    gfx::Color BackColor() const override { return back_; }
    void SetBackColor(gfx::Color color) override;

    const gfx::FontDesc& Font() const override { return font_; }
    void SetFont(const gfx::FontDesc& font) override;

    TextAlignment Alignment() const override { return alignment_; }
    void SetAlignment(TextAlignment alignment) override;

    LabelBorder BorderStyle() const { return border_; }
    void SetBorderStyle(LabelBorder border);

    bool Visible() const override;
    void SetVisible(bool visible) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::string caption_;
    gfx::Color fore_;
    gfx::Color back_;
    gfx::FontDesc font_;
    TextAlignment alignment_ = TextAlignment::Left;
    LabelBorder border_ = LabelBorder::None;
    ClickTracker clicks_{*this};
};

}  // namespace platform::ui

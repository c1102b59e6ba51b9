// The measurement read-out label: green captions on black laid out once at creation
// ("s", "H", delta "VC" or the weld control's "t", "a", "H", delta "VC"), followed by
// the value texts the owner hands it.
//   CMeasLabel label;  label.withCurveField = curveMode != 0;
//   if (label.Create(host, {x, y + 160, x + 202, y + 220})) label.SetTexts(" = 12.5mm", " = 80%", " = -2.3 dB");
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "controls/scanimage/kit/KitWindow.h"
#include "controls/scanimage/kit/LabelLayout.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/IndexedCanvas.h"

namespace controls::scanimage::kit {

class CMeasLabel {
public:
    static constexpr int kControlId = 13394;
    static constexpr int kEdge = 2;  // the sunken client edge

    explicit CMeasLabel(LabelKind kind = LabelKind::ScanImage);
    ~CMeasLabel();
    CMeasLabel(const CMeasLabel&) = delete;
    CMeasLabel& operator=(const CMeasLabel&) = delete;

    // Set before every Create: the layout is fixed then.
    bool withCurveField = false;
    bool straightBeam = false;  // weld kind only

    // Makes the label, a visible child of `parent` over `geometry` (edge included),
    // and lays out its captions; a label made before is destroyed first.
    [[nodiscard]] bool Create(QWidget* parent, const platform::gfx::Rect& geometry);
    void DestroyWindow() { window_.Destroy(); }
    QWidget* Window() const { return window_.Get(); }

    // Shows exactly these texts after their captions; a text whose field the layout
    // lacks is not drawn (text3 and text4 are the deviation of each kind).
    void SetTexts(std::string_view text1, std::string_view text2, std::string_view text3, std::string_view text4 = {});

    const std::vector<LabelField>& Fields() const { return fields_; }
    // What the label shows, the client area; null without a window.
    const platform::gfx::Canvas* Composed() const { return composed_.get(); }

private:
    void DrawCaptions();

    LabelKind kind_;
    KitWindow window_;
    std::vector<LabelField> fields_;
    std::unique_ptr<platform::gfx::Canvas> composed_;
};

}  // namespace controls::scanimage::kit

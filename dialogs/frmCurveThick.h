// The curved object and thickness dialog: flat or curved with its outer diameter, wall
// thickness ignored or known; Apply hands the four values to the channel.
//   frmCurveThick dialog;  dialog.AttachVoxtra(channel);
//   dialog.SelectCurved();  dialog.DiameterUp();  dialog.Apply();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace instrument {
class VOXTRA;
}

namespace dialogs {

class frmCurveThick {
public:
    // Chooses the unit table by the library-wide unit.
    frmCurveThick();

    void AttachVoxtra(std::shared_ptr<instrument::VOXTRA> channel);

    float Diameter() const { return diameter_; }
    float Thickness() const { return thickness_; }
    bool Curved() const { return curved_; }
    bool ThicknessKnown() const { return thicknessKnown_; }
    // The diameter row is live while curved, the thickness row while the thickness is known.
    bool DiameterEnabled() const { return curved_; }
    bool ThicknessEnabled() const { return thicknessKnown_; }
    std::string DiameterCaption() const;
    std::string ThicknessCaption() const;
    std::string DiameterText() const;
    std::string ThicknessText() const;

    // The option buttons; a curved object always has a known thickness, and ignoring
    // the thickness makes the object flat.
    void SelectFlat() { curved_ = false; }
    void SelectCurved();
    void SelectThicknessKnown() { thicknessKnown_ = true; }
    void SelectIgnoreThickness();

    void DiameterUp();
    void DiameterDown();
    void ThicknessUp();
    void ThicknessDown();
    void DiameterNextStep();
    void ThicknessNextStep();
    // Arrow keys in a value box: up/right step up, down/left step down.
    void DiameterKey(int keyCode);
    void ThicknessKey(int keyCode);

    void Apply();
    void Cancel() { channel_.reset(); }

private:
    struct Limits {
        float lower;
        float upper;
    };
    float Round(double value) const;
    float Clamp(double value, Limits limits) const;
    void FitThicknessToDiameter();
    std::string Text(float value) const;
    std::string StepText(float step) const;

    std::shared_ptr<instrument::VOXTRA> channel_;
    std::string unitText_;
    std::vector<float> diameterSteps_;
    std::vector<float> thicknessSteps_;
    int decimals_ = 0;
    Limits diameterLimits_{};
    Limits thicknessLimits_{};
    std::size_t diameterStep_ = 3;
    std::size_t thicknessStep_ = 3;
    float diameter_ = 0;
    float thickness_ = 0;
    bool curved_ = false;
    bool thicknessKnown_ = false;
};

}  // namespace dialogs

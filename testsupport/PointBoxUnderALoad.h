// A label's double click on an imaging control whose scan a load replaces, at the
// ShowMeasRequest its handler hears or while the point box runs (a host's timer), with
// the same file again and with another: no box for the replaced scan's point, and no
// print request for it.
//   testsupport::PointBoxUnderALoad<CTofdPPCtrl> c{make, measure, load, doubleClick, show, print};
//   testsupport::ExpectNoPointOfAReplacedScan(c, {scan, other});
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/com/Dispatch.h"
#include "platform/com/control/AmbientSite.h"
#include "platform/ui/ModalDialog.h"

namespace testsupport {

template <class T>
struct PointBoxUnderALoad {
    std::function<std::shared_ptr<T>()> make;
    std::function<void(T&)> measure;                                   // loads the first scan, measures one height
    std::function<void(T&, const std::filesystem::path&)> load;        // loads a scan, asserting it loaded
    std::function<void(T&)> doubleClick;                               // on the height's label
    platform::DispId showRequest, printRequest;
    int outputButton;  // the box's button that asks for the print
};

template <class T>
void ExpectNoPointOfAReplacedScan(const PointBoxUnderALoad<T>& c, std::initializer_list<std::filesystem::path> loads) {
    QWidget form;
    form.resize(900, 700);
    for (const bool inTheBox : {false, true}) {
        for (const std::filesystem::path& load : loads) {
            SCOPED_TRACE(::testing::Message() << (inTheBox ? "while the box runs, " : "at ShowMeasRequest, ")
                                              << load.filename().string() << " loaded");
            const std::shared_ptr<T> control = c.make();
            platform::com::AmbientSite site{platform::com::UserMode::Run};
            control->SetSite(&site);
            ASSERT_NE(control->CreateControlWindow(&form), nullptr);
            form.show();
            QApplication::processEvents();
            c.measure(*control);
            std::vector<platform::DispId> heard;
            control->Events()->Connect([&](platform::DispId raised, platform::Args&) {
                heard.push_back(raised);
                if (!inTheBox && raised == c.showRequest) c.load(*control, load);
            });
            platform::ui::ScopedDialogAnswers answers;
            answers.Add([&](QDialog& box) {
                if (inTheBox) c.load(*control, load);
                platform::ui::ClickControl(box, c.outputButton);
            });
            c.doubleClick(*control);
            EXPECT_EQ(answers.Shown().size(), inTheBox ? 1u : 0u);
            EXPECT_EQ(std::ranges::count(heard, c.printRequest), 0);
            control->DestroyControlWindow();
        }
    }
}

}  // namespace testsupport

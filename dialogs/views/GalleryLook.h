// What a rendered dialog shows, for the gallery tests: the texts of its visible controls
// and how much of a colour lies in a part of its picture.
//   gallery::ExpectTexts(dialog, {"Firing Level", "OK"});
//   gallery::ExpectDrawnBoxes(dialog, picture);   // every value box has its text drawn
//   EXPECT_GT(gallery::Count(picture, area, qRgb(255, 255, 0)), 20);
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/gfx/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/PictureBox.h"

namespace dialogs::gallery {

// The texts a user reads on the dialog: its title, captions, buttons, list entries and
// the chosen entries of its combo boxes, of the controls shown.
inline std::vector<std::string> Texts(QWidget& dialog) {
    std::vector<std::string> texts;
    auto add = [&](const QString& text) {
        if (!text.isEmpty()) texts.push_back(text.toStdString());
    };
    add(dialog.windowTitle());
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dialog)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
        if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
        if (auto* c = qobject_cast<QComboBox*>(w)) add(c->currentText());
        if (auto* e = qobject_cast<QLineEdit*>(w)) add(e->text());
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) add(list->item(i)->text());
        }
        if (auto* label = dynamic_cast<platform::ui::Label*>(w)) add(QString::fromStdString(label->Caption()));
    }
    return texts;
}

// How many pixels of `area` in `picture` have `colour`.
inline int Count(const QImage& picture, const QRect& area, QRgb colour) {
    int n = 0;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) n += picture.pixel(x, y) == colour;
    }
    return n;
}

// Where `widget` lies in the picture of `dialog`.
inline QRect PlaceIn(const QWidget& dialog, const QWidget& widget) {
    return QRect(widget.mapTo(&dialog, QPoint(0, 0)), widget.size());
}

inline void ExpectTexts(QWidget& dialog, std::initializer_list<const char*> expected) {
    const std::vector<std::string> texts = Texts(dialog);
    for (const char* text : expected) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << "no \"" << text << "\" shown";
    }
}

// Every picture box the dialog shows (its values, drawn captions and curves) has at least
// `least` pixels off its back colour in the picture: something is drawn in it.
inline void ExpectDrawnBoxes(QWidget& dialog, const QImage& picture, int least = 10) {
    int boxes = 0;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        auto* box = dynamic_cast<platform::ui::PictureBox*>(w);  // a plain widget class to Qt
        if (!box || !box->isVisibleTo(&dialog)) continue;
        ++boxes;
        const platform::gfx::Color back = platform::gfx::ResolveColor(box->BackColor());
        const QRect area = PlaceIn(dialog, *box);
        const int plain = Count(picture, area, qRgb(platform::gfx::RedOf(back), platform::gfx::GreenOf(back),
                                                    platform::gfx::BlueOf(back)));
        EXPECT_GE((area & picture.rect()).width() * (area & picture.rect()).height() - plain, least)
            << "an empty box at " << area.x() << "," << area.y();
    }
    EXPECT_GT(boxes, 0) << "no value box shown";
}

// Every caption label the dialog shows draws a one-pixel black line round itself, with
// its back colour just inside the corners (on the form a neighbour may cover an edge, as
// the spin buttons do the value rows' last pixel); answers how many labels it looked at.
inline int ExpectBorderedLabels(QWidget& dialog) {
    const QRgb black = qRgb(0, 0, 0);
    int labels = 0;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        auto* label = dynamic_cast<platform::ui::Label*>(w);  // a plain widget class to Qt
        if (!label || !label->isVisibleTo(&dialog)) continue;
        ++labels;
        SCOPED_TRACE(label->Caption());
        const QImage picture = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect a = picture.rect();
        EXPECT_EQ(Count(picture, QRect(a.left(), a.top(), a.width(), 1), black), a.width());
        EXPECT_EQ(Count(picture, QRect(a.left(), a.bottom(), a.width(), 1), black), a.width());
        EXPECT_EQ(Count(picture, QRect(a.left(), a.top(), 1, a.height()), black), a.height());
        EXPECT_EQ(Count(picture, QRect(a.right(), a.top(), 1, a.height()), black), a.height());
        const platform::gfx::Color back = platform::gfx::ResolveColor(label->BackColor());
        const QRgb inside = qRgb(platform::gfx::RedOf(back), platform::gfx::GreenOf(back), platform::gfx::BlueOf(back));
        for (const QPoint& corner : {a.topLeft() + QPoint(1, 1), a.bottomRight() - QPoint(1, 1)})
            EXPECT_EQ(picture.pixel(corner), inside) << corner.x() << "," << corner.y();
    }
    return labels;
}

}  // namespace dialogs::gallery

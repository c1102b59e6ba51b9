/*
 * A widget laid over the host picture that shows a frequency as centred green text on black;
 * SetFrequency rebuilds the text and repaints at once.
 */
#include "controls/ascan/views/CFreqLabel.h"

#include <QPainter>

#include "platform/base/RegionalNumbers.h"

namespace controls::ascan {

CFreqLabel::CFreqLabel(QWidget* picture) : EventBoundary(picture) {
    setObjectName("FFTScreen");
    if (picture) setGeometry(picture->rect());
    show();
}

void CFreqLabel::SetFrequency(double mhz, FreqSign sign) {
    // Signed writes an explicit plus on positive values, and both forms keep two decimals with the
    // user's separator.
    text_ = platform::FormatForUser(sign == FreqSign::Signed ? "%+.2f MHz" : "%.2f MHz", {mhz});
    repaint();
}

void CFreqLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(QColor(0, 255, 0));
    painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(text_));
}

}  // namespace controls::ascan

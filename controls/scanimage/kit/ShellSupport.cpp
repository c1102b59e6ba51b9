/*
 * Converts host-supplied automation arguments for the imaging shells and draws their design-mode
 * picture: a variant holding a short or an array of shorts becomes a vector, a host file name
 * becomes a filesystem path, and design mode gets a fixed picture drawn with Qt. The functions
 * share no state.
 */
#include "controls/scanimage/kit/ShellSupport.h"

#include <QPainter>
#include <QString>

#include "platform/com/Array.h"
#include "platform/fs/DrivePaths.h"

namespace controls::scanimage {

std::vector<std::int16_t> HostShorts(const platform::Variant& arg) {
    // A non-array variant yields a one-element vector, so callers handle both forms the same way.
    if (arg.Type() != platform::VarType::Array) return {arg.ToInt16()};
    const platform::Array& array = arg.ToArray();
    std::vector<std::int16_t> values;
    values.reserve(static_cast<std::size_t>(array.Size()));
    // Counted from the lower bound: an upper bound of INT32_MAX has no index after it.
    for (std::int32_t k = 0; k < array.Size(); ++k) values.push_back(array.Get(array.LowerBound() + k).ToInt16());
    return values;
}

std::filesystem::path HostPath(const std::string& fileName) {
    // Only an ASCII letter followed by a colon counts as a drive path, so "C:" qualifies and "1:x"
    // does not.
    const bool drivePath = fileName.size() >= 2 && fileName[1] == ':' &&
                           ((fileName[0] >= 'A' && fileName[0] <= 'Z') || (fileName[0] >= 'a' && fileName[0] <= 'z'));
    if (drivePath) {
        auto mapped = platform::fs::MapWindowsPath(fileName);
        // An unmappable drive path returns an empty path rather than the text as given.
        return mapped ? *mapped : std::filesystem::path();
    }
    return std::filesystem::path(fileName);
}

void DrawDesignMode(QPainter& painter, int width, int height, std::string_view mode) {
    painter.fillRect(0, 0, width, height, Qt::white);
    painter.setPen(Qt::blue);
    painter.drawText(QRect(0, 0, width, height / 4), Qt::AlignCenter, "Tervask ActiveX control");
    painter.setPen(Qt::red);
    // The mode text is centred over the whole area, so it sits below the name line drawn in the
    // top quarter.
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter,
                     QString::fromUtf8(mode.data(), static_cast<qsizetype>(mode.size())));
}

}  // namespace controls::scanimage

#include "platform/print/PrinterPage.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <mutex>
#include <string_view>
#include <system_error>

#include "platform/fs/SaveTemp.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/FontResolver.h"
#include "platform/gfx/SymbolEncoding.h"

namespace platform::print {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPdfResolution = 600;

std::mutex lastPdfMutex;
std::optional<std::filesystem::path> lastPdf;  // guarded by lastPdfMutex

// Draws on a paint device whose painter starts at the printable area's top-left.
class DevicePage : public Page {
public:
    // A printer's page.
    explicit DevicePage(std::unique_ptr<QPagedPaintDevice> device) : device_(std::move(device)) {}
    // A PDF page: the document is made in memory and written to `pdfFile` whole at the end,
    // since the PDF writer does not see a write to its file fail.
    explicit DevicePage(std::filesystem::path pdfFile)
        : pdf_(std::make_unique<QBuffer>()), pdfFile_(std::move(pdfFile)) {
        pdf_->open(QIODevice::WriteOnly);
        auto writer = std::make_unique<QPdfWriter>(pdf_.get());
        writer->setResolution(kPdfResolution);
        writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                          QPageLayout::Millimeter));
        writer->setCreator("ORVEX");
        device_ = std::move(writer);
    }

    ~DevicePage() override {
        // A page dropped without EndDoc prints nothing.
        Abort();
    }

protected:
    void DrawLine(double x1, double y1, double x2, double y2) override {
        QPainter& p = Painter();
        p.setPen(Pen());
        p.drawLine(QPointF(Dev(x1), Dev(y1)), QPointF(Dev(x2), Dev(y2)));
    }

    void DrawPoint(double x, double y) override {
        QPainter& p = Painter();
        p.setPen(Pen());
        p.drawPoint(QPointF(Dev(x), Dev(y)));
    }

    void DrawBox(double x1, double y1, double x2, double y2) override {
        QPainter& p = Painter();
        p.setPen(Pen());
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(QPointF(Dev(x1), Dev(y1)), QPointF(Dev(x2), Dev(y2))).normalized());
    }

    void DrawFill(double x1, double y1, double x2, double y2, std::uint32_t rgb) override {
        QPainter& p = Painter();
        const QColor color(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                           static_cast<int>(rgb & 0xFF));
        p.fillRect(QRectF(QPointF(Dev(x1), Dev(y1)), QPointF(Dev(x2), Dev(y2))).normalized(), color);
    }

    void DrawCanvas(const gfx::Canvas& picture, double x, double y, double width, double height) override {
        QImage image = picture.Image().convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < image.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < image.width(); ++col)
                if ((line[col] & 0xFFFFFF) == 0xFFFFFF) line[col] = 0;
        }
        Painter().drawImage(QRectF(Dev(x), Dev(y), Dev(width), Dev(height)), image);
    }

    void DrawText(double x, double y, std::string_view text) override {
        QPainter& p = Painter();
        const QFont font = QtFont();
        const QFontMetricsF metrics(font, device_.get());
        const QPointF origin(Dev(x), Dev(y) + metrics.ascent());
        if (!pdfFile_.empty() && gfx::FontResolver::Instance().Resolve(Font().name).mapping != gfx::TextMapping::Plain) {
            // A PDF reader names a Symbol glyph by its code ("D" for the Delta): the glyphs
            // go on the page as outlines, and the characters they show lie over them as
            // invisible text, so that the page keeps its look and its text reads right.
            // Outlines come at the screen's resolution; the page's is finer.
            QPainterPath glyphs;
            glyphs.addText(QPointF(0, 0), font, Drawable(text));
            const double scale = metrics.ascent() / QFontMetricsF(font).ascent();
            p.fillPath(QTransform::fromTranslate(origin.x(), origin.y()).scale(scale, scale).map(glyphs), Qt::black);
            QFont layer = gfx::FontResolver::Instance().ToQFont({"Arial", Font().size, Font().bold});
            layer.setPointSizeF(Font().size);
            p.setFont(layer);
            p.setPen(QPen(QColor(0, 0, 0, 0)));
            p.drawText(origin, QString::fromStdString(gfx::SymbolTextToUnicode(text)));
            return;
        }
        p.setFont(font);
        p.setPen(QPen(Qt::black));
        p.drawText(origin, Drawable(text));
    }

    double MeasureWidth(std::string_view text) override {
        const QFontMetricsF metrics(QtFont(), device_.get());
        return Mm(metrics.horizontalAdvance(Drawable(text)));
    }

    double MeasureHeight() override {
        const QFontMetricsF metrics(QtFont(), device_.get());
        return Mm(metrics.height());
    }

    bool Finish() override {
        // A document with nothing drawn still gives its (empty) page.
        const bool opened = Painter().isActive();
        const bool ended = opened && painter_->end();
        painter_.reset();
        device_.reset();
        if (pdfFile_.empty()) return ended;
        if (!ended) return false;
        const QByteArray& bytes = pdf_->data();
        if (platform::fs::WriteWholeFile(pdfFile_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
            return false;
        const std::lock_guard lock(lastPdfMutex);
        lastPdf = pdfFile_;
        return true;
    }

    void Discard() override {
        if (auto* printer = dynamic_cast<QPrinter*>(device_.get()); printer && painter_) printer->abort();
        if (painter_) painter_->end();
        painter_.reset();
        device_.reset();
    }

private:
    // The painter, begun at the first drawing; a device that cannot be opened (a PDF
    // folder that cannot be written) leaves it inactive, and the end reports it.
    QPainter& Painter() {
        if (!painter_) {
            painter_ = std::make_unique<QPainter>(device_.get());
            painter_->setRenderHint(QPainter::Antialiasing, true);
        }
        return *painter_;
    }

    double Dpi() const { return device_->logicalDpiX(); }
    double Dev(double mm) const { return mm / kMmPerInch * Dpi(); }
    double Mm(double dev) const { return dev * kMmPerInch / Dpi(); }

    QPen Pen() const {
        QPen pen(Qt::black);
        pen.setWidthF(PenWidth());
        pen.setCapStyle(Qt::RoundCap);
        return pen;
    }

    gfx::FontDesc Desc() const { return {Font().name, Font().size, Font().bold}; }

    QFont QtFont() const {
        QFont font = gfx::FontResolver::Instance().ToQFont(Desc());
        font.setPointSizeF(Font().size);
        font.setItalic(Font().italic);
        font.setUnderline(Font().underline);
        font.setStrikeOut(Font().strikethrough);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }

    QString Drawable(std::string_view text) const { return gfx::FontResolver::Instance().DrawableText(Desc(), text); }

    std::unique_ptr<QBuffer> pdf_;  // outlives the writer on it
    std::unique_ptr<QPagedPaintDevice> device_;
    std::unique_ptr<QPainter> painter_;
    std::filesystem::path pdfFile_;
};

std::filesystem::path FreeReportName(const std::filesystem::path& folder) {
    const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd hh-mm-ss").toStdString();
    std::filesystem::path file = folder / ("Report " + stamp + ".pdf");
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = folder / ("Report " + stamp + " (" + std::to_string(n) + ").pdf");
    return file;
}

}  // namespace

bool PrinterInstalled() { return !QPrinterInfo::defaultPrinter().isNull(); }

std::unique_ptr<Page> OpenPdfPage(const std::filesystem::path& file) { return std::make_unique<DevicePage>(file); }

std::unique_ptr<Page> OpenDefaultPrinter(const std::filesystem::path& pdfFolder) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setFullPage(false);
        return std::make_unique<DevicePage>(std::move(printer));
    }
    // A folder that cannot be made shows at the document's end.
    std::error_code ec;
    std::filesystem::create_directories(pdfFolder, ec);
    return OpenPdfPage(FreeReportName(pdfFolder));
}

std::optional<std::filesystem::path> LastPdfFile() {
    const std::lock_guard lock(lastPdfMutex);
    return lastPdf;
}

}  // namespace platform::print

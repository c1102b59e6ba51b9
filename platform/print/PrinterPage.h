// The page on a real device: the default printer, or a PDF file where none exists.
// Fonts come through the platform's font resolver (Symbol text through its map).
//   auto page = OpenDefaultPrinter(resultsFolder);   // printer, else "<folder>/Report ....pdf"
//   page->Line(20, 40, 170, 40);  if (!page->EndDoc()) ...;   // not written
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/print/Page.h"

namespace platform::print {

// Whether a default printer is installed.
[[nodiscard]] bool PrinterInstalled();

// A page on the default printer; without one, a page written to a new PDF file in
// `pdfFolder` (created when missing) named by the date and time.
[[nodiscard]] std::unique_ptr<Page> OpenDefaultPrinter(const std::filesystem::path& pdfFolder);
// A page written to the PDF file `file` (replaced when the document ends).
[[nodiscard]] std::unique_ptr<Page> OpenPdfPage(const std::filesystem::path& file);

// The file the last PDF page was written to (after its EndDoc); empty before any.
std::optional<std::filesystem::path> LastPdfFile();

}  // namespace platform::print

/*
 * Builds the report model and draws it, through a caller-supplied page drawer, into an A4 portrait
 * PDF at 300 dpi with no margins. WritePdfPages writes to a ".part" file beside the target, closes
 * the writer at the end of an inner scope, and only then renames the file onto the target. Each
 * error return first removes the partial file. WriteReportPdf refuses a report with no section
 * chosen before any file is created.
 */
#include "report/print/ReportPdf.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "report/print/ReportPages.h"

namespace dezimo {
namespace {

constexpr int kResolution = 300;  // dpi: the graph image is drawn at this resolution

}  // namespace

Result<int> WriteReportPdf(const std::string& path, const TDaten& record, const ReportRequest& request,
                           const GraphColours& colour) {
    const ReportDocument doc = BuildReport(record, request);
    // With protocol, single values and graph all switched off there is nothing to draw, so an
    // error is returned and no file is created.
    if (!doc.printProtocol && !doc.printSingleValues && !doc.printGraph) {
        return Error{"nothing chosen to print"};
    }
    return WritePdfPages(path, doc.jobTitle, [&](QPagedPaintDevice& device, QPainter& painter) {
        return DrawReportPages(device, painter, doc, record, colour);
    });
}

Result<int> WritePdfPages(const std::string& path, const std::string& title, const PdfPageDrawer& draw) {
    // For example, "m1.pdf" is written as "m1.pdf.part", so the target stays untouched until the
    // rename.
    const std::string partial = path + ".part";
    int pages = 0;
    {
        QPdfWriter writer(QString::fromStdString(partial));
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(QString::fromStdString(title));
        writer.setCreator(QStringLiteral("Dezimo"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return Error{"cannot write " + path};
        }
        // The drawer's page count becomes the result on success.
        pages = draw(writer, painter);
        // A false end() means the output could not be completed, so the partial file is discarded.
        if (!painter.end()) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return Error{"cannot write " + path};
        }
    }
    std::error_code error;
    // The rename replaces an existing file at the target path.
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return Error{"cannot write " + path + ": " + error.message()};
    }
    return pages;
}

}  // namespace dezimo

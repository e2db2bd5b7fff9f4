#pragma once
// Draws a report (`ReportDocument`) onto the pages of a paged device with QPainter: the frame of
// every page (title box, subtitle, page number, file name), the protocol with its line layout,
// block table, signature and closing paragraph, the single-values list with the frames of its
// exceedances, and the graph page (the level graph of the whole measurement drawn once into an
// image at the device's resolution, turned to run along the page's long side). Geometry is in
// proportions of the page, so any page size and resolution works. User-interface thread or any
// thread that owns the device (QPainter on a QPdfWriter needs no display).

#include <QColor>

#include "data/TDaten.h"
#include "display/graph/TLeqGrafik.h"
#include "report/ReportModel.h"

class QPagedPaintDevice;
class QPainter;

namespace dezimo {

// The graph colours of a black-and-white printout: grey grid and labels, the curves in black and
// two greys.
GraphColours MonochromeGraphColours();

// Draws all selected documents of `doc` onto `device`, on which `painter` is active; the first
// page is the device's current one. `colour` are the graph's colours for a colour printout.
// Returns the number of pages drawn.
int DrawReportPages(QPagedPaintDevice& device, QPainter& painter, const ReportDocument& doc,
                    const TDaten& record, const GraphColours& colour);

}  // namespace dezimo

#pragma once

class QPainter;

namespace eira::reports {

class BandLayout;

// Draws a laid-out page: the one drawing behind the preview, the printer and the PDF.
// `dotsPerMm` is the device's resolution times the zoom; `origin` the sheet's top left
// corner on the device.
class PagePainter {
public:
    explicit PagePainter(const BandLayout& layout) : layout_(layout) {}
    void paint(QPainter& painter, int page, double dotsPerMm, double originX = 0, double originY = 0) const;

private:
    const BandLayout& layout_;
};

} // namespace eira::reports

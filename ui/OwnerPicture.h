#pragma once

#include "ui/OwnerPictures.h"

#include <QLabel>

namespace eira::ui {

// The first picture of the highlighted owner beside a list (a building's, a property's): read only while the
// window shows pictures, since reading them slows the list. A click opens it with the desktop's program; a
// click where no picture is opens nothing. Its caption, where the window shows one, stands in a label of
// its own (caption()).
class OwnerPicture : public QLabel {
public:
    OwnerPicture(data::DataLayer& layer, PictureFields fields, QSize size, QWidget* parent);

    // Shows the first picture of the owner with this key: an empty frame for an owner without one, for an
    // invalid key and while pictures are not shown.
    void show(const QVariant& ownerKey, bool shown);
    bool present() const { return pictures_.present(1); }
    // The label that shows the picture's caption, made at the first call.
    QLabel* caption();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    OwnerPictures pictures_;
    QLabel* caption_ = nullptr;
};

} // namespace eira::ui

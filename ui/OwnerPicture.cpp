/*
 * Shows one owner's first picture in a label and opens it on a left click, with show() reading the
 * owner's record that the click then uses.
 */
#include "ui/OwnerPicture.h"

#include <QMouseEvent>

namespace eira::ui {

OwnerPicture::OwnerPicture(data::DataLayer& layer, PictureFields fields, QSize size, QWidget* parent)
    : QLabel(parent), pictures_(layer, std::move(fields))
{
    setFixedSize(size);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Klikk på bildet for å editere dette"));
}

void OwnerPicture::show(const QVariant& ownerKey, bool shown)
{
    // Emptied before the early returns, so that a hidden, invalid or pictureless owner never
    // leaves the previous picture, caption or click target standing.
    clear();
    if (caption_)
        caption_->clear();
    pictures_.record().clear();
    if (!shown || !ownerKey.isValid())
        return;
    pictures_.read(ownerKey);
    if (!pictures_.present(1))
        return;
    const PictureFields& f = pictures_.fields();
    if (const QPixmap pixmap = scaledPicture(pictures_.record().picture(f.picture[0]), size());
        !pixmap.isNull())
        setPixmap(pixmap);
    if (caption_)
        caption_->setText(pictures_.record().text(f.caption[0]));
}

QLabel* OwnerPicture::caption()
{
    if (!caption_) {
        // Made as a sibling under the same parent, which owns it; it stays empty until the next
        // show().
        caption_ = new QLabel(parentWidget());
        caption_->setWordWrap(true);
    }
    return caption_;
}

void OwnerPicture::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && pictures_.present(1))
        pictures_.open(1);
}

} // namespace eira::ui

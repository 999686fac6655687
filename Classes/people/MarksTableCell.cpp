/*
 * Keeps a stars picture in a child view underneath the row's content, hidden while there is none
 * to show.
 */
#include "people/MarksTableCell.h"

#include "platform/ui/Resources.h"
#include "platform/ui/Style.h"

namespace {

constexpr QPoint kStarsCorner(80, 50);

} // namespace

MarksTableCell::MarksTableCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent), m_stars(new platform::ImageView(this))
{
    m_stars->setContentMode(platform::ImageView::ContentMode::TopLeft);
    m_stars->hide();
}

void MarksTableCell::setStarsPicture(const QString& name)
{
    if (name.isEmpty() || !platform::Resources::has(name)) {
        // The old picture is dropped as well as hidden, so starsView() holds no image of an
        // earlier row.
        m_stars->setImage(QImage());
        m_stars->hide();
        return;
    }
    m_stars->setPicture(name);
    // The size is in points: a picture 100 pixels wide with a pixel ratio of 2 takes 50.
    m_stars->setGeometry(QRect(kStarsCorner, m_stars->image().deviceIndependentSize().toSize()));
    m_stars->show();
    m_stars->lower();
}

void MarksTableCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    setStarsPicture(QString());
}

void MarksTableCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    setBackgroundColor(platform::Style::clear());
}

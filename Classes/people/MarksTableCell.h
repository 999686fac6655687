#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <QPointer>

// A row of the photo ratings: the rated photo, the rater's nickname and, behind the content at
// (80, 50), the picture of the rating's stars. It keeps its background clear after every layout,
// so that the stars behind its content show through.
class MarksTableCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit MarksTableCell(Style style = Style::Default, const QString& reuseIdentifier = QString(),
                            QWidget* parent = nullptr);

    // The shipped stars picture of that name at its own size; a name with nothing shipped, or
    // the empty one, shows none.
    void setStarsPicture(const QString& name);
    platform::ImageView* starsView() const { return m_stars; }

    // A reused cell keeps no stars of its last row.
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<platform::ImageView> m_stars;
};

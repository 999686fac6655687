#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "platform/web/WebDocument.h"
#include "platform/web/WebLayout.h"
#include "platform/web/WebSubmission.h"

namespace platform {

// The page as it is seen: paints a laid-out document, scrolls it vertically (dragging, the wheel,
// the keys), hosts a Qt control for each field and reports taps on links and buttons.
class WebPageView : public QWidget {
    Q_OBJECT
public:
    explicit WebPageView(QWidget* parent = nullptr);

    // Builds the field controls; WML inputs start from the browser's variables where set.
    void setDocument(std::shared_ptr<const WebDocument> document, const QHash<QString, QString>& variables);
    const WebDocument& document() const { return *m_document; }
    // The layout as it stands, with the pictures that came in so far.
    const WebPageLayout& pageLayout();

    void setPicture(int image, const QImage& picture);
    void setPictureFailed(int image);

    QList<WebFieldState> fieldStates() const;
    QWidget* fieldWidget(int field) const { return m_fieldWidgets.value(field); }

    int scrollY() const { return m_scrollY; }
    int maximumScrollY() const;
    void setScrollY(int y);
    // How much of the view's bottom something above it covers: the page scrolls that much
    // further, so that its end shows above the cover.
    void setBottomInset(int points);

    // The action under a point of this widget, or -1.
    int actionAt(const QPoint& point) const;

signals:
    void actionTriggered(int action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void relayoutChangedBlocks();
    void laidOut();
    WebLayout::Pictures pictures() const;
    void pictureChanged(int image);
    void repaintPicture(int image);
    void placeFields();
    QWidget* makeField(int index, const WebField& field, const QHash<QString, QString>& variables);
    void triggerDefaultSubmit(int form);
    void showScrollIndicator();
    const QFont& fontFor(const WebStyle& style);

    std::shared_ptr<const WebDocument> m_document;
    WebPageLayout m_layout;
    QList<qreal> m_highestTopFrom;  // per box: the highest top of it and of every box after it
    QHash<WebStyle, QFont> m_fonts; // of the styles painted, from the font of the layout
    QHash<int, QImage> m_pictures;
    QSet<int> m_failedPictures;
    QList<int> m_blockOfImage;   // per picture of the document
    QList<qsizetype> m_imageBox; // per picture: its box in the layout, or -1
    QSet<int> m_changedBlocks;   // laid out again on the next turn of the loop
    QTimer m_relayoutTimer;
    QList<QWidget*> m_fieldWidgets;
    int m_scrollY = 0;
    int m_bottomInset = 0;

    QPoint m_pressPos;
    int m_pressScroll = 0;
    int m_pressedAction = -1;
    bool m_dragging = false;
    QTimer m_indicatorTimer;
    bool m_indicatorShown = false;
};

} // namespace platform

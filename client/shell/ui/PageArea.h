#pragma once

#include <QColor>
#include <QLabel>
#include <QLineF>
#include <QList>

// The hub's page area: a picture drawn at its top left, with lines drawn
// over it at run time (the allowance needle). Line positions are in twips.
class PageArea final : public QLabel
{
    Q_OBJECT
public:
    explicit PageArea(QWidget *parent = nullptr);

    // Shows the picture at its own size; a missing file leaves the area blank.
    void showPagePicture(const QString &file);
    bool showsPagePicture() const { return !m_picture.isNull(); }

    // Adds a run-time line over the picture.
    void addLine(const QLineF &twipsLine, const QColor &color, int width);
    // Removes every run-time line and every run-time label (TempLbl(1) and up).
    void clearRunTimeElements();

    int runTimeLineCount() const { return int(m_lines.size()); }
    QLineF runTimeLine(int index) const { return m_lines.at(index).line; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct DrawnLine {
        QLineF line;
        QColor color;
        int width;
    };
    QPixmap m_picture;
    QList<DrawnLine> m_lines;
};

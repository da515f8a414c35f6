#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A surface that paints a picture at its top left over a plain colour: the
// background picture of a borderless window, or a stage its controls sit on.
// A missing picture leaves just the colour.
class PictureBox final : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QString &file);
    void setBackgroundColor(const QColor &color);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QColor m_color = Qt::white;
};

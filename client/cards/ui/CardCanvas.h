#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// The card canvas `Tmp_Img2`: a card picture painted at its top left on
// white, or, when the picture is not in the picture folder, a framed notice
// saying so in its place.
class CardCanvas final : public QWidget
{
    Q_OBJECT
public:
    explicit CardCanvas(QWidget *parent = nullptr);

    void showCard(const QPixmap &picture);
    void showMissing(const QString &notice);

    // The notice shown in place of a missing picture; empty while a picture shows.
    const QString &missingNotice() const { return m_notice; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QString m_notice;
};

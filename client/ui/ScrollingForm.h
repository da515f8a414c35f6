#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QScrollBar;

// A container whose vertical scroll bar moves every directly contained
// control up and down together, so a tall drawing area can be read inside a
// fixed region. Positions and amounts are in twips; scroll values are 16-bit,
// and values outside -32768..32767 are clamped to that range.
class ScrollingForm final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int Min READ Min WRITE setMin)
    Q_PROPERTY(int Max READ Max WRITE setMax)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int SmallChange READ SmallChange WRITE setSmallChange)
    Q_PROPERTY(int LargeChange READ LargeChange WRITE setLargeChange)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(bool MatchBackColor READ MatchBackColor WRITE setMatchBackColor)
public:
    // What a host window stores for a placed container.
    struct Stored {
        QColor BackColor;           // invalid: the system's button-face colour
        int Min = 0;
        int Max = 3000;
        int Value = 0;
        QString BorderStyle = QStringLiteral("1");
        bool MatchBackColor = true;
        bool Enabled = true;
    };

    explicit ScrollingForm(QWidget *parent = nullptr);

    // Applies stored values, as a host window does when it loads.
    void restore(const Stored &stored);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor &color);
    int Min() const;
    void setMin(int value);
    int Max() const;
    void setMax(int value);
    int Value() const;
    void setValue(int value);
    int SmallChange() const;
    void setSmallChange(int value);
    int LargeChange() const;
    void setLargeChange(int value);
    int BorderStyle() const { return m_borderText == QLatin1String("bdrNone") ? 0 : 1; }
    void setBorderStyle(int style);
    QString borderText() const { return m_borderText; }
    bool MatchBackColor() const { return m_matchBackColor; }
    void setMatchBackColor(bool match) { m_matchBackColor = match; }

    // The position to which the contained controls were last shifted.
    int lastValue() const { return m_lastValue; }

    // Clamps a value a host passes into the scroll bar's 16-bit range.
    static int to16Bit(int value);

signals:
    // After every change of the scroll position, once the controls have moved.
    void Scrolling();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void onScrollBarMoved(int position);
    void shiftContainedControls(int twipsDown);
    void applyBorder(bool single);
    void placeScrollBar();
    void watchHost();

    QScrollBar *VScroll1 = nullptr;
    QColor m_backColor;
    QString m_borderText = QStringLiteral("1");
    bool m_matchBackColor = true;
    bool m_singleBorder = true;
    int m_lastValue = 0;
    QWidget *m_watchedHost = nullptr;
};

/*
 * Builds a viewer window for a parsed picture sheet: a bar with a fade switch and two status
 * labels, then two scrolling tabs. The first tab gives each image button a grid row with its rest,
 * hover and pressed pictures, a live button built from those files, and a usage note. The second
 * tab lists the sheet's remaining pictures with their file name and size. Pictures are read from
 * the program folder as files, so the window shows what is on disk. Live buttons are collected in
 * m_liveButtons while the button page is built; the constructor then reads that list, and the fade
 * switch sets a blending property on every button in it.
 */
#include "gallery/gallery_window.h"

#include "core/ProgramFolder.h"
#include "ui/ImageButtonHost.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMovie>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A file with more than one frame plays through a QMovie parented to the label, so the movie is
// deleted with the label. A single image that fails to load shows a "missing" text with the sheet
// path instead of an empty label.
QLabel *pictureLabel(const QString &file, QWidget *parent)
{
    auto *label = new QLabel(parent);
    const QString path = programFolder::file(file);
    if (QImageReader(path).imageCount() > 1) {
        // Animated pictures play, as the busy indicator does in the program.
        auto *movie = new QMovie(path, {}, label);
        label->setMovie(movie);
        movie->start();
    } else {
        const QPixmap pixmap(path);
        if (pixmap.isNull())
            label->setText(QStringLiteral("missing: %1").arg(file));
        else
            label->setPixmap(pixmap);
    }
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel *headingLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f3347;"));
    return label;
}

QLabel *noteLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #5b6b7b;"));
    return label;
}

QString describe(const ButtonPictures &button)
{
    QString caption = button.caption;
    // Newlines in two-line captions become spaces so the description stays on one line. The
    // caption is HTML-escaped because the label renders rich text, and an empty caption is
    // described as a close mark.
    caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("<b>%1</b> (%2 x %3)<br>%4")
        .arg(caption.isEmpty() ? QStringLiteral("close mark") : caption.toHtmlEscaped())
        .arg(button.size.width())
        .arg(button.size.height())
        .arg(QStringLiteral("img/btn/%1_*.gif").arg(button.key));
}

QScrollArea *scrolling(QWidget *content)
{
    // Resizable content lets the page stretch to the viewport's width, and the style sheet gives
    // the page widget inside the viewport a white background.
    auto *area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setStyleSheet(QStringLiteral("QScrollArea > QWidget > QWidget { background: white; }"));
    return area;
}

} // namespace

GalleryWindow::GalleryWindow(const PictureSheet &sheet, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GalleryWindow"));
    setWindowTitle(QStringLiteral("ORAX interface pictures"));
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    // m_fade must exist before the pages are built, because createLiveButton reads its state for
    // each button.
    m_fade = new QCheckBox(QStringLiteral("Fade between rest and hover (UseAlphaBlend)"), this);
    m_fade->setChecked(true);
    connect(m_fade, &QCheckBox::toggled, this, &GalleryWindow::setFade);
    m_pluginState = new QLabel(this);
    m_lastEvent = new QLabel(QStringLiteral("Click a live button"), this);
    bar->addWidget(m_fade);
    bar->addSpacing(24);
    bar->addWidget(m_pluginState);
    bar->addStretch();
    bar->addWidget(m_lastEvent);
    layout->addLayout(bar);

    auto *tabs = new QTabWidget(this);
    tabs->addTab(scrolling(createButtonPage(sheet)), QStringLiteral("Image buttons (%1)").arg(sheet.buttons.size()));
    tabs->addTab(scrolling(createPicturePage(sheet)), QStringLiteral("Other pictures"));
    layout->addWidget(tabs);

    // The pages have filled m_liveButtons by this point. Only the first live button is checked,
    // and with no buttons the fallback text is shown.
    const bool fromPlugin = !m_liveButtons.isEmpty() && isPluginImageButton(m_liveButtons.first());
    m_pluginState->setText(fromPlugin ? QStringLiteral("Live buttons: velctl image button")
                                      : QStringLiteral("Live buttons: velctl not found, plain buttons instead"));
}

QWidget *GalleryWindow::createButtonPage(const PictureSheet &sheet)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    const QStringList headings{QStringLiteral("Button"), QStringLiteral("Rest (up)"), QStringLiteral("Hover (over)"),
                               QStringLiteral("Pressed (down)"), QStringLiteral("Live"), QStringLiteral("Used by")};
    // Row 0 holds the headings, so button rows start at 1.
    for (int column = 0; column < headings.size(); ++column)
        grid->addWidget(headingLabel(headings[column], page), 0, column);
    int row = 1;
    for (const ButtonPictures &button : sheet.buttons)
        addButtonRow(grid, row++, button);
    // The last column and the row after the last button take the spare space, which keeps the grid
    // packed at the top left.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(row, 1);
    return page;
}

void GalleryWindow::addButtonRow(QGridLayout *grid, int row, const ButtonPictures &button)
{
    // New labels are parented to the page the grid belongs to.
    QWidget *page = grid->parentWidget();
    auto *name = new QLabel(describe(button), page);
    grid->addWidget(name, row, 0);
    grid->addWidget(pictureLabel(button.up, page), row, 1);
    grid->addWidget(pictureLabel(button.over, page), row, 2);
    grid->addWidget(pictureLabel(button.down, page), row, 3);
    grid->addWidget(createLiveButton(button), row, 4, Qt::AlignLeft | Qt::AlignTop);
    QString use = button.use;
    // A disabled picture has no column of its own, so its path is added to the usage note.
    if (!button.disabled.isEmpty())
        use += QStringLiteral("\nGreyed picture: ") + button.disabled;
    grid->addWidget(noteLabel(use, page), row, 5);
}

QWidget *GalleryWindow::createLiveButton(const ButtonPictures &button)
{
    // The button control keeps its size as the host sets it, so it sits in a
    // holder of exactly the pictures' size.
    auto *holder = new QWidget;
    // The holder has no parent yet; adding it to the grid reparents it.
    holder->setFixedSize(button.size);
    // These UTF-8 arrays own the text whose pointers place carries, so they must stay in scope
    // until createImageButton has run.
    const QByteArray name = button.key.toUtf8();
    const QByteArray up = button.up.toUtf8();
    const QByteArray down = button.down.toUtf8();
    const QByteArray over = button.over.toUtf8();
    const QByteArray caption = button.caption.toUtf8();
    // The button sits at 0, 0 inside the holder, and its size is passed in twips converted from
    // the pictures' pixel size.
    const ImageButtonPlace place{{name.constData(), 0, 0, twips::fromPixels(button.size.width()),
                                  twips::fromPixels(button.size.height())},
                                 up.constData(), down.constData(), over.constData(), m_fade->isChecked(),
                                 caption.constData()};
    QWidget *live = createImageButton(holder, place);
    m_liveButtons.append(live);
    const QString key = button.key;
    // The key is copied into the lambda, so the click message does not depend on button after this
    // method returns.
    connectClick(live, this, [this, key] { m_lastEvent->setText(QStringLiteral("Click on %1").arg(key)); });
    return holder;
}

QWidget *GalleryWindow::createPicturePage(const PictureSheet &sheet)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(14);
    int row = 0;
    for (const SheetPicture &picture : sheet.pictures) {
        // Button state pictures already appear on the button tab, so they are skipped here.
        if (picture.file.startsWith(QLatin1String("img/btn/")))
            continue;
        auto *name = new QLabel(QStringLiteral("<b>%1</b><br>%2 x %3")
                                    .arg(picture.file)
                                    .arg(picture.recipe.size.width())
                                    .arg(picture.recipe.size.height()),
                                page);
        grid->addWidget(name, row, 0, Qt::AlignTop);
        grid->addWidget(pictureLabel(picture.file, page), row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return page;
}

void GalleryWindow::setFade(bool on)
{
    // The property is set only on buttons that already exist; a live button created later starts
    // from the switch's state at that moment.
    for (QWidget *button : std::as_const(m_liveButtons))
        button->setProperty("UseAlphaBlend", on);
}

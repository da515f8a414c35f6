#include "exam/ui/ChoiceRadios.h"

#include "ui/Accessibility.h"
#include "ui/ClickLabel.h"
#include "ui/Twips.h"

#include <QDir>
#include <QPixmap>

ChoiceRadios::ChoiceRadios(const QString &pictureFolder, QObject *parent)
    : QObject(parent)
    , m_folder(pictureFolder)
{
}

QPixmap ChoiceRadios::picture(render::RadioPicture picture) const
{
    return QPixmap(QDir(m_folder).filePath(render::radioPictureFile(picture)));
}

void ChoiceRadios::remove()
{
    for (ClickLabel *radio : m_radios)
        delete radio;
    m_radios.clear();
}

void ChoiceRadios::create(const render::ChoiceLayout &choices, QWidget *surface, const QString &arrayName,
                          Clicked clicked)
{
    remove();
    for (const render::DrawOp &op : choices.ops) {
        const auto *radio = std::get_if<render::RadioOp>(&op);
        if (!radio)
            continue;
        auto *box = new ClickLabel(surface);
        box->setObjectName(QStringLiteral("%1(%2)").arg(arrayName).arg(radio->choice));
        const QPixmap shown = picture(radio->picture);
        box->setPixmap(shown);
        // The box is as high as the layout says; a taller picture is cut, not scaled.
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->setGeometry(twips::toPixels(radio->left), twips::toPixels(radio->top), shown.width(),
                         twips::toPixels(radio->height));
        // In review the marks must be plainly seen: a disabled label would
        // draw the tick and the cross in faint grey, so the radio stays
        // enabled and lets the mouse through instead (the run ignores a
        // choice in review in any case).
        if (radio->enabled) {
            box->setCursor(Qt::PointingHandCursor);
        } else {
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            box->setAccessibleDescription(QStringLiteral("Review: the answer cannot be changed"));
        }
        // Named by the letter whose key picks the same choice, and by what the choice says.
        QString name = QStringLiteral("Choice %1").arg(QChar(u'A' + radio->choice - 1));
        if (const QString said = choices.spokenText(radio->choice); !said.isEmpty())
            name += QStringLiteral(": ") + said;
        box->setAccessibleName(name);
        const int choice = radio->choice;
        connect(box, &ClickLabel::Click, this, [clicked, choice] { clicked(choice); });
        box->show();
        m_radios.push_back(box);
    }
    // New radios join the Tab chain at its end; they belong where they stand.
    if (!m_radios.empty())
        accessibility::orderTabs(surface->window());
}

void ChoiceRadios::showPictures(const std::vector<render::RadioPicture> &pictures)
{
    for (std::size_t i = 0; i < pictures.size() && i < m_radios.size(); ++i)
        m_radios[i]->setPixmap(picture(pictures[i]));
}

#pragma once

#include <QString>
#include <QStringList>
#include <QtPlugin>

class QWidget;

// The component model between orax and its control plugins (velctl): a plugin
// lists the class identities it can create in its metadata ("Keys" of its
// JSON file) and creates a control by one of them. This header is the whole
// contract; it holds no implementation, so both sides may include it while
// orax never includes a header of the plugin itself.
class ControlFactory
{
public:
    virtual ~ControlFactory() = default;

    // The class identities this factory creates ("VelBouttonCtl.VelImgBoutton").
    virtual QStringList classIdentities() const = 0;

    // A new control of that class identity, or nullptr for an unknown identity.
    virtual QWidget *create(const QString &classIdentity, QWidget *parent) = 0;
};

#define ControlFactory_iid "org.brightvale.orax.ControlFactory/1.0"
Q_DECLARE_INTERFACE(ControlFactory, ControlFactory_iid)

#pragma once

#include "plugins/interface/ControlFactory.h"

#include <QObject>

// The plugin's root object: creates the library's controls by class identity.
// velctl.json lists the identities, so a host can choose the plugin from its
// metadata before loading it.
class VelCtlPlugin final : public QObject, public ControlFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.brightvale.orax.ControlFactory/1.0" FILE "velctl.json")
    Q_INTERFACES(ControlFactory)

public:
    QStringList classIdentities() const override;
    QWidget *create(const QString &classIdentity, QWidget *parent) override;
};

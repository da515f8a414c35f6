/*
 * Answers the factory contract with the image button's single identity and creates a VelImgBoutton
 * under the given parent. Any other identity yields nullptr.
 */
#include "plugins/velctl/VelCtlPlugin.h"

#include "plugins/velctl/VelImgBoutton.h"

namespace {

const QString imageButtonIdentity = QStringLiteral("VelBouttonCtl.VelImgBoutton");

} // namespace

QStringList VelCtlPlugin::classIdentities() const
{
    return {imageButtonIdentity};
}

QWidget *VelCtlPlugin::create(const QString &classIdentity, QWidget *parent)
{
    if (classIdentity == imageButtonIdentity)
        return new VelImgBoutton(parent);
    return nullptr;
}

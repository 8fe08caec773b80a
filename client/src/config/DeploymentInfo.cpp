/*
 * Reads the build's deployment strings and trims surrounding whitespace from each, turning the two
 * links into QUrl.
 */
#include "config/DeploymentInfo.h"

#include "config/DeploymentSettings.h"

QString DeploymentInfo::contactEmail()
{
    return QString::fromUtf8(Deployment::contactEmail).trimmed();
}

QString DeploymentInfo::consultationPhone()
{
    return QString::fromUtf8(Deployment::consultationPhone).trimmed();
}

QString DeploymentInfo::portalName()
{
    return QString::fromUtf8(Deployment::portalName).trimmed();
}

QString DeploymentInfo::fundingText()
{
    return QString::fromUtf8(Deployment::fundingText).trimmed();
}

QStringList DeploymentInfo::branchAddresses()
{
    QStringList addresses;
    // Branches are separated by semicolons and blank pieces are dropped, so "A; ;B;" yields ["A",
    // "B"] and an empty setting yields an empty list.
    const QStringList parts = QString::fromUtf8(Deployment::branchAddresses).split(u';');
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            addresses.append(part.trimmed());
    }
    return addresses;
}

QUrl DeploymentInfo::portalUrl()
{
    return QUrl(QString::fromUtf8(Deployment::portalUrl).trimmed());
}

QUrl DeploymentInfo::mediatorSignupUrl()
{
    return QUrl(QString::fromUtf8(Deployment::mediatorSignupUrl).trimmed());
}

/*
 * Exposes the consultation contacts from DeploymentInfo. Four getters format them for display, and
 * three actions hand the same raw values to the system's call or browser handlers.
 */
#include "screens/support/ConsultationInfoScreenModel.h"

#include "config/DeploymentInfo.h"
#include "utils/ExternalHandlers.h"
#include "utils/Typography.h"

QString ConsultationInfoScreenModel::phone() const
{
    return Typography::keepTogether(DeploymentInfo::consultationPhone());
}

QStringList ConsultationInfoScreenModel::branches() const
{
    return DeploymentInfo::branchAddresses();
}

QString ConsultationInfoScreenModel::portalLabel() const
{
    return QStringLiteral("Портал ") + Typography::keepTogether(DeploymentInfo::portalName());
}

QString ConsultationInfoScreenModel::mediatorLabel() const
{
    return DeploymentInfo::mediatorSignupUrl().host();
}

void ConsultationInfoScreenModel::callConsultation()
{
    // Dials the raw number from DeploymentInfo, not the keepTogether form that phone() returns for
    // display.
    ExternalHandlers::call(DeploymentInfo::consultationPhone());
}

void ConsultationInfoScreenModel::openPortal()
{
    ExternalHandlers::openWebAddress(DeploymentInfo::portalUrl());
}

void ConsultationInfoScreenModel::openMediatorSignup()
{
    ExternalHandlers::openWebAddress(DeploymentInfo::mediatorSignupUrl());
}

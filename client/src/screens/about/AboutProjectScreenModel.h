#pragma once

#include "app/ScreenModel.h"

// The "О проекте" screen: what the programme is, who funds it and how to reach it.
class AboutProjectScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using ScreenModel::ScreenModel;

    // A new mail to the project's contact address in the system's mail program; when the
    // system has none, the address is shown so that it can be copied by hand.
    Q_INVOKABLE void writeToContact();
};

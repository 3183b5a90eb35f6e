#pragma once

#include <QWidget>

// Tags a control with the number its dialog resource gives it, so a caller or a
// test can find it with FindControl. Returns the control, to tag it where it is made.
template <typename Control>
Control* SetControlId(Control* control, int id)
{
    control->setObjectName(QStringLiteral("ctl%1").arg(id));
    control->setProperty("controlId", id);
    return control;
}

template <typename Control>
Control* FindControl(const QWidget* parent, int id)
{
    return parent->findChild<Control*>(QStringLiteral("ctl%1").arg(id));
}

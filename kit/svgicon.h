#pragma once

#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

namespace talmor::art {

// An icon drawn from one SVG file of the resources at each size it is asked for, when first
// asked: the file is read once, and a size nobody shows is never drawn. `sizes` are the ones it
// offers (a window manager or a tray picks among them).
QIcon SvgIcon(const QString& resource, const QList<QSize>& sizes);

} // namespace talmor::art

#include "app/ApplicationNames.h"

#include <QCoreApplication>

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("qorvan"));
}

/*
 * Gives the dialog its object name and caption, nothing more.
 */
#include "UDAVEmitidos.h"

TFDavEmitidos::TFDavEmitidos(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FDavEmitidos"));
    setWindowTitle(QStringLiteral("DAV Emitidos"));
}

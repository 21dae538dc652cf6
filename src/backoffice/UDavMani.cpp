/*
 * Builds an empty dialog with just its object name and title.
 */
#include "UDavMani.h"

TF_DavMani::TF_DavMani(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("F_DavMani"));
    setWindowTitle(QStringLiteral("DAVs de Fórmulas Manipuladas"));
}

#include "fTbFichaTecnica.h"

TF_TbFichatecnica::TF_TbFichatecnica(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("F_TbFichatecnica"));
    setWindowTitle(QStringLiteral("Tabela de Índice Técnico de Produção"));
}

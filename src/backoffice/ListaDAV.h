#pragma once

#include <QString>
#include <QVariantList>

class QStandardItemModel;
class QTableView;
class QWidget;

// What the two lists of pending DAVs share: the header model and its grid.
namespace ListaDAV {

// Columns of the header model: ID (hidden in the grid), "Número", "Destinatário",
// "CPF/CNPJ", "Data", "Hora", "Valor".
enum { cId, cNumero, cDestinatario, cCpfCnpj, cData, cHora, cValor };

// An empty header model with those titles.
QStandardItemModel* Modelo(QObject* Dono);
// A read-only grid of whole rows over Modelo, without row headers; "Destinatário" takes
// the width the other columns leave.
QTableView* Grade(QWidget* Dono, QStandardItemModel* Modelo, const char* Nome);
// Fills Modelo with the DAV_CABECALHO rows of the back office that Condicao (what follows
// "where", with its order) selects with Valores bound; "Valor" as "###,###,##0.00".
void Preenche(QStandardItemModel* Modelo, const QString& Condicao, const QVariantList& Valores);
// The local path of a picture when the file exists, else empty.
QString Imagem(const char* Caminho);

}  // namespace ListaDAV

/*
 * A Qt item model with a cursor: FLinha marks the current row, and a value equal to rowCount()
 * means past the end.
 */
#include "TabelaMemoria.h"

#include "Exception.h"

TTabelaMemoria::TTabelaMemoria(const QStringList& Colunas, QObject* Parent) : QStandardItemModel(0, int(Colunas.size()), Parent)
{
    setHorizontalHeaderLabels(Colunas);
}

void TTabelaMemoria::Posiciona(int Linha) { FLinha = qBound(0, Linha, rowCount()); }

void TTabelaMemoria::Insere()
{
    // Rows can also be removed through the base model, which does not move FLinha, so it is
    // limited to the rows that exist.
    const int linha = qMin(FLinha, rowCount());
    QList<QStandardItem*> itens;
    for (int c = 0; c < columnCount(); ++c)
        itens << new QStandardItem;
    insertRow(linha, itens);
    FLinha = linha;
}

void TTabelaMemoria::Esvazia()
{
    removeRows(0, rowCount());
    FLinha = 0;
}

int TTabelaMemoria::Coluna(const QString& Nome) const
{
    for (int c = 0; c < columnCount(); ++c)
        if (headerData(c, Qt::Horizontal).toString().compare(Nome, Qt::CaseInsensitive) == 0)
            return c;
    throw Exception(QStringLiteral("Campo %1 não encontrado").arg(Nome));
}

QVariant TTabelaMemoria::Valor(const QString& Coluna) const
{
    // The column is looked up before the end test, so an unknown name raises even when there is no
    // current row.
    const int c = this->Coluna(Coluna);
    return Eof() ? QVariant() : index(FLinha, c).data();
}

void TTabelaMemoria::SetValor(const QString& Coluna, const QVariant& Valor)
{
    const int c = this->Coluna(Coluna);
    if (Eof())
        throw Exception(QStringLiteral("Não há registro atual"));
    setData(index(FLinha, c), Valor);
}

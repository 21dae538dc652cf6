#pragma once

#include <QStandardItemModel>
#include <QStringList>
#include <QVariant>

// An in-memory table with named columns and a current row, as the screens fill and
// the controllers walk it. Insere puts a new row before the current one (the first
// row of an empty table, the last when the current row is past the end) and makes it
// current. Values are read and written on the current row by column name (any case);
// past the end there is no current row and Valor answers an invalid value.
class TTabelaMemoria : public QStandardItemModel {
    Q_OBJECT
public:
    TTabelaMemoria(const QStringList& Colunas, QObject* Parent = nullptr);

    // The current row; RecordCount() when past the end.
    int Linha() const { return FLinha; }
    int RecordCount() const { return rowCount(); }
    bool Eof() const { return FLinha >= rowCount(); }
    void First() { FLinha = 0; }
    void Next() { if (FLinha < rowCount()) ++FLinha; }
    // Makes row Linha current (clamped to the rows and the position past the end).
    void Posiciona(int Linha);
    void Insere();
    // Removes every row.
    void Esvazia();

    QVariant Valor(const QString& Coluna) const;
    void SetValor(const QString& Coluna, const QVariant& Valor);

private:
    int Coluna(const QString& Nome) const;
    int FLinha = 0;
};

#pragma once

#include <QSqlQueryModel>
#include <QHash>
#include <QString>

// A read-only dataset of the data module over one fixed select on the local
// connection: created inactive, filled by Abre (every row read at once), emptied by
// Fecha. Columns given a mask show their decimal value through FormatFloat; dates show
// "dd/mm/yyyy" and times "hh:mm:ss".
class TConsultaModelo : public QSqlQueryModel {
    Q_OBJECT
public:
    TConsultaModelo(const QString& Sql, QObject* Parent = nullptr);

    // Runs the select on the data module's local connection; raises Exception with
    // the driver's message when it fails (the dataset stays inactive).
    void Abre();
    void Fecha();
    bool Ativo() const { return FAtivo; }
    // The display mask of a column ("0.000").
    void DefineMascara(const QString& Coluna, const QString& Mascara);
    // The value of column Coluna (any case) in row Linha; invalid past the rows.
    QVariant Valor(int Linha, const QString& Coluna) const;

    QVariant data(const QModelIndex& Indice, int Papel = Qt::DisplayRole) const override;

private:
    QString FSql;
    QHash<QString, QString> FMascaras;
    bool FAtivo = false;
};

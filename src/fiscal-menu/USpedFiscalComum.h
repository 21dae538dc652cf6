#pragma once

#include "Currency.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

class TZIVoSPEDFiscal;

// What the SPED Fiscal fillers share while a generation runs.
namespace USpedFiscal {

struct TEstadoSped {
    QString DataIni;  // "dd/mm/yyyy"
    QString DataFim;
    int VersaoLeiaute = 0;
    int FinalidadeArquivo = 0;
    int PerfilApresentacao = 0;  // 0 A, 1 B, 2 C
    QString UF;                  // the company's

    // What the records made so far state, for the records that sum or list them: the
    // output ICMS and ICMS-ST of the documents per month ("yyyy-mm") for block E, and
    // every product (COD_ITEM) and unit (UNID) a record names for 0200 and 0190.
    QMap<QString, Currency> DebitosICMS;
    QMap<QString, Currency> DebitosST;
    QSet<QString> Produtos;
    QSet<QString> Unidades;
};

// The generation in progress (set by GerarSpedFiscal).
TEstadoSped& Estado();
// The data module's writer.
TZIVoSPEDFiscal& Sped();
// A floating amount as a record's currency value (the nearest ten-thousandth).
inline Currency Moeda(double Valor) { return Currency::FromDouble(Valor); }
// The output ICMS (and ICMS-ST) of a document of day Dia, as its record states it.
inline void Debito(const QDateTime& Dia, Currency Icms, Currency IcmsSt = Currency())
{
    const QString mes = Dia.date().toString(QStringLiteral("yyyy-MM"));
    Estado().DebitosICMS[mes] += Icms;
    if (IcmsSt != Currency())
        Estado().DebitosST[mes] += IcmsSt;
}
// A product a record names, with the unit it names (none: empty).
inline void Cita(const QString& Produto, const QString& Unidade = QString())
{
    if (!Produto.isEmpty())
        Estado().Produtos.insert(Produto);
    if (!Unidade.isEmpty())
        Estado().Unidades.insert(Unidade);
}

}  // namespace USpedFiscal

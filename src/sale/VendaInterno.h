#pragma once

// Shared by the sale controller's sources: the printer's counters, the integrity
// hashes, money arithmetic and the statements' dialect.
// (Transactions: ConsultaBanco::TTransacao.)

#include "Currency.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class QLoggingCategory;

namespace VendaInterno {

const QLoggingCategory& lcVenda();

// The fiscal printer's current counters: COO (NumCupom; a text that is not a number
// raises Exception) and CCF (NumCCF; 0 when it is not a number).
struct TContadores {
    int COO = 0;
    int CCF = 0;
};
TContadores LeContadores();

// The serial the connected printer reports (the configured record's when it reports
// none), MFD and model of the configured printer record (gConfiguracao.IdImpressora);
// raises Exception when the record cannot be read.
struct TImpressoraVenda {
    QString Serie;
    QString MFD;
    QString Modelo;
};
TImpressoraVenda LeImpressora();
// The printer record of sale IdVenda: read (LeImpressora) and kept when the sale
// opens (GuardaImpressoraDaVenda), so that its items do not read it again; a sale of
// another Id, printer setting or database takes it from the sale's stored header (read
// anew when there is none). The record cannot change under an open coupon: its serial
// and model are those of the coupon's header.
TImpressoraVenda ImpressoraDaVenda(int IdVenda);
void GuardaImpressoraDaVenda(int IdVenda, const TImpressoraVenda& Impressora);

// V(x) and Q(x): Biblioteca::FormataQuantidadeValor of kinds "V" and "Q".
QString V(Currency Valor);
QString Q(double Quantidade);

// The values an item's hash is made of.
struct TValoresItem {
    QString Serie;
    int COO = 0;
    int CCF = 0;
    QString GTIN;
    double Quantidade = 0;
    Currency ValorUnitario;
    Currency TotalItem;
    QString Totalizador;
    QString Cancelado;
};
QString HashItem(const TValoresItem& Item);
// The item row Id as stored (raises Exception when it is missing).
TValoresItem LeValoresItem(QSqlDatabase Db, int Id);

// The values a header's hash is made of.
struct TValoresCabecalho {
    int Id = 0;
    int CCF = 0;
    int COO = 0;
    Currency ValorFinal;
    QString Serie;
    QString Status;
    QString Cancelado;
};
QString HashCabecalho(const TValoresCabecalho& Cabecalho);
// Sets HASH_TRIPA of header Id over the row as it stands, HASH_INCREMENTO -1.
void GravaHashCabecalho(QSqlDatabase Db, int Id);

// Valor x Fator / Divisor, cut (never rounded) to gDecimaisValor decimals, computed
// exactly. Raises Exception when Divisor is 0.
Currency Parte(Currency Valor, Currency Fator, Currency Divisor);

// True when the local connection speaks MySQL (else Firebird).
bool EhMySQL(QSqlDatabase Db);
// An id as a bound value: NULL when 0.
QVariant IdOuNulo(int Id);
// A money amount as a bound value (exact decimal text).
QVariant Dinheiro(Currency Valor);

}  // namespace VendaInterno

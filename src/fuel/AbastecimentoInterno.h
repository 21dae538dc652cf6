#pragma once

#include "AbastecimentoController.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

// What the fuel controller's units share.
Q_DECLARE_LOGGING_CATEGORY(lcAbastecimentoVenda)

namespace AbastecimentoInterno {

// Sql run on the local connection with its values bound, decimals read as their exact text.
QSqlQuery Consulta(const QString& Sql, const QVariantList& Valores = {});
// A litre or totaliser figure computed from others, cleared of binary noise.
double Litros(double Valor);
// The IDs of the fuelings marked "Selecionado", in ID order.
QList<int> Selecionados();
// A "dd/mm/yyyy" text as a date; raises EConvertError when it is no date.
QVariant Data(const QString& Texto);
// The CRZ the rows written now carry: the highest of R02 (NULL before the first Z).
QVariant CrzAtual();
// Sells Cobranca's item on the open sale of the sale screen (the sale opened first when
// none is, after the screen's checks of printer and movement): the tank's product, the
// coupon's quantity and price, the pump's value as its total. False when the sale
// screen opened no sale or does not know the product (its message shown); a refused
// item raises as the sale screen raises.
bool VendeItemNoCaixa(const TCobrancaAbastecimento& Cobranca);
// The charge of pending fueling Id (set aside when it cannot be sold); none when the
// fueling is not pending.
std::optional<TCobrancaAbastecimento> CobrancaPendente(int Id);
// The claim of fueling Id, already claimed in this till's database, in the back office
// the station's tills share (AbastecimentoPosto.cpp): empty when this till holds it there,
// or when the back office cannot be reached (or has no claims) and the station has one
// till; otherwise the message refusing it: another till holds it (this till's copy is
// then marked "Em Outro Caixa" with that till's printer serial), or a station of several
// tills ([ECFS] QUANTIDADE) cannot reach the back office.
QString ReservaNoPosto(int Id);
// Gives back this till's claim of fueling Id in the back office (its item was not sold,
// its coupon cancelled): any till may sell it again. A failure is logged.
void LiberaNoPosto(int Id);
// Whether the station has several tills selling the same fuelings ([ECFS] QUANTIDADE):
// then no fueling is sold, and no loss charged, without its claim in the back office.
bool VariosCaixas();

// A stretch of a nozzle's meter, from totaliser Inicio to Fim.
struct TTrecho {
    double Inicio = 0;
    double Fim = 0;
};
// The stretches of nozzle IdBico's meter the station's tills already charged as loss (the
// back office's RESERVA_PERDA), by their start; none when the back office or its table
// cannot be read (logged).
std::optional<QList<TTrecho>> PerdasDoPosto(int IdBico);
// Holds Trechos of nozzle IdBico as this till's loss in the back office, all or none:
// false (logged) when another till holds one already (one starting where one of these
// starts). Raises when the back office or its table cannot be reached.
bool ReservaPerdaNoPosto(int IdBico, const QList<TTrecho>& Trechos);
// A stretch of meter a till of the station charged as loss (RESERVA_PERDA), with the
// coupon that charged it as that till booked it (Coo 0 and no date until it did).
struct TPerdaDoPosto {
    int IdBico = 0;
    TTrecho Trecho;
    QString Serie;      // the coupon's printer (the charging till's until it booked one)
    QDateTime Momento;  // when that till held it
    int Coo = 0;
    QDate DataCupom;
    QTime HoraCupom;
};
// The stretches the station's tills held as loss from day Inicio to day Fim, in meter
// order of each nozzle; none when the back office or its table cannot be read (logged).
std::optional<QList<TPerdaDoPosto>> PerdasDoPostoEntre(const QDate& Inicio, const QDate& Fim);
// The jumps of nozzle IdBico's meter that the interventions recorded in the back office
// (INTERVENCAO_POSTO, by any till of the station) explain; empty (logged) on a back office
// made before that table; none when the back office cannot be reached.
std::optional<QList<TTrecho>> IntervencoesDoPosto(int IdBico);
// Records in the back office the intervention on nozzle IdBico that moved its meter from
// Anterior to Posterior (on Data at Hora), so that every till of the station leaves the
// jump out of its loss check. False (Erro says why) when the back office, or its table,
// cannot be reached.
bool RegistraIntervencaoNoPosto(int IdBico, double Anterior, double Posterior, const QDate& Data, const QTime& Hora,
                                QString* Erro = nullptr);
// Gives back this till's hold on the stretches of nozzle IdBico that start at Inicios
// (their coupon was not printed): any till may charge them again. False (logged) when
// the back office cannot be reached.
bool LiberaPerdaNoPosto(int IdBico, const QList<double>& Inicios);

}  // namespace AbastecimentoInterno

/*
 * Runs the SQL that records fuelings, moves them through selection and status, keeps the nozzles'
 * period figures, and sells pending fuelings one coupon at a time. State lives in the database
 * rows; in memory, only the globals printabpendentes sets are shared. Statements here use the
 * local connection and their errors reach the caller, except in the counts and the nozzle-period
 * writers, which swallow them. A fueling is inserted, picked by its SELECAO_ABASTECIMENTO text and
 * closed by a status. Closing overwrites that text, so work over the selection has to come first.
 */
#include "AbastecimentoController.h"

#include "AbastecimentoInterno.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Globais.h"
#include "Relogio.h"
#include "UCaixa.h"

#include <QDate>
#include <QLineEdit>
#include <QList>

#include <algorithm>
#include <optional>

using ConsultaBanco::Numero;

namespace AbastecimentoInterno {

// Runs one statement with its values bound in order to the "?" marks and hands back the query,
// still placed before its first row: callers must call next() before reading a value.
QSqlQuery Consulta(const QString& Sql, const QVariantList& Valores)
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, Sql, Valores);
    return q;
}

// Subtracting or adding doubles leaves binary noise in the last digits; six decimals drop it
// before a totaliser or volume is stored.
double Litros(double Valor) { return ArredondaDecimais(Valor, 6, raMeioAcima); }

// The ids are copied into a list before returning, so a caller may update the same rows, even
// their selection text, while walking it.
QList<int> Selecionados()
{
    QSqlQuery q = Consulta(
        QStringLiteral("SELECT ID FROM ABASTECIMENTO WHERE SELECAO_ABASTECIMENTO = 'Selecionado' ORDER BY ID"));
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

QVariant Data(const QString& Texto) { return StrToDate(Texto); }

QVariant CrzAtual()
{
    QSqlQuery q = Consulta(QStringLiteral("SELECT MAX(CRZ) FROM R02"));
    // MAX over an empty R02 still gives a row, holding NULL. Its text is empty, toInt fails, and
    // the NULL integer below is what gets bound.
    if (!q.next())
        return QVariant(QMetaType(QMetaType::Int));
    bool ok = false;
    const int crz = q.value(0).toString().trimmed().toInt(&ok);
    return ok ? QVariant(crz) : QVariant(QMetaType(QMetaType::Int));
}

}  // namespace AbastecimentoInterno

using namespace AbastecimentoInterno;

namespace {

// An integer column as a value to bind (NULL stays NULL; a text that is no number too).
QVariant Inteiro(const QVariant& Valor)
{
    bool ok = false;
    const int n = Valor.toString().trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}

// Only the time part is kept, since the date has a column of its own.
QVariant Hora(const QString& Texto) { return StrToDateTime(Texto).time(); }

// The numbers of nozzle id IdBico, of its tank and of its pump (NULL each when unknown).
struct TNumerosDoBico {
    QVariant Bico, Tanque, Bomba;
};
// The LEFT JOINs keep a nozzle that has no tank or pump: its own number comes back and the missing
// one is NULL. An unknown id gives three invalid QVariants, which are bound as NULL.
TNumerosDoBico NumerosDoBico(int IdBico)
{
    QSqlQuery q = Consulta(QStringLiteral("SELECT B.NUMERO_BICO, T.NUMERO_TANQUE, BO.NUMERO_BOMBA FROM BICO B "
                                          "LEFT JOIN TANQUE T ON T.ID = B.ID_TANQUE "
                                          "LEFT JOIN BOMBA BO ON BO.ID = B.ID_BOMBA WHERE B.ID = ?"),
                           {IdBico});
    if (!q.next())
        return {};
    return {Inteiro(q.value(0)), Inteiro(q.value(1)), Inteiro(q.value(2))};
}


// Leaves STATUS alone and does not test it, so the caller must pass a fueling that may be picked.
// HASH_INCREMENTO goes to -1 with the change, as in every UPDATE of ABASTECIMENTO here. The result
// is 1 even when no row has the id.
int MarcaSelecao(int Id, const QString& Texto)
{
    Consulta(QStringLiteral("UPDATE ABASTECIMENTO SET SELECAO_ABASTECIMENTO = ?, HASH_INCREMENTO = -1 WHERE ID = ?"),
             {Texto, Id});
    return 1;
}

// A count that answers 0 on any failure.
int Conta(const QString& Sql, const QVariantList& Valores = {})
{
    // The catch covers the query and the reading, so a caller cannot tell a failure from a true
    // count of 0.
    try {
        QSqlQuery q = Consulta(Sql, Valores);
        return q.next() ? q.value(0).toInt() : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace

int TAbastecimentoController::GravaAbastecimento(const QString& CANAL, const QString& DATA, const QString& HORA,
                                                 double VOLUME, Currency VALOR_UNITARIO, Currency VALOR_TOTAL,
                                                 double ENCERRANTE_FINAL, int ID_AUTOMACAO, const QString& abstring)
{
    // CANAL is taken here as BICO.ID, whereas PesquisaBico compares it with NUMERO_LOGICO. The
    // conversions come before the INSERT, so a text that raises leaves nothing written.
    const int bico = StrToInt(CANAL);
    const QVariant data = Data(DATA);
    const QVariant hora = Hora(HORA);
    const TNumerosDoBico numeros = NumerosDoBico(bico);
    const QVariant numeroBico = numeros.Bico, numeroTanque = numeros.Tanque, numeroBomba = numeros.Bomba;
    // The opening meter is derived, not reported: a final of 1500.5 with 20.25 litres gives
    // 1480.25.
    const double inicial = Litros(ENCERRANTE_FINAL - VOLUME);
    // Money is bound as decimal text rather than as a double. The literal -1 sits between CRZ and
    // N_BICO, so the values list skips it; ID_AUTOMACAO appears twice because it also fills
    // ID_MOVIMENTO.
    Consulta(QStringLiteral("INSERT INTO ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, "
                            "VALOR_UNITARIO, VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, ID_AUTOMACAO, "
                            "ID_MOVIMENTO, STRING_ABASTECIMENTO, CRZ, HASH_INCREMENTO, N_BICO, N_TANQUE, N_BOMBA) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1, ?, ?, ?)"),
             {bico, data, hora, VOLUME, VALOR_UNITARIO.ToString(), VALOR_TOTAL.ToString(), inicial, ENCERRANTE_FINAL,
              ID_AUTOMACAO, ID_AUTOMACAO, abstring, CrzAtual(), numeroBico, numeroTanque, numeroBomba});

    // The day's first nozzle row, when there is one, replaces this with the meter at which the day
    // opened, so later fuelings do not move the period's start forward.
    double inicioPeriodo = inicial;
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT ENCERRANTE_INICIAL FROM MOVIMENTO_BICO "
                                              "WHERE ID_BICO = ? AND DATA_MOVIMENTO = ? ORDER BY ID"),
                               {bico, Hoje()});
        if (q.next())
            inicioPeriodo = Numero(q.value(0));
    }
    // The key changes here from nozzle id to nozzle number. For an unknown nozzle the NULL number
    // becomes 0.
    atualizabaseBicoG(numeroBico.toInt(), ENCERRANTE_FINAL, inicioPeriodo);
    return 1;
}

int TAbastecimentoController::GravaAbastecimentoPerda(const QString& CANAL, const QString& DATA, const QString& HORA,
                                                      double VOLUME, Currency VALOR_UNITARIO, Currency VALOR_TOTAL,
                                                      double ENCERRANTE_FINAL, int ID_AUTOMACAO,
                                                      const QString& abstring, int* IdNovo)
{
    Q_UNUSED(ENCERRANTE_FINAL);
    // The totalisers are literal zeros until EncerrantesDaPerda fills them in, which needs the new
    // row's ID; hence InsereComId in place of Consulta.
    const int id = ConsultaBanco::InsereComId(
        ConsultaBanco::Local(),
        QStringLiteral("INSERT INTO ABASTECIMENTO (ID_BICO, DATA_ABASTECIMENTO, HORA_ABASTATECIMENTO, VOLUME, "
                       "VALOR_UNITARIO, VALOR_TOTAL, ENCERRANTE_INICIAL, ENCERRANTE_FINAL, ID_AUTOMACAO, "
                       "ID_MOVIMENTO, STRING_ABASTECIMENTO, CRZ) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)"),
        {StrToInt(CANAL), Data(DATA), Hora(HORA), VOLUME, VALOR_UNITARIO.ToString(), VALOR_TOTAL.ToString(),
         ID_AUTOMACAO, ID_AUTOMACAO, abstring, CrzAtual()});
    if (IdNovo)
        *IdNovo = id;
    return 1;
}

void TAbastecimentoController::EncerrantesDaPerda(int Id, double Inicial, double Final)
{
    // Stays 0 when the fueling does not exist; the UPDATE below then matches no row either.
    int bico = 0;
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT ID_BICO FROM ABASTECIMENTO WHERE ID = ?"), {Id});
        if (q.next())
            bico = q.value(0).toInt();
    }
    const TNumerosDoBico numeros = NumerosDoBico(bico);
    Consulta(QStringLiteral("UPDATE ABASTECIMENTO SET ENCERRANTE_INICIAL = ?, ENCERRANTE_FINAL = ?, N_BICO = ?, "
                            "N_TANQUE = ?, N_BOMBA = ?, HASH_INCREMENTO = -1 WHERE ID = ?"),
             {Litros(Inicial), Litros(Final), numeros.Bico, numeros.Tanque, numeros.Bomba, Id});
}

int TAbastecimentoController::AtualizaAbastecimento(int Id, const QString& data, const QString& hora, int coo,
                                                    const QString& ecf_serie)
{
    const QVariant dia = Data(data);
    // Reformatting gives the stored time one fixed layout, while the date is bound as a converted
    // value.
    const QString horaEcf = FormatDateTime(QStringLiteral("hh:nn:ss"), StrToDateTime(hora));
    Consulta(QStringLiteral("UPDATE ABASTECIMENTO SET HORA_ECF = ?, DATA_ECF = ?, COO = ?, ECF_SERIE = ?, "
                            "HASH_INCREMENTO = -1 WHERE ID = ?"),
             {horaEcf, dia, coo, ecf_serie, Id});
    return 1;
}

int TAbastecimentoController::LancaNota(int Id, const QString& NF)
{
    Consulta(QStringLiteral("UPDATE ABASTECIMENTO SET NOTA_NF = ?, HASH_INCREMENTO = -1 WHERE ID = ?"), {NF, Id});
    return 1;
}

int TAbastecimentoController::SelecionaAbastecimento(int Id) { return MarcaSelecao(Id, QStringLiteral("Selecionado")); }

int TAbastecimentoController::DesmarcaAbastecimento(int Id) { return MarcaSelecao(Id, QStringLiteral("Aguardando")); }

int TAbastecimentoController::RetornaSelecionados(int Id)
{
    Q_UNUSED(Id);
    QSqlQuery q = Consulta(
        QStringLiteral("SELECT COUNT(*) FROM ABASTECIMENTO WHERE SELECAO_ABASTECIMENTO = 'Selecionado'"));
    return q.next() ? q.value(0).toInt() : 0;
}

int TAbastecimentoController::verificaabpendentes()
{
    // Goes by STATUS alone, so fuelings picked on the screen or set aside as "Recusado" count too.
    return Conta(QStringLiteral("SELECT COUNT(*) FROM ABASTECIMENTO WHERE STATUS = 0"));
}

int TAbastecimentoController::PesquisaBico(const QString& CANAL)
{
    // The fragment from TextoLivre completes the comparison and has to carry the single
    // placeholder that CANAL fills.
    return Conta(QStringLiteral("SELECT COUNT(*) FROM BICO WHERE NUMERO_LOGICO = ") + ConsultaBanco::TextoLivre(),
                 {CANAL});
}

QString TAbastecimentoController::TextoStatus(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Cupom Emitido");
    case 2:
        return QStringLiteral("Afericao");
    case 3:
        return QStringLiteral("Nota Manual");
    // Status 0 lands here as well, so the status methods write an empty text for it; "Aguardando"
    // is written by DesmarcaAbastecimento.
    default:
        return QStringLiteral("");  // an empty text, not NULL
    }
}

int TAbastecimentoController::AtualizaStatus(int status)
{
    // The same statement filters on the selection text and replaces it, so the rows leave the
    // selection at once. Anything that reads Selecionados, such as preenchedadosab, must run
    // before this; a second call finds nothing to change.
    Consulta(QStringLiteral("UPDATE ABASTECIMENTO SET STATUS = ?, SELECAO_ABASTECIMENTO = ?, HASH_INCREMENTO = -1 "
                            "WHERE SELECAO_ABASTECIMENTO = 'Selecionado'"),
             {status, TextoStatus(status)});
    return 1;
}

int TAbastecimentoController::AtualizaStatusid(int id, int status)
{
    Consulta(QStringLiteral("UPDATE ABASTECIMENTO SET STATUS = ?, SELECAO_ABASTECIMENTO = ?, HASH_INCREMENTO = -1 "
                            "WHERE ID = ?"),
             {status, TextoStatus(status), id});
    return 1;
}

// Id is the nozzle number, not BICO.ID. The stored volume is read, increased and written back:
// 100.5 plus 20.25 becomes 120.75. Each call adds again, so a fueling should pass through once.
// The result is 1 even after a failure.
int TAbastecimentoController::atualizabaseBico(int Id, double Volume)
{
    try {
        double vendas = 0;
        QSqlQuery q = Consulta(QStringLiteral("SELECT VOLUME_VENDAS FROM BICO WHERE NUMERO_BICO = ?"), {Id});
        if (q.next())
            vendas = Numero(q.value(0));
        Consulta(QStringLiteral("UPDATE BICO SET VOLUME_VENDAS = ? WHERE NUMERO_BICO = ?"),
                 {Litros(vendas + Volume), Id});
    } catch (...) {
        // The period's figures are informative: a failed write leaves them as they were.
    }
    return 1;
}

// Both meters are overwritten as given, without rounding, and VOLUME_VENDAS is untouched. The
// final comes before the initial in the arguments, so swapping them would compile unnoticed.
int TAbastecimentoController::atualizabaseBicoG(int Id, double EncFinal, double encIncial)
{
    try {
        Consulta(QStringLiteral("UPDATE BICO SET ENCERRANTE_FINAL = ?, ENCERRANTE_INICIAL = ? WHERE NUMERO_BICO = ?"),
                 {EncFinal, encIncial, Id});
    } catch (...) {
        // As in atualizabaseBico.
    }
    return 1;
}

int TAbastecimentoController::LimpaBico()
{
    try {
        // SET expressions read the row as it was, so a nozzle that ran from 1000 to 1480 now opens
        // at 1480. Without a WHERE this reaches every nozzle.
        Consulta(QStringLiteral("UPDATE BICO SET ENCERRANTE_INICIAL = ENCERRANTE_FINAL, VOLUME_VENDAS = 0"));
    } catch (...) {
        // As in atualizabaseBico.
    }
    return 1;
}

double TAbastecimentoController::EncerranteInicialDoPeriodo(int IdBico)
{
    double inicial = 0;
    QVariant ultimoDia;
    {
        QSqlQuery q = Consulta(QStringLiteral("SELECT B.ENCERRANTE_INICIAL, (SELECT MAX(DATA_MOVIMENTO) FROM R02) "
                                              "FROM BICO B WHERE B.ID = ?"),
                               {IdBico});
        if (!q.next())
            return 0;
        inicial = Numero(q.value(0));
        // With no Z recorded, an early date lets every dated row through; comparing with NULL
        // would match none.
        ultimoDia = q.value(1).isNull() ? QVariant(QDate(1900, 1, 1)) : q.value(1);
    }
    // The meters the till holds since the last Z's day: its day rows and its fuelings
    // (a loss's row is no reading). The period's opening is at or below each.
    std::optional<double> menor;
    // The comparison is strict, so rows of the last Z's own day stay out. In the second query
    // ENCERRANTE_FINAL > 0 drops rows still holding zero totalisers, and the text test drops
    // 'Perda' rows that have since received theirs. The IS NULL branch is needed because NULL <>
    // 'Perda' is not true in SQL.
    for (const QString& sql :
         {QStringLiteral("SELECT MIN(ENCERRANTE_INICIAL) FROM MOVIMENTO_BICO WHERE ID_BICO = ? AND "
                         "ENCERRANTE_INICIAL IS NOT NULL AND DATA_MOVIMENTO > ?"),
          QStringLiteral("SELECT MIN(ENCERRANTE_INICIAL) FROM ABASTECIMENTO WHERE ID_BICO = ? AND "
                         "ENCERRANTE_INICIAL IS NOT NULL AND ENCERRANTE_FINAL > 0 AND DATA_ABASTECIMENTO > ? AND "
                         "(STRING_ABASTECIMENTO IS NULL OR STRING_ABASTECIMENTO <> 'Perda')")}) {
        QSqlQuery q = Consulta(sql, {IdBico, ultimoDia});
        // MIN over no rows yields a row with NULL, hence the second test. On the first value
        // found, value_or compares it with itself.
        if (q.next() && !q.value(0).isNull())
            menor = std::min(menor.value_or(Numero(q.value(0))), Numero(q.value(0)));
    }
    if (!menor)
        return inicial;
    // With rows down to 1480.25, a nozzle value of 1500 gives 1480.25, one of 1400 stays 1400, and
    // 0 counts as unset and gives 1480.25.
    return inicial > 0 ? std::min(inicial, *menor) : *menor;
}

int TAbastecimentoController::AtualizaBico(int ID)
{
    Q_UNUSED(ID);
    return 1;
}

namespace {

// NUMERO_TANQUE, NUMERO_BOMBA, NUMERO_BICO and the totalisers of fueling ID, after
// adding EF - EI to the nozzle's sales volume; empty when there is no such fueling.
QStringList DadosCupom(int ID)
{
    // The INNER JOINs demand a tank and a pump: a fueling whose nozzle lacks either is treated as
    // not found, and its volume is not added.
    QSqlQuery q = Consulta(QStringLiteral("SELECT T.NUMERO_TANQUE, BO.NUMERO_BOMBA, B.NUMERO_BICO, "
                                          "A.ENCERRANTE_INICIAL, A.ENCERRANTE_FINAL FROM ABASTECIMENTO A "
                                          "INNER JOIN BICO B ON B.ID = A.ID_BICO "
                                          "INNER JOIN TANQUE T ON T.ID = B.ID_TANQUE "
                                          "INNER JOIN BOMBA BO ON BO.ID = B.ID_BOMBA WHERE A.ID = ?"),
                           {ID});
    if (!q.next())
        return {};
    QStringList dados;
    // List positions follow the SELECT order, and both the key below and the text of
    // populadadoscupomz depend on them.
    for (int i = 0; i < 5; ++i)
        dados << q.value(i).toString().trimmed();
    // The litres come from the meters, not from VOLUME: 1500.5 less 1480.25 adds 20.25. This
    // happens on every call, so asking for the text alone also raises the sales volume.
    TAbastecimentoController::atualizabaseBico(dados[2].toInt(),
                                               Numero(q.value(4)) - Numero(q.value(3)));
    return dados;
}

}  // namespace

int TAbastecimentoController::populadadoscupom(int ID)
{
    DadosCupom(ID);
    return 0;
}

QString TAbastecimentoController::populadadoscupomz(int ID)
{
    // Fetching the data already adds the volume, so do not call populadadoscupom for the same
    // fueling as well.
    const QStringList d = DadosCupom(ID);
    if (d.isEmpty())
        return {};
    return QStringLiteral("Tanque:") + d[0] + QStringLiteral(" Bomba:") + d[1] + QStringLiteral(" Bico:") + d[2] +
           QStringLiteral(" EI:") + d[3] + QStringLiteral(" EF:") + d[4] + QStringLiteral("\r\nAUTO\r");
}

int TAbastecimentoController::preenchedadosab()
{
    for (int id : Selecionados())
        populadadoscupom(id);
    return 0;
}

int TAbastecimentoController::printabpendentes()
{
    // The fuelings the till can sell, each charged as the pump showed it.
    QList<TCobrancaAbastecimento> pendentes;
    // The list is settled before the first sale, so status changes made in the loop cannot alter
    // what is being walked. A fueling with a Motivo is skipped.
    for (const TCobrancaAbastecimento& c : SeparaRecusados())
        if (c.Motivo.isEmpty())
            pendentes << c;
    for (const TCobrancaAbastecimento& p : pendentes) {
        // These globals are set again for each fueling, before the sale screen is called.
        gPagamentoAutomatico = 1;
        gVendaAbastecimento = true;
        gIdAbastecimento = p.Id;
        populadadoscupom(p.Id);
        VendeItemNoCaixa(p);
        FCaixa->IniciaEncerramentoVenda();
        // The stock and day rows are booked before the status changes, so the fueling stays at
        // STATUS 0 until both the sale and the booking have returned. An exception on the way ends
        // the loop and leaves the following fuelings pending.
        GravaMovimentoTanqueid(p.Id);
        AtualizaStatusid(p.Id, 1);
        // Copies the first day row of the fueling's nozzle and date back to the nozzle, replacing
        // the VOLUME_VENDAS that populadadoscupom raised above. The key here is BICO.ID, as
        // MOVIMENTO_BICO holds ids. Without a day row the nozzle keeps its figures.
        QSqlQuery q = Consulta(QStringLiteral("SELECT M.ENCERRANTE_INICIAL, M.ENCERRANTE_FINAL, M.VOLUME_VENDAS, "
                                              "M.ID_BICO FROM MOVIMENTO_BICO M INNER JOIN ABASTECIMENTO A "
                                              "ON A.ID_BICO = M.ID_BICO AND A.DATA_ABASTECIMENTO = M.DATA_MOVIMENTO "
                                              "WHERE A.ID = ? ORDER BY M.ID"),
                               {p.Id});
        if (q.next())
            Consulta(QStringLiteral("UPDATE BICO SET ENCERRANTE_INICIAL = ?, ENCERRANTE_FINAL = ?, VOLUME_VENDAS = ? "
                                    "WHERE ID = ?"),
                     {q.value(0), q.value(1), q.value(2), q.value(3)});
    }
    return 0;
}

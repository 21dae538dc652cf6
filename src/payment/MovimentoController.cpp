/*
 * Keeps a till's cash movement in the local database: opens it, finds it, totals it, closes it and
 * writes its integration lines. The lookups go through LeMovimento, which returns the stored
 * totals, and a second query then adds the change of the sales not cancelled. EncerraMovimento
 * computes the totals anew from the detail rows, commits them with the status, and only then
 * appends the line to the file. Failures take two roads: some methods log them and answer false or
 * an empty optional, while others let them raise, so a caller must know which kind it is calling.
 */
#include "MovimentoController.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "LinhaIntegracao.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using ConsultaBanco::Executa;
using ConsultaBanco::Moeda;

namespace {

Q_LOGGING_CATEGORY(lcMovimento, "pdv.movimento")

enum TCondicao { cAberto, cFechadoId, cIdSituacao, cId };

// A receipt's COO and serial to bind: 0 and empty as NULL.
QVariant NumeroOuNulo(int Numero) { return Numero > 0 ? QVariant(Numero) : QVariant(QMetaType(QMetaType::Int)); }
// A QVariant made from a type alone is null but keeps that type, so the driver binds a NULL of a
// known type.
QVariant TextoOuNulo(const QString& Texto)
{
    return Texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Texto);
}

// The movement of the condition, with its stored totals; Id 0 when none qualifies.
TMovimentoVO LeMovimento(TCondicao Condicao, int Id = 0, const QString& Situacao = QString())
{
    // The result is read by position: 0 to 5 are the IDs, dates and times, 6 to 15 the totals, 16
    // the status and 17 to 24 the joined rows. A column put in the middle shifts every index after
    // it.
    QString sql = QStringLiteral(
        "select M.ID, M.ID_GERENTE_SUPERVISOR, M.DATA_ABERTURA, M.HORA_ABERTURA, M.DATA_FECHAMENTO, M.HORA_FECHAMENTO, "
        "M.TOTAL_SUPRIMENTO, M.TOTAL_SANGRIA, M.TOTAL_NAO_FISCAL, M.TOTAL_VENDA, M.TOTAL_DESCONTO, M.TOTAL_ACRESCIMO, "
        "M.TOTAL_FINAL, M.TOTAL_RECEBIDO, M.TOTAL_TROCO, M.TOTAL_CANCELADO, M.STATUS_MOVIMENTO, T.ID, T.DESCRICAO, "
        "C.ID, C.NOME, O.ID, O.LOGIN, I.ID, I.IDENTIFICACAO from ECF_MOVIMENTO M "
        "join ECF_TURNO T on T.ID = M.ID_ECF_TURNO join ECF_CAIXA C on C.ID = M.ID_ECF_CAIXA "
        "join ECF_OPERADOR O on O.ID = M.ID_ECF_OPERADOR join ECF_IMPRESSORA I on I.ID = M.ID_ECF_IMPRESSORA where ");
    // Each case must append as many values as it adds question marks, in the same order. The open
    // case adds none, as its statuses stand in the text.
    QVariantList valores;
    switch (Condicao) {
    case cAberto:
        sql += QStringLiteral("M.STATUS_MOVIMENTO in ('A', 'T')");
        break;
    case cFechadoId:
        sql += QStringLiteral("M.ID = ? and M.STATUS_MOVIMENTO = 'F'");
        valores << Id;
        break;
    case cIdSituacao:
        sql += QStringLiteral("M.ID = ? and M.STATUS_MOVIMENTO = ?");
        valores << Id << Situacao;
        break;
    case cId:
        sql += QStringLiteral("M.ID = ?");
        valores << Id;
        break;
    }
    QSqlQuery q(ConsultaBanco::Local());
    // Asks the driver for decimals as text instead of double, so that amounts reach Moeda without
    // binary rounding. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, sql + QStringLiteral(" order by M.ID"), valores);
    TMovimentoVO m;
    if (!q.next())
        return m;
    m.Id = q.value(0).toInt();
    m.IdGerenteSupervisor = q.value(1).toInt();
    m.DataAbertura = LinhaIntegracao::TextoData(q.value(2).toDate());
    m.HoraAbertura = q.value(3).toString();
    m.DataFechamento = LinhaIntegracao::TextoData(q.value(4).toDate());
    m.HoraFechamento = q.value(5).toString();
    // The pointers follow the select's columns 6 to 15 one by one: index 3, for example, takes
    // column 9, TOTAL_VENDA. Reordering either list alone would put amounts in the wrong totals
    // without any error.
    Currency* totais[] = {&m.TotalSuprimento, &m.TotalSangria, &m.TotalNaoFiscal, &m.TotalVenda,
                          &m.TotalDesconto,   &m.TotalAcrescimo, &m.TotalFinal,    &m.TotalRecebido,
                          &m.TotalTroco,      &m.TotalCancelado};
    for (int i = 0; i < 10; ++i)
        *totais[i] = Moeda(q.value(6 + i));
    m.Status = q.value(16).toString();
    m.IdTurno = q.value(17).toInt();
    m.DescricaoTurno = q.value(18).toString();
    m.IdCaixa = q.value(19).toInt();
    m.NomeCaixa = q.value(20).toString();
    m.IdOperador = q.value(21).toInt();
    m.LoginOperador = q.value(22).toString();
    m.IdImpressora = q.value(23).toInt();
    m.IdentificacaoImpressora = q.value(24).toString();
    return m;
}

// Runs a sum that takes the movement's ID as its one parameter. A sum over no rows still gives one
// row, holding NULL, so for a movement without entries it is Moeda that decides the amount; the
// plain Currency() only covers a query that gives no row. Q is reused, so its previous result is
// lost.
Currency Soma(QSqlQuery& Q, const QString& Sql, int IdMovimento)
{
    Executa(Q, Sql, {IdMovimento});
    return Q.next() ? Moeda(Q.value(0)) : Currency();
}

// The change of the movement's sales that were not cancelled.
void CalculaTrocoReal(TMovimentoVO& Movimento)
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // In SQL a NULL status compared with 'C' is neither true nor false and the row would drop out;
    // coalesce makes a sale without status count as not cancelled. TotalTroco, in contrast,
    // includes the cancelled sales.
    Movimento.TotalTrocoReal = Soma(q,
                                    QStringLiteral("select sum(TROCO) from ECF_VENDA_CABECALHO where ID_ECF_MOVIMENTO = ? "
                                                   "and coalesce(STATUS_VENDA, '') <> 'C'"),
                                    Movimento.Id);
}

// The movement's totals from its top-ups, withdrawals, non-fiscal receipts and sales.
// The sales, discounts and surcharges are those of the coupons not cancelled, as the
// closing report prints them (TOTAL VENDA is what was sold, surcharges in, discounts
// out); the final, received, change and cancelled totals count every sale whatever its
// status, so TotalFinal less TotalCancelado is TotalVenda.
void CalculaTotais(TMovimentoVO& Movimento)
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const int id = Movimento.Id;
    Movimento.TotalSuprimento = Soma(q, QStringLiteral("select sum(VALOR) from ECF_SUPRIMENTO where ID_ECF_MOVIMENTO = ?"), id);
    Movimento.TotalSangria = Soma(q, QStringLiteral("select sum(VALOR) from ECF_SANGRIA where ID_ECF_MOVIMENTO = ?"), id);
    Movimento.TotalNaoFiscal =
        Soma(q, QStringLiteral("select sum(VALOR) from ECF_RECEBIMENTO_NAO_FISCAL where ID_ECF_MOVIMENTO = ?"), id);
    // One pass over the sales gives both kinds of total. With two sales of VALOR_FINAL 100.00 and
    // 30.00, the second cancelled, the first sum gives 100.00 and the fourth 130.00. The status
    // test sits inside the sums and not in the where clause, which would take the cancelled sale
    // out of the last four as well.
    Executa(q,
            QStringLiteral("select sum(case when coalesce(STATUS_VENDA, '') <> 'C' then VALOR_FINAL else 0 end), "
                           "sum(case when coalesce(STATUS_VENDA, '') <> 'C' then DESCONTO else 0 end), "
                           "sum(case when coalesce(STATUS_VENDA, '') <> 'C' then ACRESCIMO else 0 end), sum(VALOR_FINAL), "
                           "sum(VALOR_RECEBIDO), sum(TROCO), sum(VALOR_CANCELADO) from ECF_VENDA_CABECALHO "
                           "where ID_ECF_MOVIMENTO = ?"),
            {id});
    // Needs no test: a select of sums without group by gives exactly one row, even when the
    // movement has no sales.
    q.next();
    // Same order as the seven sums of the select above.
    Currency* totais[] = {&Movimento.TotalVenda,    &Movimento.TotalDesconto, &Movimento.TotalAcrescimo,
                          &Movimento.TotalFinal,    &Movimento.TotalRecebido, &Movimento.TotalTroco,
                          &Movimento.TotalCancelado};
    for (int i = 0; i < 7; ++i)
        *totais[i] = Moeda(q.value(i));
}

// Serves the two lookups by Id. Callers have two cases to tell apart: an empty optional means the
// read failed and was logged, while a movement with Id 0 means no row qualified. In the second
// case the change query is skipped.
std::optional<TMovimentoVO> Le(TCondicao Condicao, int Id = 0, const QString& Situacao = QString())
{
    try {
        TMovimentoVO m = LeMovimento(Condicao, Id, Situacao);
        if (m.Id != 0)
            CalculaTrocoReal(m);
        return m;
    } catch (const std::exception& e) {
        qCWarning(lcMovimento) << "VerificaMovimento:" << e.what();
        return std::nullopt;
    }
}

// The update looks at the ID alone and not at the status the row had, so calling it for a closed
// movement would open it again; the caller must pass one that is open. A failure is logged and the
// caller gets no sign of it.
void MudaSituacao(int Id, const char* Situacao)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("update ECF_MOVIMENTO set STATUS_MOVIMENTO = ? where ID = ?"),
                {QString::fromLatin1(Situacao), Id});
    } catch (const std::exception& e) {
        qCWarning(lcMovimento) << "STATUS_MOVIMENTO" << Situacao << e.what();
    }
}

}  // namespace

// The insert stands outside any try, so its failure raises, whereas an empty optional means the
// row was inserted but could not be read back; inserting again would then create a second
// movement. The read-back searches for an open movement rather than for the new ID, so Status has
// to be "A" or "T" and no older movement may still be open if the answer is to be the new one.
std::optional<TMovimentoVO> TMovimentoController::IniciaMovimento(const TMovimentoVO& Movimento)
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q,
            QStringLiteral("insert into ECF_MOVIMENTO (ID_ECF_EMPRESA, ID_ECF_TURNO, ID_ECF_IMPRESSORA, ID_ECF_OPERADOR, "
                           "ID_ECF_CAIXA, ID_GERENTE_SUPERVISOR, DATA_ABERTURA, HORA_ABERTURA, TOTAL_SUPRIMENTO, "
                           "STATUS_MOVIMENTO, SINCRONIZADO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Movimento.IdEmpresa, Movimento.IdTurno, Movimento.IdImpressora, Movimento.IdOperador, Movimento.IdCaixa,
             Movimento.IdGerenteSupervisor, LinhaIntegracao::Data(Movimento.DataAbertura), Movimento.HoraAbertura,
             Movimento.TotalSuprimento.ToString(), Movimento.Status, Movimento.Sincronizado});
    return VerificaMovimento();
}

std::optional<TMovimentoVO> TMovimentoController::VerificaMovimento()
{
    try {
        // Catching Exception is enough here, because MovimentoAberto turns every std::exception
        // into one after logging it.
        return MovimentoAberto();
    } catch (const Exception&) {
        return std::nullopt;  // logged
    }
}

TMovimentoVO TMovimentoController::MovimentoAberto()
{
    // Takes the same steps as Le, but cannot call it: Le would already have reduced the failure to
    // an empty optional and lost the message that is raised below.
    try {
        TMovimentoVO m = LeMovimento(cAberto);
        if (m.Id != 0)
            CalculaTrocoReal(m);
        return m;
    } catch (const std::exception& e) {
        qCWarning(lcMovimento) << "MovimentoAberto:" << e.what();
        throw Exception(QStringLiteral("Não foi possível ler o movimento do caixa: ") + QString::fromUtf8(e.what()));
    }
}

std::optional<TMovimentoVO> TMovimentoController::VerificaMovimento(int Id) { return Le(cFechadoId, Id); }

std::optional<TMovimentoVO> TMovimentoController::VerificaMovimento(int Id, const QString& StatusMovimento)
{
    return Le(cIdSituacao, Id, StatusMovimento);
}

std::optional<TMovimentoVO> TMovimentoController::EmiteConferencia(int Id)
{
    try {
        TMovimentoVO m = LeMovimento(cId, Id);
        if (m.Id != 0) {
            // The fresh totals replace the stored ones only in the object answered; the row in
            // ECF_MOVIMENTO is not updated.
            CalculaTotais(m);
            CalculaTrocoReal(m);
        }
        return m;
    } catch (const std::exception& e) {
        qCWarning(lcMovimento) << "EmiteConferencia:" << e.what();
        return std::nullopt;
    }
}

void TMovimentoController::EncerraMovimento(TMovimentoVO& Movimento)
{
    // Pending events are processed by a destructor so that it happens on every way out, raising
    // ones included. Being the first local declared, it is destroyed last, after the transaction
    // has ended and the line has been written.
    struct TEventos {
        ~TEventos() { QCoreApplication::processEvents(); }
    } eventos;
    // Converted before anything else, so that a text that is no date raises while the totals and
    // the row are still untouched.
    const QDate fechamento = LinhaIntegracao::Data(Movimento.DataFechamento);
    // Overwrites the totals the caller passed in. TotalTrocoReal is not among them: it is neither
    // refreshed here nor stored by the update below.
    CalculaTotais(Movimento);
    {
        QSqlDatabase db = ConsultaBanco::Local();
        // The block limits the transaction to the update. If Executa raises, Confirma is never
        // reached.
        ConsultaBanco::TTransacao t(db);
        QSqlQuery q(db);
        Executa(q,
                QStringLiteral("update ECF_MOVIMENTO set DATA_FECHAMENTO = ?, HORA_FECHAMENTO = ?, TOTAL_SUPRIMENTO = ?, "
                               "TOTAL_SANGRIA = ?, TOTAL_NAO_FISCAL = ?, TOTAL_VENDA = ?, TOTAL_DESCONTO = ?, "
                               "TOTAL_ACRESCIMO = ?, TOTAL_FINAL = ?, TOTAL_RECEBIDO = ?, TOTAL_TROCO = ?, "
                               "TOTAL_CANCELADO = ?, STATUS_MOVIMENTO = ? where ID = ?"),
                {fechamento, Movimento.HoraFechamento, Movimento.TotalSuprimento.ToString(),
                 Movimento.TotalSangria.ToString(), Movimento.TotalNaoFiscal.ToString(), Movimento.TotalVenda.ToString(),
                 Movimento.TotalDesconto.ToString(), Movimento.TotalAcrescimo.ToString(), Movimento.TotalFinal.ToString(),
                 Movimento.TotalRecebido.ToString(), Movimento.TotalTroco.ToString(), Movimento.TotalCancelado.ToString(),
                 Movimento.Status, Movimento.Id});
        // Releases the statement first, so that this query is no longer active on the connection
        // when the transaction commits.
        q.finish();
        t.Confirma();
    }
    // Puts the date back as TextoData writes it, so that the integration line and the caller see
    // the same text whichever form came in.
    Movimento.DataFechamento = LinhaIntegracao::TextoData(fechamento);
    // Comes after the commit, so that no line reports a closing the database did not keep.
    IntegracaoMovimento(Movimento.Id, Movimento);
}

void TMovimentoController::SaidaTemporaria(const TMovimentoVO& Movimento) { MudaSituacao(Movimento.Id, "T"); }

void TMovimentoController::RetornoOperador(const TMovimentoVO& Movimento) { MudaSituacao(Movimento.Id, "A"); }

bool TMovimentoController::Suprimento(TSuprimentoVO& Suprimento)
{
    try {
        // The date is converted inside the try, so a bad date answers false just like a database
        // error. The amount is bound as text, which keeps it out of a double. Id is assigned only
        // after the insert succeeds; on failure it keeps its old value.
        Suprimento.Id = ConsultaBanco::InsereComId(
            ConsultaBanco::Local(),
                QStringLiteral("insert into ECF_SUPRIMENTO (ID_ECF_MOVIMENTO, DATA_SUPRIMENTO, VALOR, DESCRICAO, COO, "
                               "SERIE_ECF) values (?, ?, ?, ?, ?, ?)"),
                {Suprimento.IdMovimento, LinhaIntegracao::Data(Suprimento.DataSuprimento), Suprimento.Valor.ToString(),
                 Suprimento.Descricao, NumeroOuNulo(Suprimento.COO), TextoOuNulo(Suprimento.SerieECF)});
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcMovimento) << "Suprimento:" << e.what();
        return false;
    }
}

bool TMovimentoController::Sangria(TSangriaVO& Sangria)
{
    try {
        // Works as Suprimento does, on the other table. The amount is stored with the sign it
        // comes with; that it leaves the till is known only from the table.
        Sangria.Id = ConsultaBanco::InsereComId(
            ConsultaBanco::Local(),
                QStringLiteral("insert into ECF_SANGRIA (ID_ECF_MOVIMENTO, DATA_SANGRIA, VALOR, DESCRICAO, COO, SERIE_ECF) "
                               "values (?, ?, ?, ?, ?, ?)"),
                {Sangria.IdMovimento, LinhaIntegracao::Data(Sangria.DataSangria), Sangria.Valor.ToString(),
                 Sangria.Descricao, NumeroOuNulo(Sangria.COO), TextoOuNulo(Sangria.SerieECF)});
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcMovimento) << "Sangria:" << e.what();
        return false;
    }
}

bool TMovimentoController::PrimeiroMovimento(const QDate& Data)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        // Movements count whatever their status: a day with one movement already closed gives 1
        // and the answer false.
        Executa(q, QStringLiteral("select count(*) from ECF_MOVIMENTO where DATA_ABERTURA = ?"), {Data});
        return q.next() && q.value(0).toInt() == 0;
    } catch (const std::exception& e) {
        qCWarning(lcMovimento) << "PrimeiroMovimento:" << e.what();
        return false;
    }
}

// MOVIMENTO, key (with the computer's date and time), desk name, ID, printer, shift,
// printer again, operator, desk, manager, opening date and time, closing date and
// time, the ten totals (the sale total with a decimal point, the others with the
// decimal comma), status and Sincronizado.
void TMovimentoController::IntegracaoMovimento(int ID, const TMovimentoVO& Movimento)
{
    using LinhaIntegracao::Numero;
    const TMovimentoVO& m = Movimento;
    // The ID written is the parameter; Movimento.Id is not read. The desk name comes from the
    // configuration and not from the movement's NomeCaixa. Dates and times go out as the texts
    // they hold, so the caller must supply them already in the form wanted in the file.
    LinhaIntegracao::Acrescenta(
        QStringLiteral("Movimento.txt"),
        {QStringLiteral("MOVIMENTO"), LinhaIntegracao::Chave(ID) + u'D' + LinhaIntegracao::DigitosAgora(),
         gConfiguracao.NomeCaixa, QString::number(ID), QString::number(m.IdImpressora), QString::number(m.IdTurno),
         QString::number(m.IdImpressora), QString::number(m.IdOperador), QString::number(m.IdCaixa),
         QString::number(m.IdGerenteSupervisor), m.DataAbertura, m.HoraAbertura, m.DataFechamento, m.HoraFechamento,
         Numero(m.TotalSuprimento), Numero(m.TotalSangria), Numero(m.TotalNaoFiscal),
         Numero(m.TotalVenda).replace(u',', u'.'), Numero(m.TotalDesconto), Numero(m.TotalAcrescimo),
         Numero(m.TotalFinal), Numero(m.TotalRecebido), Numero(m.TotalTroco), Numero(m.TotalCancelado), m.Status,
         m.Sincronizado});
}

// SUPRIMENTO, key (with the movement and the computer's date and time), desk name, ID,
// movement, date, amount.
void TMovimentoController::IntegracaoSuprimento(int ID, int IdMovimento, const QString& DataSuprimento, Currency Valor)
{
    // The middle of the key names the movement: for movement 7 it is "M7D", followed by the digits
    // of the current date and time. DataSuprimento is written as received, without conversion.
    LinhaIntegracao::Acrescenta(QStringLiteral("Suprimento.txt"),
                                {QStringLiteral("SUPRIMENTO"),
                                 LinhaIntegracao::Chave(ID) + QStringLiteral("M%1D").arg(IdMovimento) +
                                     LinhaIntegracao::DigitosAgora(),
                                 gConfiguracao.NomeCaixa, QString::number(ID), QString::number(IdMovimento), DataSuprimento,
                                 LinhaIntegracao::Numero(Valor)});
}

// SANGRIA, the key glued to the desk name (one field), ID, movement, date, amount.
void TMovimentoController::IntegracaoSangria(int ID, int IdMovimento, const QString& DataSangria, Currency Valor)
{
    // Because the key and the desk name share a field, this line has six fields against the seven
    // of a top-up, and the ID comes third instead of fourth.
    LinhaIntegracao::Acrescenta(QStringLiteral("Sangria.txt"),
                                {QStringLiteral("SANGRIA"),
                                 LinhaIntegracao::Chave(ID) + QStringLiteral("M%1D").arg(IdMovimento) +
                                     LinhaIntegracao::DigitosAgora() + gConfiguracao.NomeCaixa,
                                 QString::number(ID), QString::number(IdMovimento), DataSangria,
                                 LinhaIntegracao::Numero(Valor)});
}

/*
 * Handles the life of a DAV in the back-office tables DAV_CABECALHO and DAV_DETALHE: finding,
 * claiming, loading, closing, numbering and printing it. A typed number becomes a row ID in
 * IdDoDAVPendente, CarregaDAV claims that row for this till and returns its items while filling
 * the customer, discount and surcharge globals, and then FechaDAV stamps it with the coupon or
 * LiberaDAV gives it back. Load and close read the items through one helper, so the digests cover
 * what was loaded. A SITUACAO of 'E' or 'M' is final, and any other value, NULL included, counts
 * as pending. The load, close, claim and read methods log an error and turn it into a failure
 * result, while numbering and printing let it reach the caller.
 */
#include "DAVController.h"

#include "Biblioteca.h"
#include "ClienteVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "NumeracaoDocumento.h"
#include "ReservaDocumento.h"
#include "Dialogs.h"
#include "UDataModule.h"
#include "UPAF.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDAV, "pdv.dav")

using ConsultaBanco::Executa;
using ConsultaBanco::Numero;
using ConsultaBanco::Texto;

namespace {

// NUMERO_DAV as a number, compared with a bound 64-bit integer; a number that is no
// digits matches nothing.
QString NumeroDavIgual(const QSqlDatabase& Db)
{
    // The trailing placeholder is left for the caller to bind. Comparing numbers instead of text
    // is what lets a typed 660 find a row stored as "0000000660".
    return NumeracaoDocumento::ComoNumero(Db, QStringLiteral("NUMERO_DAV")) + QStringLiteral(" = ?");
}

QSqlQuery Consulta(const QSqlDatabase& Db)
{
    QSqlQuery q(Db);
    // With this policy Qt hands numeric columns over as text instead of doubles, so Numero starts
    // from the digits the database holds. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return q;
}

// Amounts enter the digests in this text form, so a change of format here changes the digests
// computed from then on.
QString V(double Valor) { return Biblioteca::FormataQuantidadeValor(QStringLiteral("V"), Valor); }

// The header columns that ConsultaDAVId and ListaDAVPeriodo both read.
const char* const ColunasCabecalho =
    "ID, ID_PESSOA, CCF, COO, NUMERO_DAV, NUMERO_ECF, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, "
    "HORA_EMISSAO, SITUACAO, TAXA_ACRESCIMO, ACRESCIMO, TAXA_DESCONTO, DESCONTO, SUBTOTAL, VALOR, HASH_TRIPA, HASH";

TDavCabecalhoVO LeCabecalho(const QSqlQuery& q)
{
    // The query must already stand on a row and must have selected ColunasCabecalho. Fields are
    // found by name, and a column left out of the SELECT reads as an invalid value (0 for the
    // integers) instead of raising.
    TDavCabecalhoVO c;
    c.Id = q.value("ID").toInt();
    c.IdPessoa = q.value("ID_PESSOA").toInt();
    c.Ccf = q.value("CCF").toInt();
    c.Coo = q.value("COO").toInt();
    c.NumeroDav = Texto(q.value("NUMERO_DAV"));
    c.NumeroEcf = Texto(q.value("NUMERO_ECF"));
    c.NomeDestinatario = Texto(q.value("NOME_DESTINATARIO"));
    c.CpfCnpjDestinatario = Texto(q.value("CPF_CNPJ_DESTINATARIO"));
    c.DataEmissao = Texto(q.value("DATA_EMISSAO"));
    c.HoraEmissao = Texto(q.value("HORA_EMISSAO"));
    c.Situacao = Texto(q.value("SITUACAO"));
    c.TaxaAcrescimo = Numero(q.value("TAXA_ACRESCIMO"));
    c.Acrescimo = Numero(q.value("ACRESCIMO"));
    c.TaxaDesconto = Numero(q.value("TAXA_DESCONTO"));
    c.Desconto = Numero(q.value("DESCONTO"));
    c.Subtotal = Numero(q.value("SUBTOTAL"));
    c.Valor = Numero(q.value("VALOR"));
    c.HashTripa = Texto(q.value("HASH_TRIPA"));
    c.Hash = Texto(q.value("HASH"));
    return c;
}

// The item columns that CarregaDAV and ListaDavDetalhe both read.
TDavDetalheVO LeItem(const QSqlQuery& q)
{
    // The product name is left to the caller, because ItensDaCarga may replace it with the
    // formula's name.
    TDavDetalheVO d;
    d.Id = q.value("ID").toInt();
    d.NumeroDav = Texto(q.value("NUMERO_DAV"));
    d.DataEmissao = Texto(q.value("DATA_EMISSAO"));
    d.IdProduto = q.value("ID_PRODUTO").toInt();
    d.Item = q.value("ITEM").toInt();
    d.Quantidade = Numero(q.value("QUANTIDADE"));
    d.ValorUnitario = Numero(q.value("VALOR_UNITARIO"));
    d.ValorTotal = Numero(q.value("VALOR_TOTAL"));
    d.Cancelado = Texto(q.value("CANCELADO"));
    d.MesclaProduto = Texto(q.value("MESCLA_PRODUTO"));
    d.GtinProduto = Texto(q.value("GTIN_PRODUTO"));
    d.UnidadeProduto = Texto(q.value("UNIDADE_PRODUTO"));
    d.TotalizadorParcial = Texto(q.value("TOTALIZADOR_PARCIAL"));
    return d;
}

// The items of DAV row Id as a load takes them (and its close digests them), read with q:
// by ID, each with IdDavCabecalho Id. The compounding pharmacy sells the whole formula as
// one item: the first row alone, named after the formula.
QList<TDavDetalheVO> ItensDaCarga(QSqlQuery& q, int Id)
{
    // The order by ID is part of the result: the formula case below keeps the first row alone, and
    // the close has to pick the same row the load picked.
    Executa(q,
            QStringLiteral("SELECT ID, NUMERO_DAV, DATA_EMISSAO, ID_PRODUTO, ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, "
                           "CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, TOTALIZADOR_PARCIAL, "
                           "SIT_TRIB, ALIQ FROM DAV_DETALHE WHERE ID_DAV_CABECALHO = ? ORDER BY ID"),
            {Id});
    const bool formula = gRamoEmpresa == 4;
    QList<TDavDetalheVO> itens;
    while (q.next()) {
        TDavDetalheVO d = LeItem(q);
        d.IdDavCabecalho = Id;
        // For DAV "0000000660" the item is named "Formula manipulada conf. DAV n° 0000000660", and
        // that name, not NOME_PRODUTO, goes into the item's digests. SIT_TRIB and ALIQ are not
        // filled in this case.
        if (formula) {
            d.NomeProduto = QStringLiteral("Formula manipulada conf. DAV n° ") + d.NumeroDav;
            itens << d;
            break;
        }
        d.NomeProduto = Texto(q.value("NOME_PRODUTO"));
        d.SIT_TRIB = Texto(q.value("SIT_TRIB"));
        d.ALIQ = Numero(q.value("ALIQ"));
        itens << d;
    }
    // The formula case leaves the loop with rows still unread. Finishing here releases them, so
    // the caller can run its next statement on the same query.
    q.finish();
    return itens;
}

const QString cDavs = QStringLiteral("DAV_CABECALHO");
// Spliced into SQL as a list, hence the inner quotes. It must name the same states as the NOT IN
// ('E', 'M') written out in this file's own queries, or claiming and loading would disagree about
// what is pending.
const QString cDavsFechados = QStringLiteral("'E', 'M'");
const QString cPorId = QStringLiteral("ID = ?");

}  // namespace

// ---------------------------------------------------------------------------
// Loading and closing

std::optional<QList<TDavDetalheVO>> TDAVController::CarregaDAV(int Id)
{
    try {
        const QSqlDatabase db = ConsultaBanco::Balcao();
        QSqlQuery q = Consulta(db);
        // COALESCE is needed for a NULL SITUACAO: in SQL, NULL NOT IN (...) is not true, so
        // without it a DAV that never had a state would be left out instead of counting as
        // pending.
        Executa(q, QStringLiteral("SELECT COUNT(*) FROM DAV_CABECALHO WHERE ID = ? AND COALESCE(SITUACAO, '') NOT IN ('E', 'M')"),
                {Id});
        if (!q.next() || q.value(0).toInt() < 1)
            return std::nullopt;
        // Closes the count's result before the claim works on the same connection.
        q.finish();
        // Taken for this till before anything of it is read: a DAV another till is
        // selling stays out.
        if (!ReservaDAV(db, Id, ReservaDocumento::Terminal()))
            return std::nullopt;
        Executa(q, QStringLiteral("SELECT COUNT(*) FROM DAV_DETALHE WHERE ID_DAV_CABECALHO = ?"), {Id});
        if (!q.next() || q.value(0).toInt() < 1)
            return std::nullopt;

        Executa(q,
                QStringLiteral("SELECT ID_PESSOA, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, DESCONTO, ACRESCIMO "
                               "FROM DAV_CABECALHO WHERE ID = ?"),
                {Id});
        if (!q.next())
            return std::nullopt;
        // The globals are replaced only once the claim, the item count and the header read have
        // succeeded. The earlier exits leave the previous customer, discount and surcharge as they
        // were.
        gClienteCarregado = std::make_unique<TClienteVO>();
        gClienteCarregado->Id = q.value("ID_PESSOA").toInt();
        gClienteCarregado->Nome = Texto(q.value("NOME_DESTINATARIO"));
        gClienteCarregado->CpfOuCnpj = Texto(q.value("CPF_CNPJ_DESTINATARIO"));
        gDescontoCarregado = Numero(q.value("DESCONTO"));
        gAcrescimoCarregado = Numero(q.value("ACRESCIMO"));
        q.finish();
        return ItensDaCarga(q, Id);
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "CarregaDAV" << Id << E.what();
        return std::nullopt;
    }
}

TDAVController::TFechamentoDAV TDAVController::FechaDAV(int Id, int CCF, int COO)
{
    QString numEcf;
    QSqlDatabase db;
    try {
        // The printer number and the connection are fetched before the transaction starts, so a
        // failure of either returns fdFalhou with no row touched.
        numEcf = FDataModule->ZIVoECF->NumECF();
        db = ConsultaBanco::Balcao();
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "DAV (registro" << Id << ") não fechado com o cupom" << COO << ":" << E.what();
        return fdFalhou;
    }
    const QString terminal = ReservaDocumento::Terminal();
    // Logs a refusal and hands its reason back, so each check below is a single return. Numero is
    // empty when the row was not found, and the log then identifies the DAV by its row ID.
    const auto naoFecha = [&](TFechamentoDAV Motivo, const QString& Numero, const QString& Porque) {
        qCWarning(lcDAV).noquote() << QStringLiteral("DAV %1 (registro %2) não fechado com o cupom %3: %4")
                                          .arg(NumeroParaOperador(Numero))
                                          .arg(Id)
                                          .arg(COO)
                                          .arg(Porque);
        return Motivo;
    };
    try {
        // Everything from here to Confirma is one unit: the item digests, the 'E' state and the
        // header digests are confirmed together. Each other way out leaves the transaction
        // unconfirmed.
        ConsultaBanco::TTransacao t(db);
        QSqlQuery q = Consulta(db);
        // A back office may lack the TERMINAL_RESERVA column. The SELECT then omits it, the owner
        // is taken to be this till so that the ownership check passes, and the UPDATE below does
        // not filter by it.
        const bool reserva = ReservaDocumento::TemReserva(db, cDavs);
        Executa(q,
                QStringLiteral("SELECT SITUACAO, CCF, COO, NUMERO_DAV%1 FROM DAV_CABECALHO WHERE ID = ?")
                    .arg(reserva ? QStringLiteral(", TERMINAL_RESERVA") : QString()),
                {Id});
        if (!q.next())
            return naoFecha(fdInexistente, QString(), QStringLiteral("não existe na retaguarda"));
        const QString situacao = Texto(q.value(0)).trimmed();
        const int ccf = q.value(1).toInt(), coo = q.value(2).toInt();
        const QString numero = Texto(q.value(3));
        const QString dono = reserva ? Texto(q.value(4)).trimmed() : terminal;
        q.finish();
        // A close tried again finds what it wrote.
        if (situacao == u"E" && ccf == CCF && coo == COO)
            return fdFechado;
        // Reached only when the CCF or the COO differs. A DAV closed with CCF 5 and COO 10 answers
        // fdFechado when asked again with 5 and 10, but fdNaoPendente with 6 and 11.
        if (situacao == u"E")
            return naoFecha(fdNaoPendente, numero, QStringLiteral("já foi emitido pelo cupom %1").arg(coo));
        if (situacao == u"M")
            return naoFecha(fdNaoPendente, numero, QStringLiteral("foi mesclado"));
        // An empty owner is refused too: a DAV that was freed is no longer this till's to close
        // until it is claimed again. Only the logged text tells the two cases apart.
        if (dono != terminal)
            return naoFecha(fdDeOutroCaixa, numero,
                            dono.isEmpty() ? QStringLiteral("não está reservado para este caixa")
                                           : QStringLiteral("está reservado pelo ") + ReservaDocumento::NomeDoTerminal(dono));
        // Read through the same helper as the load, so a formula DAV gets digests for its one sold
        // row, under the formula's name.
        const QList<TDavDetalheVO> itens = ItensDaCarga(q, Id);
        if (itens.isEmpty())
            return naoFecha(fdInexistente, numero, QStringLiteral("não tem itens"));
        // The item digests use nothing of the header's state or coupon, so they can be written
        // before the header is marked.
        for (const TDavDetalheVO& item : itens) {
            const THashes h = HashesItem(item);
            Executa(q, QStringLiteral("UPDATE DAV_DETALHE SET HASH_TRIPA = ?, HASH = ?, HASH_INCREMENTO = -1 WHERE ID = ?"),
                    {h.HashTripa, h.Hash, item.Id});
        }
        // The column holds three characters: of a four-character number the last three.
        const QString numeroEcf = numEcf.size() == 4 ? numEcf.mid(1, 3) : numEcf;
        // The row this till claimed, while it is pending and still this till's.
        Executa(q,
                QStringLiteral("UPDATE DAV_CABECALHO SET SITUACAO = 'E', CCF = ?, COO = ?, NUMERO_ECF = ?, "
                               "HASH_INCREMENTO = -1 WHERE ID = ? AND COALESCE(SITUACAO, '') NOT IN ('E', 'M')") +
                    (reserva ? QStringLiteral(" AND TERMINAL_RESERVA = ?") : QString()),
                reserva ? QVariantList{CCF, COO, numeroEcf, Id, terminal} : QVariantList{CCF, COO, numeroEcf, Id});
        // The UPDATE repeats the pending and ownership conditions checked above. If the row
        // changed between the read and the write, no row matches, and the close stops here instead
        // of overwriting another till's work.
        if (q.numRowsAffected() != 1)
            return naoFecha(fdFalhou, numero, QStringLiteral("mudou na retaguarda durante o fechamento"));
        // The header is read again after the UPDATE because its digests must cover the new
        // SITUACAO, CCF and COO. ConsultaDAVId asks ConsultaBanco::Balcao() for its connection,
        // and that has to be the one this transaction runs on, or the unconfirmed values would not
        // be seen.
        const std::optional<TDavCabecalhoVO> cabecalho = ConsultaDAVId(Id);
        // ConsultaDAVId returns nothing for a read error as well as for a missing row. Throwing
        // sends both to the handler below, before Confirma.
        if (!cabecalho)
            throw Exception(QStringLiteral("DAV %1 não encontrado").arg(Id));
        const THashes h = HashesCabecalho(*cabecalho, numEcf);
        Executa(q, QStringLiteral("UPDATE DAV_CABECALHO SET HASH_TRIPA = ?, HASH = ?, HASH_INCREMENTO = -1 WHERE ID = ?"),
                {h.HashTripa, h.Hash, Id});
        t.Confirma();
        return fdFechado;
    } catch (const std::exception& E) {
        qCWarning(lcDAV) << "DAV (registro" << Id << ") não fechado com o cupom" << COO << ":" << E.what();
        return fdFalhou;
    }
}

bool TDAVController::ReservaDAV(QSqlDatabase Db, int Id, const QString& Terminal)
{
    // Takes the connection and the till from the caller, so that CarregaDAV can claim on the
    // connection it is reading with. An error counts as not claimed, which keeps the DAV out of
    // the sale.
    try {
        return ReservaDocumento::Reserva(Db, cDavs, cPorId, Id, cDavsFechados, true, Terminal);
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ReservaDAV" << Id << E.what();
        return false;
    }
}

bool TDAVController::ReservaDAV(int Id)
{
    // The overload called here handles its own errors; this handler is for a failure to get the
    // connection.
    try {
        return ReservaDAV(ConsultaBanco::Balcao(), Id, ReservaDocumento::Terminal());
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ReservaDAV" << Id << E.what();
        return false;
    }
}

void TDAVController::LiberaDAV(int Id)
{
    // Nothing is returned, so the caller cannot tell a failed release from a good one. The failure
    // lives on only in the log and in what LiberacaoFalhou records.
    try {
        ReservaDocumento::Libera(ConsultaBanco::Balcao(), cDavs, cPorId, Id, cDavsFechados, true,
                                 ReservaDocumento::Terminal());
    } catch (const Exception& E) {
        // Owed: given back by the next settle of what this till holds.
        ReservaDocumento::LiberacaoFalhou();
        qCWarning(lcDAV) << "LiberaDAV" << Id << E.what();
    }
}

QString TDAVController::CaixaDoDAV(int Id)
{
    // An empty result means either that no other till was found or that the back office could not
    // be read, so it does not prove the DAV is free.
    try {
        const QString outro = ReservaDocumento::OutroTerminal(ConsultaBanco::Balcao(), cDavs, cPorId, Id, cDavsFechados,
                                                              ReservaDocumento::Terminal());
        return outro.isEmpty() ? QString() : ReservaDocumento::NomeDoTerminal(outro);
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "CaixaDoDAV" << Id << E.what();
        return QString();
    }
}

// Only the surrounding blanks go; the leading zeros stay, so "0000000660 " is shown as
// "0000000660".
QString TDAVController::NumeroParaOperador(const QString& NumeroDav) { return NumeroDav.trimmed(); }

QString TDAVController::NomeDoDAV(int Id)
{
    // A missing row, a failed read and a blank number all fall through to the row ID, for example
    // "(registro 12)", so a message always has something to call the DAV.
    if (const std::optional<TDavCabecalhoVO> c = ConsultaDAVId(Id); c && !c->NumeroDav.trimmed().isEmpty())
        return NumeroParaOperador(c->NumeroDav);
    return QStringLiteral("(registro %1)").arg(Id);
}

int TDAVController::IdDoDAVPendente(const QString& Numero)
{
    try {
        bool ok = false;
        // Text that is not a whole number, empty input included, ends here with 0, the same answer
        // as "not found".
        const qint64 numero = Numero.trimmed().toLongLong(&ok);
        if (!ok)
            return 0;
        const QSqlDatabase db = ConsultaBanco::Balcao();
        QSqlQuery q(db);
        // The one written as typed first ("660" is not "0000000660" when both are pending).
        const auto pendentes = [&](const QString& Condicao, const QVariant& Valor) {
            Executa(q,
                    "SELECT ID FROM DAV_CABECALHO WHERE " + Condicao +
                        " AND COALESCE(SITUACAO, '') NOT IN ('E', 'M') ORDER BY ID",
                    {Valor});
            QList<int> ids;
            while (q.next())
                ids << q.value(0).toInt();
            return ids;
        };
        // With "660" and "0000000660" both pending, typing 660 matches the first alone by text.
        // With only "0000000660" pending, the text search finds nothing and the numeric one below
        // finds it.
        QList<int> ids = pendentes(QStringLiteral("trim(NUMERO_DAV) = ") + ConsultaBanco::TextoLivre(), Numero.trimmed());
        if (ids.isEmpty())
            ids = pendentes(NumeroDavIgual(db), numero);
        if (ids.size() > 1)
            qCWarning(lcDAV) << "DAVs pendentes de número" << numero << ":" << ids << "- nenhum carregado pelo número";
        // Several matches give 0 rather than the first ID, since picking one could load and charge
        // the wrong customer's DAV. "00660" and "0000000660" both pending are such a case when 660
        // is typed.
        return ids.size() == 1 ? ids.first() : 0;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "IdDoDAVPendente" << Numero << E.what();
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Reads

std::optional<TDavCabecalhoVO> TDAVController::ConsultaDAVId(int Id)
{
    // There is no filter on SITUACAO, and FechaDAV relies on that to read back the row it has just
    // marked 'E'. An empty result stands for a missing row or a failed read; only the failure is
    // logged.
    try {
        QSqlQuery q = Consulta(ConsultaBanco::Balcao());
        Executa(q,
                QStringLiteral("SELECT %1, CODIGO_MANIPULADO FROM DAV_CABECALHO WHERE ID = ?")
                    .arg(QLatin1String(ColunasCabecalho)),
                {Id});
        if (!q.next())
            return std::nullopt;
        TDavCabecalhoVO c = LeCabecalho(q);
        c.CODMANI = Texto(q.value("CODIGO_MANIPULADO"));
        return c;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ConsultaDAVId" << E.what();
        return std::nullopt;
    }
}

std::optional<QList<TDavCabecalhoVO>> TDAVController::ListaDAVPeriodo(const QString& DataInicio, const QString& DataFim)
{
    try {
        const QDate inicio = StrToDate(DataInicio);
        const QDate fim = StrToDate(DataFim);
        QSqlQuery q = Consulta(ConsultaBanco::Balcao());
        // BETWEEN includes both ends, and the limits are bound as dates, so the comparison does
        // not depend on how the dates were typed.
        Executa(q,
                QStringLiteral("SELECT %1, HASH_INCREMENTO, NDV, COO_DAV_ECF FROM DAV_CABECALHO "
                               "WHERE DATA_EMISSAO BETWEEN ? AND ? ORDER BY ID")
                    .arg(QLatin1String(ColunasCabecalho)),
                {inicio, fim});
        QList<TDavCabecalhoVO> lista;
        while (q.next()) {
            TDavCabecalhoVO c = LeCabecalho(q);
            c.HashIncremento = q.value("HASH_INCREMENTO").toInt();
            c.NDV = Texto(q.value("NDV"));
            // The column is handled as text, which is how ImprimeDAV writes it. An empty or
            // unreadable value becomes 0.
            c.Coo_DAV_ECF = StrToIntDef(Texto(q.value("COO_DAV_ECF")).trimmed(), 0);
            lista << c;
        }
        // No rows and a failed read look the same to the caller; a list that is returned has at
        // least one entry.
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ListaDAVPeriodo" << E.what();
        return std::nullopt;
    }
}

std::optional<QList<TDavDetalheVO>> TDAVController::ListaDavDetalhe(int Id)
{
    try {
        QSqlQuery q = Consulta(ConsultaBanco::Balcao());
        Executa(q,
                QStringLiteral("SELECT ID, ID_DAV_CABECALHO, ID_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, "
                               "ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, "
                               "TOTALIZADOR_PARCIAL, HASH_TRIPA, HASH, HASH_INCREMENTO, NUMERO_DAV, DATA_EMISSAO "
                               "FROM DAV_DETALHE WHERE ID_DAV_CABECALHO = ? ORDER BY ID"),
                {Id});
        QList<TDavDetalheVO> lista;
        while (q.next()) {
            // Unlike ItensDaCarga, this returns every row under its stored product name, in the
            // formula trade too, and does not read SIT_TRIB or ALIQ. It is for showing what is
            // stored, not for loading a sale.
            TDavDetalheVO d = LeItem(q);
            d.IdDavCabecalho = q.value("ID_DAV_CABECALHO").toInt();
            d.NomeProduto = Texto(q.value("NOME_PRODUTO"));
            d.HashTripa = Texto(q.value("HASH_TRIPA"));
            d.Hash = Texto(q.value("HASH"));
            d.HashIncremento = q.value("HASH_INCREMENTO").toInt();
            lista << d;
        }
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    } catch (const Exception& E) {
        qCWarning(lcDAV) << "ListaDavDetalhe" << E.what();
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------
// Digests

TDAVController::THashes TDAVController::HashesItem(const TDavDetalheVO& d)
{
    // Both digests join the fields with no separator, so the order and the text form of each field
    // are part of the result. Moving or reformatting one gives values that no longer match those
    // already stored. The closing "0" is a fixed literal, not the HASH_INCREMENTO that FechaDAV
    // writes.
    const QString item = QString::number(d.Item);
    THashes h;
    h.HashTripa = Biblioteca::HashMd5Texto(QString::number(d.Id) + QString::number(d.IdDavCabecalho) +
                                           QString::number(d.IdProduto) + d.NumeroDav + d.DataEmissao + item +
                                           V(d.Quantidade) + V(d.ValorUnitario) + V(d.ValorTotal) + d.Cancelado +
                                           d.MesclaProduto + d.GtinProduto + d.NomeProduto + d.TotalizadorParcial +
                                           d.UnidadeProduto + QStringLiteral("0"));
    // This digest leaves out the row, header and product IDs and MESCLA_PRODUTO, so it depends
    // only on the DAV's number and date and the item's own data.
    h.Hash = Biblioteca::HashMd5Texto(d.NumeroDav + d.DataEmissao + item + d.GtinProduto + d.NomeProduto +
                                      V(d.Quantidade) + d.UnidadeProduto + V(d.ValorUnitario) + V(d.ValorTotal) +
                                      d.TotalizadorParcial + d.Cancelado);
    return h;
}

TDAVController::THashes TDAVController::HashesCabecalho(const TDavCabecalhoVO& c, const QString& NumECF)
{
    // The printer number comes as a parameter instead of from c.NumeroEcf because that column may
    // hold a shortened form. The header must be read after its state and coupon are written, since
    // the first digest includes SITUACAO, CCF and COO.
    THashes h;
    h.HashTripa = Biblioteca::HashMd5Texto(
        QString::number(c.Id) + QString::number(c.IdPessoa) + QString::number(c.Ccf) + QString::number(c.Coo) +
        c.NomeDestinatario + c.CpfCnpjDestinatario + c.DataEmissao + c.HoraEmissao + c.Situacao +
        V(c.TaxaAcrescimo) + V(c.Acrescimo) + V(c.TaxaDesconto) + V(c.Desconto) + V(c.Subtotal) + V(c.Valor) +
        c.NumeroDav + NumECF + QStringLiteral("0"));
    // Only the COO, the DAV's number, the printer, the customer, the date and the total enter
    // here; a change of SITUACAO or of the discount fields alone leaves this digest as it was.
    h.Hash = Biblioteca::HashMd5Texto(QString::number(c.Coo) + c.NumeroDav + NumECF + c.NomeDestinatario +
                                      c.CpfCnpjDestinatario + c.DataEmissao + V(c.Valor));
    return h;
}

// ---------------------------------------------------------------------------
// Numbering

QString TDAVController::ProximoNumeroDAV(const QString& Ultimo)
{
    const QString t = Ultimo.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0000000001");
    const qint64 ultimo = StrToInt64(t);
    // Never back to the first numbers: they were given before.
    if (ultimo >= NumeracaoDocumento::MaiorDAV)
        throw Exception(QStringLiteral("Não há número de DAV acima de %1: o campo NUMERO_DAV guarda dez dígitos.").arg(t));
    // "0000000660" gives "0000000661". A negative last number is raised to 0 first, so "-5" gives
    // "0000000001", the same as an empty one.
    return QString::number(std::max<qint64>(ultimo, 0) + 1).rightJustified(10, u'0');
}

int TDAVController::InsereDAVNumeradoEm(QSqlDatabase Db, const QStringList& Colunas, const QVariantList& Valores,
                                        QString& Numero)
{
    using namespace NumeracaoDocumento;
    // No transaction is opened here. InsereDAVNumerado wraps this call in one, and a caller that
    // comes here directly brings its own, so that taking the number and inserting the row stand or
    // fall together.
    qint64 novo = Proximo(Db, DAV, [&] { return MaiorNumeroDAV(Db); }, MaiorDAV);
    // A back-office DAV numbered above its range holds that number already: the next one.
    while (DAVComNumero(Db, novo))
        novo = Proximo(Db, DAV, [novo] { return novo; }, MaiorDAV);
    // ProximoNumeroDAV adds one, so it is given the number before: 661 goes in as "660" and comes
    // out as "0000000661". This reuses its padding and its upper limit, and MaiorDAV itself can
    // still be given out.
    const QString numero = ProximoNumeroDAV(QString::number(novo - 1));
    // Names and values are extended in the same order, so each placeholder meets its column: three
    // columns from the caller make five placeholders. The caller must not pass NUMERO_DAV or NDV,
    // which would then appear twice.
    QStringList colunas = Colunas;
    colunas << QStringLiteral("NUMERO_DAV") << QStringLiteral("NDV");
    QVariantList valores = Valores;
    valores << numero << numero;
    const int id = ConsultaBanco::InsereComId(
        Db,
        QStringLiteral("INSERT INTO DAV_CABECALHO (%1) VALUES (%2)")
            .arg(colunas.join(QStringLiteral(", ")), QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
        valores);
    // Set only after the insert succeeded; an exception leaves the caller's value untouched.
    Numero = numero;
    return id;
}

int TDAVController::InsereDAVNumerado(QSqlDatabase Db, const QStringList& Colunas, const QVariantList& Valores,
                                      QString& Numero)
{
    int id = 0;
    QString numero;
    // The number is kept in a local until EmTransacao has returned, so a caller never receives the
    // number of a DAV whose transaction failed.
    NumeracaoDocumento::EmTransacao(Db, [&] { id = InsereDAVNumeradoEm(Db, Colunas, Valores, numero); });
    Numero = numero;
    return id;
}

TDAVController::TImpressaoDAV TDAVController::ImprimeDAV(int Id, const QString& Titulo, bool HoraDoRelatorio)
{
    // Errors from the reads and from the printer calls reach the caller. Only the final UPDATE is
    // guarded, because by then the DAV has been printed.
    QSqlDatabase db = ConsultaBanco::Balcao();
    QSqlQuery q = Consulta(db);
    Executa(q,
            QStringLiteral("select DATA_EMISSAO, NUMERO_DAV, CPF_CNPJ_DESTINATARIO, NOME_DESTINATARIO, ECF_PRINT "
                           "from DAV_CABECALHO where ID = ?"),
            {Id});
    if (!q.next())
        return idInexistente;
    const QDate emissao = q.value(0).toDate();
    const QString numero = Texto(q.value(1)).trimmed();
    const QString cpfCnpj = Texto(q.value(2)).trimmed();
    const QString nome = Texto(q.value(3)).trimmed();
    // 'SIM' is what this method writes after printing, so a second call stops at the message below
    // before anything is sent to the printer.
    const bool impresso = Texto(q.value(4)).trimmed() == QLatin1String("SIM");
    q.finish();
    if (impresso) {
        Dialogs::MostraMensagem(QStringLiteral("Ja foi impresso."));
        return idJaImpresso;
    }
    // Carries the RAZAO_SOCIAL of the EMPRESA row with the lowest ID, and stays empty when that
    // table has no row.
    QString endereco;
    Executa(q, QStringLiteral("select RAZAO_SOCIAL from EMPRESA order by ID"));
    if (q.next())
        endereco = Texto(q.value(0)).trimmed();
    q.finish();

    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    ecf.DAV_Abrir(QDateTime(emissao, QTime(0, 0)), Titulo, numero, QStringLiteral("Aberto"), QString(), QString(),
                  cpfCnpj, nome, endereco, QString(), QString(), QString(), QString(), QString(), QString(), 0);
    // Keeps the printer's clock less one second: at 14:00:00 the global becomes "13:59:59". The
    // clock is read after the DAV has been opened on the printer.
    if (HoraDoRelatorio)
        gHoraUltimoRelatorio = FormatDateTime(QStringLiteral("hh:nn:ss"), ecf.DataHora().addSecs(-1));
    Executa(q,
            QStringLiteral("select GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, QUANTIDADE, VALOR_UNITARIO, CANCELADO "
                           "from DAV_DETALHE where ID_DAV_CABECALHO = ? order by ITEM, ID"),
            {Id});
    // The last argument is true for any CANCELADO other than "N", an empty one included.
    while (q.next())
        ecf.DAV_RegistrarItem(Texto(q.value(0)).trimmed(), Texto(q.value(1)).trimmed(), Texto(q.value(2)).trimmed(),
                              ConsultaBanco::Moeda(q.value(3)).ToDouble(), ConsultaBanco::Moeda(q.value(4)).ToDouble(),
                              0, 0, Texto(q.value(5)).trimmed() != QLatin1String("N"));
    q.finish();
    ecf.DAV_Fechar(QString(), 0, 0);
    UPAF::GravaDocumentoR06(QStringLiteral("RG"), HoraDoRelatorio ? QStringLiteral("S") : QStringLiteral("N"));
    // The paper is already out, so a failure to record it is logged and the result is still
    // idImpresso.
    try {
        // Read after DAV_Fechar, once the document is complete. Going through an integer drops
        // leading zeros, so "000123" is stored as "123", and text that is not a number is stored
        // as "0".
        const QString coo = QString::number(ecf.NumCupom().trimmed().toInt());
        Executa(q,
                QStringLiteral("update DAV_CABECALHO set ECF_PRINT = 'SIM', COO_DAV_ECF = ?, HASH_INCREMENTO = -1 "
                               "where ID = ?"),
                {coo, Id});
    } catch (const std::exception& E) {
        qCWarning(lcDAV) << "ImprimeDAV" << E.what();
    }
    return idImpresso;
}

// Merging pending DAVs into a new one.
#include "DAVController.h"

#include "Biblioteca.h"
#include "ConfereCarga.h"
#include "ConsultaBanco.h"
#include "Currency.h"
#include "Dialogs.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Globais.h"
#include "NumeracaoDocumento.h"
#include "Relogio.h"
#include "ReservaDocumento.h"
#include "UCaixa.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>
#include <QSqlQuery>


// Turns several pending DAVs into one new pending DAV inside a single back-office transaction,
// then hands the new row to the sale screen. Each source header is read, claimed for this till,
// compared with the items marked for it and set to "M" while its discount and surcharge are
// summed. The new header is inserted next, because its ID and number go into each copied item.
// Digests are computed from the values a row will hold after the change, so a field must be set on
// the object before hashing. An exception anywhere in the transaction abandons the whole merge.
Q_LOGGING_CATEGORY(lcMesclaDAV, "pdv.mescladav")

using ConsultaBanco::Executa;
using ConsultaBanco::Numero;
using ConsultaBanco::Texto;

namespace {

// The item row with that ID as it is stored; nullopt when there is none.
std::optional<TDavDetalheVO> LeItemDAV(QSqlDatabase Db, int Id)
{
    QSqlQuery q(Db);
    // Has the driver hand decimals over as text, so their digits reach Numero without first
    // passing through a driver's double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("SELECT ID, ID_DAV_CABECALHO, ID_PRODUTO, NUMERO_DAV, DATA_EMISSAO, ITEM, QUANTIDADE, "
                           "VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, "
                           "TOTALIZADOR_PARCIAL, UNIDADE_PRODUTO FROM DAV_DETALHE WHERE ID = ?"),
            {Id});
    // The caller then skips the update of the old row and still writes the copy.
    if (!q.next())
        return std::nullopt;
    // ALIQ and SIT_TRIB are not read and keep their defaults: the item digests do not cover them.
    TDavDetalheVO d;
    d.Id = q.value(0).toInt();
    d.IdDavCabecalho = q.value(1).toInt();
    d.IdProduto = q.value(2).toInt();
    d.NumeroDav = Texto(q.value(3));
    d.DataEmissao = Texto(q.value(4));
    d.Item = q.value(5).toInt();
    d.Quantidade = Numero(q.value(6));
    d.ValorUnitario = Numero(q.value(7));
    d.ValorTotal = Numero(q.value(8));
    d.Cancelado = Texto(q.value(9));
    d.MesclaProduto = Texto(q.value(10));
    d.GtinProduto = Texto(q.value(11));
    d.NomeProduto = Texto(q.value(12));
    d.TotalizadorParcial = Texto(q.value(13));
    d.UnidadeProduto = Texto(q.value(14));
    return d;
}

// An empty text is bound as a typed null, so the column gets NULL and not an empty string.
QVariant TextoOuNulo(const QString& Texto)
{
    return Texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Texto);
}

// What of an item the merge copies into the new DAV, to hold the items marked against
// the rows.
QString Copia(const TDavDetalheVO& D)
{
    // Fixed six decimals make equal amounts equal texts: 1.5 gives "1.500000". It is also the
    // format in which the merge writes amounts.
    const auto decimal = [](double Valor) { return QString::number(Valor, 'f', 6); };
    // The separator keeps neighbouring fields apart: without it "12" and "3" would read the same
    // as "1" and "23". CANCELADO is trimmed so that padding does not count as a change. A field
    // added to the copied item belongs here too, or a change to it would pass unnoticed.
    return QStringList{QString::number(D.IdProduto), decimal(D.Quantidade), decimal(D.ValorUnitario),
                       decimal(D.ValorTotal), D.Cancelado.trimmed(), D.GtinProduto, D.NomeProduto,
                       D.TotalizadorParcial, D.UnidadeProduto, decimal(D.ALIQ), D.SIT_TRIB}
        .join(u'|');
}

// Whether Marcados, the items marked for DAV row Id, are its items as they stand on Db:
// the same rows (by ID), none more, none less, none changed.
bool ItensSaoOsDoDAV(QSqlDatabase Db, int Id, const QList<TDavDetalheVO>& Marcados)
{
    // Keyed by item ID, so the order of the marked items does not matter. The maps are equal only
    // when both the IDs and the copied fields agree; a row added, removed or altered since the
    // marking makes them differ.
    QMap<int, QString> marcados, linhas;
    for (const TDavDetalheVO& d : Marcados)
        if (d.IdDavCabecalho == Id)
            marcados.insert(d.Id, Copia(d));
    // Read on the connection that holds the merge's transaction, so the comparison is with the
    // rows about to be merged.
    for (const TDavDetalheVO& d : TDAVController::ItensParaMescla(Db, Id))
        linhas.insert(d.Id, Copia(d));
    return marcados == linhas;
}

}  // namespace

QList<TDavDetalheVO> TDAVController::ItensParaMescla(QSqlDatabase Db, int Id)
{
    QSqlQuery q(Db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("SELECT ID, ID_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, TOTALIZADOR_PARCIAL, UNIDADE_PRODUTO, "
                           "CANCELADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, ALIQ, SIT_TRIB FROM DAV_DETALHE "
                           "WHERE ID_DAV_CABECALHO = ? ORDER BY ID"),
            {Id});
    QList<TDavDetalheVO> itens;
    while (q.next()) {
        TDavDetalheVO d;
        // Set from the parameter, as the SELECT does not return it. ItensSaoOsDoDAV sorts the
        // marked items by this field, and an item without it would count as missing from its DAV.
        d.IdDavCabecalho = Id;
        d.Id = q.value(0).toInt();
        d.IdProduto = q.value(1).toInt();
        d.GtinProduto = Texto(q.value(2));
        d.NomeProduto = Texto(q.value(3));
        d.TotalizadorParcial = Texto(q.value(4));
        d.UnidadeProduto = Texto(q.value(5));
        d.Cancelado = Texto(q.value(6));
        d.Quantidade = Numero(q.value(7));
        d.ValorUnitario = Numero(q.value(8));
        d.ValorTotal = Numero(q.value(9));
        d.ALIQ = Numero(q.value(10));
        d.SIT_TRIB = Texto(q.value(11));
        itens << d;
    }
    return itens;
}

double TDAVController::ValorDosItens(const QList<TDavDetalheVO>& Itens)
{
    // Truncation happens at every step, not once at the end, and the result can differ. With two
    // decimals, 1.239 and 2.339 give 1.23, then 3.569 cut to 3.56; truncating the plain sum 3.578
    // would give 3.57.
    double valor = 0;
    for (const TDavDetalheVO& d : Itens)
        if (d.Cancelado.trimmed() != u"S")
            valor = Biblioteca::TruncaCasas(Biblioteca::gDecimaisValor, valor + d.ValorTotal);
    return valor;
}

bool TDAVController::MesclaDAV(const QList<TDavCabecalhoVO>& Cabecalhos, const QList<TDavDetalheVO>& Itens,
                               double ValorNovoDav)
{
    // Declared outside the transaction because the sale screen needs the new row's ID after the
    // commit.
    int id = 0;
    try {
        // Must come before first() below, which needs a list that is not empty.
        if (Cabecalhos.isEmpty())
            throw Exception(QStringLiteral("Nenhum DAV selecionado"));
        // The printer is asked before the transaction starts, so no back-office row is held while
        // it answers.
        TZIVoECF& ecf = *FDataModule->ZIVoECF;
        const QString numEcf = ecf.NumECF();
        QString cnpj = ecf.CNPJ();
        // Leaves the bare number for CNPJ_EMITENTE: "12.3/4-5" would become "12345".
        for (const QChar c : {u'-', u'.', u'/', u','})
            cnpj.remove(c);
        const TDavCabecalhoVO& primeiro = Cabecalhos.first();
        // Taken once, so the header and all its items carry the same day even when midnight passes
        // during the merge.
        const QDate hoje = Hoje();
        const QString hora = Agora().toString(QStringLiteral("hh:mm:ss"));

        QSqlDatabase db = ConsultaBanco::Balcao();
        // The body may run again from the start when another till draws the same number. Totals
        // and counters therefore live inside it and begin at zero on each run; id is simply
        // overwritten.
        NumeracaoDocumento::EmTransacao(db, [&] {
            QSqlQuery q(db);
            // Each one taken for this till first, as a load takes it: one another till is
            // selling, one a coupon of this till sold (its close still noted), one no
            // longer pending, or one whose items are not those marked (changed since) stops
            // the merge, with nothing written.
            const QString terminal = ReservaDocumento::Terminal();
            // What the merged DAVs charge besides their items, as read once each is taken.
            const auto truncado = [](double Valor) {
                return Currency::FromDouble(Biblioteca::TruncaCasas(Biblioteca::gDecimaisValor, Valor));
            };
            Currency desconto, acrescimo;
            for (const TDavCabecalhoVO& c : Cabecalhos) {
                // Read afresh by ID: the amounts and digests come from this row, not from the
                // header the caller passed, which may be old.
                std::optional<TDavCabecalhoVO> lido = ConsultaDAVId(c.Id);
                if (!lido)
                    throw Exception(QStringLiteral("DAV (registro %1) não encontrado").arg(c.Id));
                const QString nome = NumeroParaOperador(lido->NumeroDav);
                // A DAV sold here whose close has not reached the back office still looks pending
                // there, so SITUACAO alone would let it be merged and charged twice. Zero means no
                // note names it.
                if (const int coo = DocumentosVendidos::CupomDoDAV(c.Id))
                    throw Exception(DocumentosVendidos::DAVJaVendido(nome, coo));
                const QString fechado = QStringLiteral("DAV %1 inexistente ou já efetivado/mesclado.").arg(nome);
                // The quoted list names the SITUACAO values that count as closed.
                ReservaDocumento::ReservaOuRecusa(db, QStringLiteral("DAV_CABECALHO"), c.Id, QStringLiteral("'E', 'M'"),
                                                  true, terminal, QStringLiteral("O DAV ") + nome, fechado);
                if (!ItensSaoOsDoDAV(db, c.Id, Itens))
                    throw Exception(QStringLiteral("Os itens do DAV %1 mudaram na retaguarda depois de marcados: marque-o "
                                                   "de novo.")
                                        .arg(nome));
                // The header digest covers SITUACAO, so the new value has to be in place before
                // hashing, or the stored digest would not match the row.
                lido->Situacao = QStringLiteral("M");
                const THashes h = HashesCabecalho(*lido, numEcf);
                // The condition repeats the pending state and the claim, so a row that has lost
                // either is not touched. COALESCE is needed because NULL NOT IN (...) is not true
                // in SQL, and a DAV with a null SITUACAO would be missed. The last value,
                // terminal, fills the placeholder in the condition DoTerminal adds.
                Executa(q,
                        QStringLiteral("UPDATE DAV_CABECALHO SET SITUACAO = 'M', HASH_TRIPA = ?, HASH = ?, "
                                       "HASH_INCREMENTO = -1 WHERE ID = ? AND COALESCE(SITUACAO, '') NOT IN ('E', 'M') "
                                       "AND ") +
                            ReservaDocumento::DoTerminal(db, QStringLiteral("DAV_CABECALHO")),
                        {h.HashTripa, h.Hash, c.Id, terminal});
                // A DAV listed twice cannot pass here a second time, since its first pass already
                // set "M".
                if (q.numRowsAffected() != 1)
                    throw Exception(fechado);
                // Each amount is truncated before it is added: with two decimals, 0.559 twice
                // gives 0.55 + 0.55 = 1.10, not 1.11.
                desconto += truncado(lido->Desconto);
                acrescimo += truncado(lido->Acrescimo);
            }
            // The new DAV charges its items less the discounts plus the surcharges: one the
            // sale could not give on these items stops the merge.
            const Currency subtotal = truncado(ValorNovoDav);
            // Cancelled items are left out of this count, as ValorDosItens leaves them out of the
            // value.
            int vivos = 0;
            for (const TDavDetalheVO& i : Itens)
                vivos += i.Cancelado.trimmed() != u"S" ? 1 : 0;
            if (const QString motivo =
                    ConfereCarga::MotivoDoDocumento(desconto.ToDouble(), acrescimo.ToDouble(), subtotal, vivos);
                !motivo.isEmpty())
                throw Exception(QStringLiteral("o DAV mesclado não poderia ser vendido: ") + motivo);
            // For example, 100.00 less 10.00 plus 5.00 gives 95.00.
            const QString valor = (subtotal - desconto + acrescimo).ToString();
            QString numero;
            // This variant joins the transaction already open. Values pair with columns by
            // position, so both lists must change together. The customer is the first DAV's, and
            // its ID_PESSOA is used when it is at least 1, otherwise 4.
            id = InsereDAVNumeradoEm(db,
                                     {"ID_EMPRESA", "NOME_DESTINATARIO", "CPF_CNPJ_DESTINATARIO", "DATA_EMISSAO",
                                      "HORA_EMISSAO", "SUBTOTAL", "DESCONTO", "ACRESCIMO", "VALOR", "CNPJ_EMITENTE",
                                      "TIT_DAV", "NUM_ECF", "SITUACAO", "ID_PESSOA", "HASH_INCREMENTO"},
                                     {1, primeiro.NomeDestinatario, primeiro.CpfCnpjDestinatario, hoje, hora,
                                      subtotal.ToString(), desconto.ToString(), acrescimo.ToString(), valor, cnpj,
                                      QStringLiteral("Orcamento"), numEcf, QStringLiteral("P"),
                                      primeiro.IdPessoa >= 1 ? primeiro.IdPessoa : 4, -1},
                                     numero);

            int n = 0;
            for (const TDavDetalheVO& i : Itens) {
                // The old row: taken part in the merge, its digests over the row as it is now.
                std::optional<TDavDetalheVO> antigo = LeItemDAV(db, i.Id);
                if (antigo) {
                    antigo->MesclaProduto = QStringLiteral("S");
                    const THashes h = HashesItem(*antigo);
                    Executa(q,
                            QStringLiteral("UPDATE DAV_DETALHE SET MESCLA_PRODUTO = 'S', HASH_TRIPA = ?, HASH = ?, "
                                           "HASH_INCREMENTO = -1 WHERE ID = ?"),
                            {h.HashTripa, h.Hash, i.Id});
                }
                // The copy keeps product, amounts and the cancelled flag. Cancelled items are
                // copied and numbered too, although they add nothing to the subtotal.
                TDavDetalheVO novo = i;
                novo.IdDavCabecalho = id;
                novo.NumeroDav = numero;
                // The digest takes the date as this text, while the INSERT binds the date itself;
                // both come from hoje.
                novo.DataEmissao = hoje.toString(QStringLiteral("dd/MM/yyyy"));
                novo.Item = ++n;
                // The row goes in without digests because HashTripa includes the ID, which exists
                // only after the insert. The UPDATE below completes it.
                novo.Id = ConsultaBanco::InsereComId(
                    db,
                    QStringLiteral("INSERT INTO DAV_DETALHE (ID_PRODUTO, ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, "
                                   "ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, "
                                   "GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, TOTALIZADOR_PARCIAL, DEC_VL_UNIT, "
                                   "DEC_QTDE_ITEM, ALIQ, SIT_TRIB, HASH_INCREMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, 2, 2, ?, ?, 0)"),
                    {novo.IdProduto, id, numero, hoje, novo.Item, QString::number(novo.Quantidade, 'f', 6),
                     QString::number(novo.ValorUnitario, 'f', 6), QString::number(novo.ValorTotal, 'f', 6),
                     TextoOuNulo(novo.Cancelado), TextoOuNulo(novo.MesclaProduto), TextoOuNulo(novo.GtinProduto),
                     TextoOuNulo(novo.NomeProduto), TextoOuNulo(novo.UnidadeProduto),
                     TextoOuNulo(novo.TotalizadorParcial), QString::number(novo.ALIQ, 'f', 6),
                     TextoOuNulo(novo.SIT_TRIB)});
                // The new row's digests over the values written.
                const THashes h = HashesItem(novo);
                Executa(q,
                        QStringLiteral("UPDATE DAV_DETALHE SET HASH_TRIPA = ?, HASH = ?, HASH_INCREMENTO = -1 WHERE ID = ?"),
                        {h.HashTripa, h.Hash, novo.Id});
            }
            // Ends the last statement before the transaction is concluded.
            q.finish();
        });
    } catch (const ConsultaBanco::EBancoOcupado& E) {
        // Caught ahead of the general handler so that a busy back office gets its own message.
        qCWarning(lcMesclaDAV) << "MesclaDAV: retaguarda ocupada:" << E.what();
        Dialogs::Erro(QStringLiteral("Não foi possível mesclar os DAVs: ") + ConsultaBanco::MensagemBalcaoOcupado());
        return false;
    } catch (const std::exception& E) {
        qCWarning(lcMesclaDAV) << "MesclaDAV" << E.what();
        Dialogs::Erro(QStringLiteral("Não foi possível mesclar os DAVs: ") + QString::fromUtf8(E.what()));
        return false;
    }
    // Reached only once the merge is committed. Without a sale screen the new DAV simply stays
    // pending, and the answer is still true.
    if (FCaixa) {
        FCaixa->FechaMenuOperacoes();
        FCaixa->CarregaDAV(id);
    }
    return true;
}

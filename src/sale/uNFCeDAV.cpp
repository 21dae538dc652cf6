// The NFC-e screen's DAV operations: a DAV of the back office made from the items of
// the current NFC-e, and its printout as a management document on the fiscal printer.
#include "uNFCe.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "DAVController.h"
#include "NumeracaoDocumento.h"
#include "Dialogs.h"
#include "Globais.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "UPAF.h"
#include "ZIVoECF.h"

#include <QLoggingCategory>
#include <QSqlQuery>

using ConsultaBanco::Executa;

namespace {
Q_LOGGING_CATEGORY(lcNFCeDAV, "pdv.nfce.dav")

// A text column's value: empty, never NULL, on both engines.
QString Vazio(const QString& Texto) { return Texto.isNull() ? QStringLiteral("") : Texto; }

// True for the three codes whose rate is dropped: CRIANOVODAV stores ALIQ 0 for them and TaxaIcms
// for any other code. An item with TaxaIcms 18 gets 0 under "FF" and 18 under a code not listed
// here.
bool SemAliquota(const QString& Aliquota)
{
    return Aliquota == QLatin1String("FF") || Aliquota == QLatin1String("II") || Aliquota == QLatin1String("N1");
}
}  // namespace

// Header and items are written through one connection inside EmTransacao, and the result is left
// in FIdDav and NumeroNovoDav. No standard exception leaves the method: callers learn of a failure
// from FIdDav being 0.
void TFormNFCe::CRIANOVODAV()
{
    // Read once, outside the lambda, so that a repeated run past midnight still gives the header
    // and its items one date.
    const QDate hoje = Hoje();
    try {
        QSqlDatabase db = ConsultaBanco::Balcao();
        // Numbered as every DAV a till makes (never a number given before), drawn again
        // from the start when another till draws at the same moment.
        NumeracaoDocumento::EmTransacao(db, [&] {
            QSqlQuery q(db);
            Executa(q, QStringLiteral("select NUMERO_DAV from DAV_CABECALHO order by ID desc"));
            // Stays empty when there is no DAV yet. It is not an input of the insert below, whose
            // number comes through NumeroNovoDav.
            NumeroUltimoDav = q.next() ? ConsultaBanco::Texto(q.value(0)).trimmed() : QString();
            q.finish();
            DataEmissao = hoje.toString(QStringLiteral("dd/MM/yyyy"));
            HoraEmissao = Agora().time().toString(QStringLiteral("HH:mm:ss"));
            const QString cnpj = Biblioteca::RemoveSinais(FDataModule->ZIVoECF->CNPJ());
            // SUBTOTAL and VALOR both take FTotalEmitido, which Emite sets only once an NFC-e that
            // was not denied is recorded. An IdPessoa of 0, as LimpaCliente leaves it, is stored
            // as 4.
            FIdDav = TDAVController::InsereDAVNumeradoEm(
                db,
                {"ID_EMPRESA", "NOME_DESTINATARIO", "CPF_CNPJ_DESTINATARIO", "DATA_EMISSAO", "HORA_EMISSAO", "SUBTOTAL",
                 "VALOR", "CNPJ_EMITENTE", "TIT_DAV", "NUM_ECF", "SITUACAO", "ID_PESSOA", "HASH_INCREMENTO"},
                {gIdEmpresa, Vazio(NomeDestinatario.left(100)), Vazio(CpfCnpjDestinatario.left(14)), hoje, HoraEmissao,
                 FTotalEmitido.ToString(), FTotalEmitido.ToString(), cnpj.left(14), QStringLiteral("NFC-e"),
                 QStringLiteral("001"), QStringLiteral("E"), IdPessoa > 0 ? IdPessoa : 4, -1},
                NumeroNovoDav);

            // Lives inside the lambda so that a repeated run numbers its items from 1 again.
            int item = 1;
            for (const TItemNFCe& i : FItens) {
                // Filled mainly for HashesItem. The row takes its date from hoje and its total
                // from the Currency's text, while d holds the dd/MM/yyyy text and a double.
                TDavDetalheVO d;
                d.IdDavCabecalho = FIdDav;
                d.IdProduto = i.IdProduto;
                d.NumeroDav = NumeroNovoDav;
                d.DataEmissao = DataEmissao;
                d.Item = item;
                d.Quantidade = i.Qtde;
                d.ValorUnitario = i.ValorUnitario;
                d.ValorTotal = i.ValorTotal.ToDouble();
                d.Cancelado = QStringLiteral("N");
                d.GtinProduto = i.GTIN.left(14);
                d.NomeProduto = i.Descricao.left(100);
                d.TotalizadorParcial = i.TotalizadorParcial.left(10);
                d.UnidadeProduto = i.Unidade.left(10);
                try {
                    // The thirteen markers are bound by position and the other columns are
                    // literals in the text, so a new bound column needs its marker and its value
                    // at the same place in both lists.
                    d.Id = ConsultaBanco::InsereComId(
                        db,
                        QStringLiteral("insert into DAV_DETALHE (ID_PRODUTO, ID_DAV_CABECALHO, NUMERO_DAV, DATA_EMISSAO, "
                                       "ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO, "
                                       "GTIN_PRODUTO, NOME_PRODUTO, TOTALIZADOR_PARCIAL, HASH_INCREMENTO, DEC_VL_UNIT, "
                                       "DEC_QTDE_ITEM, ALIQ, SIT_TRIB, UNIDADE_PRODUTO) "
                                       "values (?, ?, ?, ?, ?, ?, ?, ?, 'N', '', ?, ?, ?, -1, 2, 2, ?, 'T', ?)"),
                        {d.IdProduto, FIdDav, d.NumeroDav, hoje, d.Item, d.Quantidade, d.ValorUnitario,
                         i.ValorTotal.ToString(), d.GtinProduto, d.NomeProduto, d.TotalizadorParcial,
                         SemAliquota(i.Aliquota) ? 0.0 : i.TaxaIcms, d.UnidadeProduto});
                    // The digests cover the new row's ID.
                    const TDAVController::THashes h = TDAVController::HashesItem(d);
                    Executa(q,
                            QStringLiteral("update DAV_DETALHE set HASH_TRIPA = ?, HASH = ?, HASH_INCREMENTO = -1 "
                                           "where ID = ?"),
                            {h.HashTripa, h.Hash, d.Id});
                    // Reached only when both statements succeed, so a failed insert leaves no gap:
                    // if the second of three fails, the third gets ITEM 2.
                    ++item;
                } catch (const std::exception& E) {
                    // The failure stops here and the loop goes on with the next item. The log
                    // gives the NFC-e's own item number, which may differ from ITEM.
                    qCWarning(lcNFCeDAV) << "CRIANOVODAV: item" << i.NItem << E.what();
                }
            }
        });
    } catch (const std::exception& E) {
        qCWarning(lcNFCeDAV) << "CRIANOVODAV" << E.what();
        // The lambda may have set an ID before failing; 0 makes IMPRIMIRDAV refuse to print it.
        FIdDav = 0;
    }
}

void TFormNFCe::FinalizarNFCE()
{
    if (iRetorno == 1)
        CRIANOVODAV();
}

void TFormNFCe::IMPRIMIRDAV()
{
    if (FIdDav < 1) {
        Dialogs::MostraMensagem(QStringLiteral("Numero do Dav Menor que 1."));
        return;
    }
    // Only idInexistente ends the method here; after any other result the NFC-e is still marked
    // below.
    if (TDAVController::ImprimeDAV(FIdDav, QStringLiteral("NFC-e"), false) == TDAVController::idInexistente)
        return;
    try {
        QSqlQuery l(ConsultaBanco::Local());
        // The row is the NFC-e's, in the local database, hence FIdCabecalho and not FIdDav. 'E' is
        // the status GravaEmissao gives an issued NFC-e.
        Executa(l, QStringLiteral("update nfce_cabecalho set STATUS_VENDA = 'E' where ID = ?"), {FIdCabecalho});
    } catch (const std::exception& E) {
        // The print call has already returned, so a failed update is only logged and the operator
        // sees no message from here.
        qCWarning(lcNFCeDAV) << "IMPRIMIRDAV" << E.what();
    }
}

void TFormNFCe::ImprimeItemBobina() { Dialogs::MostraMensagem(QStringLiteral("Teste")); }

void TFormNFCe::buscaPRODUTO()
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select D.ID_PRODUTO from nfce_detalhe D join nfce_cabecalho C on C.ID = "
                              "D.ID_NFCE_CABECALHO where C.STATUS_VENDA = 'A'"));
    q.finish();
}

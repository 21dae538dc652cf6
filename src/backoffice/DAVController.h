#pragma once

#include "DavVO.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The DAV documents of the back office (DAV_CABECALHO, DAV_DETALHE): loading one into
// the sale, closing it with the coupon, the header and item reads, the integrity
// digests and the numbering of new DAVs. Every statement runs on the data module's
// back-office connection; the loads and reads answer nullopt on any failure.
class TDAVController {
public:
    // A DAV is known by its header row (DAV_CABECALHO.ID) everywhere: the lists hand the
    // row's ID over, and the load, claim, items, sale, note, close, footer and merge carry
    // it; its NUMERO_DAV, which the back office gives as it likes, is only printed and
    // shown (NumeroParaOperador).

    // The items of DAV row Id (DAV_DETALHE by ID_DAV_CABECALHO, by ID), when that DAV is
    // neither "E" nor "M", this till holds it or takes it now (ReservaDAV) and it has
    // items; nullopt otherwise. Every item gets IdDavCabecalho = Id. Sets
    // gClienteCarregado (a new object: ID_PESSOA, NOME_DESTINATARIO,
    // CPF_CNPJ_DESTINATARIO), gDescontoCarregado and gAcrescimoCarregado from the header.
    // In business branch 4 only the first item is read and named "Formula manipulada
    // conf. DAV n° " + its NUMERO_DAV.
    static std::optional<QList<TDavDetalheVO>> CarregaDAV(int Id);

    // Marks DAV row Id emitted by the coupon (CCF, COO) and rewrites its digests, in one
    // transaction, only while it is pending and held by this till (the claim its load
    // took): each item's HASH_TRIPA and HASH (the items as a load takes them), the
    // header's SITUACAO "E", CCF, COO and NUMERO_ECF (the fiscal printer's NumECF; of a
    // 4-character number its last three), then the header's digests over the row read
    // back and the full NumECF; HASH_INCREMENTO -1 on every row written. What it cannot
    // close is said in the log, with why, and nothing is written:
    //   fdFechado       closed now, or already closed by exactly that coupon (tried again)
    //   fdNaoPendente   emitted by another coupon, or merged
    //   fdDeOutroCaixa  pending but not held by this till (another holds it, or none)
    //   fdInexistente   no such row, or a DAV without items
    //   fdFalhou        the printer's number or the back office could not be read or written
    enum TFechamentoDAV { fdFechado, fdNaoPendente, fdDeOutroCaixa, fdInexistente, fdFalhou };
    static TFechamentoDAV FechaDAV(int Id, int CCF, int COO);

    // ---- the claim of a till that sells a DAV (see ReservaDocumento): CarregaDAV loads
    // a DAV only when this till holds it or takes it now, and FechaDAV closes only such a
    // DAV. Takes the open DAV row Id for this till: true when it is open and this till
    // holds it; false when another till holds it, it is closed, or on a failure.
    static bool ReservaDAV(int Id);
    // The same on Db for the till named Terminal.
    static bool ReservaDAV(QSqlDatabase Db, int Id, const QString& Terminal);
    // Releases this till's claim on the open DAV row Id; failures are only logged.
    static void LiberaDAV(int Id);
    // The other till that holds the open DAV row Id ("caixa 2 (ECF BE0123)"); empty when
    // none does or on a failure (logged).
    static QString CaixaDoDAV(int Id);

    // The DAV as the operator knows it, in messages: NUMERO_DAV as the back office wrote
    // it, trimmed ("0000000620" and "620" are two DAVs, and read so).
    static QString NumeroParaOperador(const QString& NumeroDav);
    // The same of DAV row Id read from the back office; "(registro <Id>)" when it cannot
    // be read.
    static QString NomeDoDAV(int Id);
    // The row of the one DAV neither "E" nor "M" whose NUMERO_DAV is Numero (a number
    // typed) as written, else, when none is, read as a number; 0 when there is none, there
    // are several or on a failure.
    static int IdDoDAVPendente(const QString& Numero);

    // The header with that ID, or nullopt.
    static std::optional<TDavCabecalhoVO> ConsultaDAVId(int Id);
    // Headers issued between two dates "dd/mm/yyyy" (both included); nullopt when none.
    static std::optional<QList<TDavCabecalhoVO>> ListaDAVPeriodo(const QString& DataInicio, const QString& DataFim);
    // Items whose ID_DAV_CABECALHO is Id; nullopt when none.
    static std::optional<QList<TDavDetalheVO>> ListaDavDetalhe(int Id);

    // ---- printout
    // Prints the DAV whose ID is Id on the data module's fiscal printer as a management
    // report (DAV_Abrir titled Titulo, situation "Aberto", the header's date, number,
    // CPF/CNPJ and customer, the first EMPRESA row's RAZAO_SOCIAL as address; one
    // DAV_RegistrarItem per item by ITEM, quantity and unit price as currency, marked
    // cancelled when CANCELADO is not "N"; DAV_Fechar), records it as non-fiscal document
    // "RG" and marks the row ECF_PRINT "SIM", COO_DAV_ECF the printer's NumCupom,
    // HASH_INCREMENTO -1 (a failure of that update is only logged). HoraDoRelatorio: the
    // R06 row takes gHoraUltimoRelatorio, set right after the opening to the printer's
    // clock minus one second; otherwise it takes the printer's clock. A DAV with ECF_PRINT
    // "SIM" shows "Ja foi impresso." and prints nothing. Database and printer errors are
    // raised, and the row then stays as it was.
    enum TImpressaoDAV { idImpresso, idJaImpresso, idInexistente };
    static TImpressaoDAV ImprimeDAV(int Id, const QString& Titulo, bool HoraDoRelatorio);

    // ---- integrity digests: HashMd5Texto of the fields concatenated without
    // separator; amounts and quantities by FormataQuantidadeValor("V").
    // Item: HashTripa of ID, ID_DAV_CABECALHO, ID_PRODUTO, NUMERO_DAV, DATA_EMISSAO,
    // ITEM, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, MESCLA_PRODUTO,
    // GTIN_PRODUTO, NOME_PRODUTO, TOTALIZADOR_PARCIAL, UNIDADE_PRODUTO, "0"; Hash of
    // NUMERO_DAV, DATA_EMISSAO, ITEM, GTIN_PRODUTO, NOME_PRODUTO, QUANTIDADE,
    // UNIDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, TOTALIZADOR_PARCIAL, CANCELADO.
    // Header: HashTripa of ID, ID_PESSOA, CCF, COO, NOME_DESTINATARIO,
    // CPF_CNPJ_DESTINATARIO, DATA_EMISSAO, HORA_EMISSAO, SITUACAO, TAXA_ACRESCIMO,
    // ACRESCIMO, TAXA_DESCONTO, DESCONTO, SUBTOTAL, VALOR, NUMERO_DAV, NumECF, "0";
    // Hash of COO, NUMERO_DAV, NumECF, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO,
    // DATA_EMISSAO, VALOR.
    struct THashes {
        QString HashTripa;
        QString Hash;
    };
    static THashes HashesItem(const TDavDetalheVO& Item);
    static THashes HashesCabecalho(const TDavCabecalhoVO& Cabecalho, const QString& NumECF);

    // ---- numbering of new DAVs
    // The number after Ultimo: "0000000001" after an empty text, else Ultimo + 1 with
    // ten digits. The numbers never wrap: after 9999999999 (the field's last) there is
    // none, and Exception says so. Raises EConvertError when Ultimo is no number.
    static QString ProximoNumeroDAV(const QString& Ultimo);
    // Inserts a new DAV header on Db, in one transaction, with Colunas the Valores and
    // NUMERO_DAV and NDV a number no DAV of the back office has, nor a till gave before
    // (NumeracaoDocumento: above the highest NUMERO_DAV held within the back office's
    // range, read as a number, and above the last one the tills gave; one a back-office
    // DAV above that range holds is skipped), drawn again when another till draws at the
    // same moment; raises on a failure (no number left below the field's last one
    // included), nothing written. Answers the new row's ID (from the insert) and sets
    // Numero.
    static int InsereDAVNumerado(QSqlDatabase Db, const QStringList& Colunas, const QVariantList& Valores,
                                 QString& Numero);
    // The same inside the transaction the caller holds on Db (NumeracaoDocumento::EmTransacao
    // draws again); raises.
    static int InsereDAVNumeradoEm(QSqlDatabase Db, const QStringList& Colunas, const QVariantList& Valores,
                                   QString& Numero);

    // ---- merging
    // The items of DAV row Id as a merge takes them (ID, ID_PRODUTO, GTIN_PRODUTO,
    // NOME_PRODUTO, TOTALIZADOR_PARCIAL, UNIDADE_PRODUTO, CANCELADO, QUANTIDADE,
    // VALOR_UNITARIO, VALOR_TOTAL, ALIQ, SIT_TRIB; IdDavCabecalho Id), by ID, read on Db.
    // Raises on a failure.
    static QList<TDavDetalheVO> ItensParaMescla(QSqlDatabase Db, int Id);
    // What the items Itens charge, as the sale sells them: the VALOR_TOTAL of each one
    // not cancelled (CANCELADO other than "S": an empty flag is an item sold), as a running
    // total truncated to the value decimals (TruncaCasas).
    static double ValorDosItens(const QList<TDavDetalheVO>& Itens);
    // The DAVs of Cabecalhos, each taken for this till as a load takes it
    // (ReservaDocumento; one another till holds, one a coupon of this till sold whose
    // close is still noted, or one no longer pending fails the merge, the refusal naming
    // the till that holds it), and each with exactly the items of Itens marked for it
    // (IdDavCabecalho; the DAV's items as ItensParaMescla reads them now, none more,
    // none less, none changed: otherwise the merge fails and names the DAV), become "M"
    // (their digests over the rows as read, with "M"), their items MESCLA_PRODUTO "S"
    // (digests over the rows with it), and one new pending DAV holds Itens (numbered
    // 1..n, digests over the values written), for NomeDestinatario and
    // CpfCnpjDestinatario of the first header, ID_PESSOA 4, in one back-office
    // transaction; then the sale screen loads it by its row. The new DAV charges what
    // the merged ones charged: SUBTOTAL ValorNovoDav (its items' value, ValorDosItens),
    // DESCONTO and ACRESCIMO the sums of the merged headers' (each truncated to the
    // value decimals, as read in the transaction), VALOR SUBTOTAL - DESCONTO + ACRESCIMO;
    // a discount the sale could not give on those items (ConfereCarga::MotivoDoDocumento)
    // fails the merge. Numbered as InsereDAVNumerado numbers. A back office busy with one
    // of the rows (another transaction holds it) is waited on for a few seconds at most
    // (ConsultaBanco::TEsperaCurta), then the merge fails saying so. On a failure nothing
    // is written, the error is shown and the answer is false.
    static bool MesclaDAV(const QList<TDavCabecalhoVO>& Cabecalhos, const QList<TDavDetalheVO>& Itens,
                          double ValorNovoDav);
};

#pragma once

#include "ProdutoVO.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Products (PRODUTO with its unit in UNIDADE_PRODUTO) on FDataModule->Conexao():
// the look-ups of the sale, of pre-sales and invoices, the lists of the legal
// files, the back-office load record and the stock copy. Every query joins the
// product's unit, so a product whose unit row is missing is found by none of them
// (ConsultaIdProduto aside). GUI thread only.
class TProdutoController {
public:
    // The progress of the stock copy: the number of rows to copy and the number done.
    using TProgresso = std::function<void(int Maximo, int Posicao)>;

    // The product of the code, by Tipo: 1 GTIN equal to Codigo read as a 64-bit
    // whole number (leading zeros dropped; empty counts as 0; not a whole number
    // raises EConvertError); 2 GTIN equal to Codigo; 3 CODIGO_INTERNO equal to
    // Codigo or GTIN equal to its first 14 characters; 4 ID equal to Codigo. Every
    // member but Hash is filled: ValorVenda is the promotion price for Quantidade
    // units (Biblioteca::PrecoPromocao over the row's own columns) when PROMO is
    // "S", else VALOR_VENDA; Cfop 0 when CFOPV is not a whole number; APartir and
    // Ate are today when APARTIR is empty (Ate DataZero when only ATE is empty).
    // No product: Id 0. Nothing for another Tipo or when the read fails.
    static std::optional<TProdutoVO> Consulta(const QString& Codigo, int Tipo, double Quantidade = 1);
    // The product of that ID: Id to PodeFracionarUnidade and Cfop, without Hash and
    // the promotion members; ValorVenda is VALOR_VENDA. No product: Id 0. Nothing
    // when the read fails or CFOPV is neither empty nor a whole number.
    static std::optional<TProdutoVO> ConsultaId(int Id);
    // True when PRODUTO has a row with that ID (its unit is not looked at); false
    // when not or on error.
    static bool ConsultaIdProduto(int Id);

    // The lists of the legal files, ordered by ID, filled as ConsultaId plus Hash.
    // Nothing (not an empty list) when no product matches, on any failure, and when
    // a CFOPV is neither empty nor a whole number.
    // Every product.
    static std::optional<QList<TProdutoVO>> TabelaProduto();
    // The products whose ID lies between the two, both included.
    static std::optional<QList<TProdutoVO>> TabelaProduto(int CodigoInicio, int CodigoFim);
    // The products whose ID is one of the comma-separated whole numbers of Codigos;
    // nothing when a part is not a whole number.
    static std::optional<QList<TProdutoVO>> TabelaProduto(const QString& Codigos);
    // The products whose NOME contains NomeInicio or contains NomeFim, each trimmed.
    static std::optional<QList<TProdutoVO>> TabelaProduto(const QString& NomeInicio, const QString& NomeFim);

    // The distinct products of the sale items whose sale (ECF_VENDA_CABECALHO) has
    // its DATA_VENDA between the two dates ("dd/mm/yyyy"), both included, ordered by
    // ID. Profile 0: items not cancelled (CANCELADO other than "S") of finished sales
    // (STATUS_VENDA "F") whose coupon was not cancelled (CUPOM_CANCELADO other than
    // "S"); any other profile: every item of the period. Filled as ConsultaId
    // without Imposto, Imposto_ESTADUAL and HashIncremento. Nothing when no product
    // matches, a date is not valid or the read fails.
    static std::optional<QList<TProdutoVO>> ConsultaProdutoSPED(const QString& pDataInicial, const QString& pDataFinal,
                                                                int pPerfilApresentacao);

    // Stores a "PRODUTO" load record: 30 plain values (no SQL literals), each
    // followed by "|", "[#]" standing for "|": ID, ID_UNIDADE_PRODUTO, GTIN,
    // CODIGO_INTERNO, NOME, DESCRICAO, DESCRICAO_PDV, VALOR_VENDA, the previous
    // stock, the current stock, ESTOQUE_MIN, ESTOQUE_MAX, IAT, IPPT, NCM,
    // TIPO_ITEM_SPED, DATA_ESTOQUE, TAXA_IPI, TAXA_ISSQN, TAXA_PIS, TAXA_COFINS,
    // TAXA_ICMS, CST, CSOSN, a totaliser (never stored), ECF_ICMS_ST, CODIGO_BALANCA,
    // PAF_P_ST, HASH_TRIPA and a number that is read and dropped. Numbers have '.'
    // as decimal separator; one that cannot be read counts as 0. The stored row
    // gets the totaliser of ECF_ICMS_ST and PAF_P_ST in ECF_ALIQUOTAS, HASH
    // (Biblioteca::HashProduto), CNPJ gCNPJEmpresa and HASH_INCREMENTO -1.
    // FIREBIRD: UPDATE OR INSERT of every column, DATA_ESTOQUE the record's (empty:
    // NULL). MYSQL: update of an existing ID or insert, without HASH_TRIPA and with
    // DATA_ESTOQUE today. False, with nothing stored, when the ID or the unit is not
    // a whole number, the printer has no such rate, the price is not above 0, for
    // another BancoPAF, or when the statement fails.
    static bool GravaCargaProduto(const QString& vTupla);

    // Copies into PRODUTO the stock (QTD_ESTOQUE) of every back-office PRODUTO row
    // (FDataModule->ConexaoBalcao()) whose DATA_ESTOQUE is on or after the stored
    // stock-update date (TConfiguracaoController::ConsultaDataAtualizacaoEstoque),
    // one update per row, with HASH recomputed for the new stock and
    // HASH_INCREMENTO -1; a product missing from PRODUTO is skipped. Progresso, when
    // given, is called with (count, 0) before the first row and (count, rows done)
    // after each. Then the fiscal printer's date (FDataModule->ECFDataHora) becomes
    // the stored date. True when the copy ran to its end, also when no row had
    // changed (nothing is written then, the date included). False on any failure:
    // rows already copied stay and the stored date does not move.
    static bool AtualizaEstoque(const TProgresso& Progresso = {});
};

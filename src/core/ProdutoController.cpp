/*
 * Turns PRODUTO rows joined with their unit into TProdutoVO objects, and updates PRODUTO from load
 * records and from the back office's stock. The look-ups append a condition to SelecaoProduto, run
 * it on the local connection and hand each row to LeProduto, where TLeitura decides which members
 * are filled and whether an unreadable CFOPV is forgiven. A single look-up that matches no row
 * gives a product with Id 0, while a list gives an empty optional, as a failed read does.
 * GravaCargaProduto and AtualizaEstoque both recompute HASH from the same five values and set
 * HASH_INCREMENTO to -1, so their two hash calls must stay alike.
 */
#include "ProdutoController.h"

#include "AliquotasController.h"
#include "Biblioteca.h"
#include "BibliotecaBanco.h"
#include "ConfiguracaoController.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "RegistroCarga.h"
#include "Relogio.h"
#include "UDataModule.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;

namespace {

Q_LOGGING_CATEGORY(lcProduto, "pdv.produto")

// What a query fills of the value object.
enum TLeitura {
    lConsulta,    // every member but Hash (ValorVenda VALOR_VENDA); Cfop 0 when unreadable
    lConsultaId,  // Id to PodeFracionarUnidade and Cfop, without Hash
    lTabela,      // as lConsultaId plus Hash
    lSPED         // as lConsultaId without Imposto, Imposto_ESTADUAL and HashIncremento
};

// Every column a query reads: the product with its unit.
const QString& SelecaoProduto()
{
    // Built once and shared by the callers. Both tables have a NOME, so each gets an alias that
    // LeProduto looks up. The text ends in a space because callers append "where", "join" or
    // "order by" straight to it.
    static const QString s = QStringLiteral(
        "select P.ID, P.ID_UNIDADE_PRODUTO, P.GTIN, P.CODIGO_INTERNO, P.NOME as NOME_PRODUTO, P.DESCRICAO, "
        "P.DESCRICAO_PDV, P.VALOR_VENDA, P.QTD_ESTOQUE, P.QTD_ESTOQUE_ANTERIOR, P.ESTOQUE_MIN, P.ESTOQUE_MAX, P.IAT, "
        "P.IPPT, P.NCM, P.TIPO_ITEM_SPED, P.DATA_ESTOQUE, P.TAXA_IPI, P.TAXA_ISSQN, P.IMPOSTO, P.IMPOSTO_ESTADUAL, "
        "P.TAXA_PIS, P.TAXA_COFINS, P.TAXA_ICMS, P.CST, P.CSOSN, P.TOTALIZADOR_PARCIAL, P.ECF_ICMS_ST, "
        "P.CODIGO_BALANCA, P.PAF_P_ST, P.HASH_TRIPA, P.HASH_INCREMENTO, P.HASH, U.NOME as NOME_UNIDADE, "
        "U.PODE_FRACIONAR, P.CFOPV, P.ACIMA, P.APARTIR, P.ATE, P.PROMOCAO, P.PROMO, P.PRAZO "
        "from PRODUTO P join UNIDADE_PRODUTO U on P.ID_UNIDADE_PRODUTO = U.ID ");
    return s;
}

// CFOPV as a whole number: empty (or NULL) is 0; anything else that is not a whole
// number raises EConvertError.
int Cfop(const QVariant& Valor)
{
    const QString texto = Valor.toString().trimmed();
    // "5102" gives 5102 and blanks give 0. The exception for other text is left to LeProduto,
    // which forgives it for lConsulta only.
    return texto.isEmpty() ? 0 : StrToInt(texto);
}

// The values of a query's current row by column name, each name looked for from the
// column after the last one found: LeProduto reads them nearly in the select's order,
// so most are found at the first look, instead of the whole row's names compared for
// each (QSqlQuery::value by name).
class TColunas {
public:
    // The names are copied once from the record, but values come from the query itself, so the
    // query must outlive this object and stay on the same row while it is used.
    explicit TColunas(const QSqlQuery& Q) : FQ(Q), FRegistro(Q.record()) {}
    // The value of column Nome (any case); null when there is none.
    QVariant operator()(const char* Nome)
    {
        const QLatin1String nome(Nome);
        const int n = FRegistro.count();
        for (int k = 0; k < n; ++k) {
            // The search wraps round, so the reading order affects speed but not the result.
            // ACIMA, read after ATE, is passed at first and found after going through the end of
            // the row back to the start. With no columns the loop does not run, so there is no
            // division by zero.
            const int i = (FProxima + k) % n;
            if (FRegistro.fieldName(i).compare(nome, Qt::CaseInsensitive) == 0) {
                // May equal the number of columns after the last one is found; the modulo above
                // then starts the next search at column 0.
                FProxima = i + 1;
                return FQ.value(i);
            }
        }
        return QVariant();
    }

private:
    const QSqlQuery& FQ;
    const QSqlRecord FRegistro;
    int FProxima = 0;
};

// The product of the query's current row; for lConsulta the promotion price is
// that of Quantidade units.
TProdutoVO LeProduto(const QSqlQuery& Q, TLeitura Leitura, double Quantidade = 1)
{
    // The helpers below capture this one object by reference, so that they share and advance the
    // same search position.
    TColunas coluna(Q);
    auto texto = [&coluna](const char* Coluna) { return Texto(coluna(Coluna)); };
    auto numero = [&coluna](const char* Coluna) { return ConsultaBanco::Numero(coluna(Coluna)); };
    // NULL or text that is no number becomes 0, without an error.
    auto inteiro = [&coluna](const char* Coluna) { return coluna(Coluna).toInt(); };

    TProdutoVO p;
    p.Id = inteiro("ID");
    p.IdUnidade = inteiro("ID_UNIDADE_PRODUTO");
    p.GTIN = texto("GTIN");
    p.CodigoInterno = texto("CODIGO_INTERNO");
    p.Nome = texto("NOME_PRODUTO");
    p.Descricao = texto("DESCRICAO");
    p.DescricaoPDV = texto("DESCRICAO_PDV");
    p.ValorVenda = numero("VALOR_VENDA");
    p.QtdeEstoque = numero("QTD_ESTOQUE");
    p.QtdeEstoqueAnterior = numero("QTD_ESTOQUE_ANTERIOR");
    p.EstoqueMinimo = numero("ESTOQUE_MIN");
    p.EstoqueMaximo = numero("ESTOQUE_MAX");
    p.IAT = texto("IAT");
    p.IPPT = texto("IPPT");
    p.NCM = texto("NCM");
    p.TipoItemSped = texto("TIPO_ITEM_SPED");
    p.DataEstoque = texto("DATA_ESTOQUE");
    p.AliquotaIPI = numero("TAXA_IPI");
    p.AliquotaISSQN = numero("TAXA_ISSQN");
    if (Leitura != lSPED) {
        p.Imposto = numero("IMPOSTO");
        p.Imposto_ESTADUAL = numero("IMPOSTO_ESTADUAL");
    }
    p.AliquotaPIS = numero("TAXA_PIS");
    p.AliquotaCOFINS = numero("TAXA_COFINS");
    p.AliquotaICMS = numero("TAXA_ICMS");
    p.Cst = texto("CST");
    p.Csosn = texto("CSOSN");
    p.TotalizadorParcial = texto("TOTALIZADOR_PARCIAL");
    p.ECFICMS = texto("ECF_ICMS_ST");
    p.CodigoBalanca = inteiro("CODIGO_BALANCA");
    p.PafProdutoST = texto("PAF_P_ST");
    p.HashTripa = texto("HASH_TRIPA");
    if (Leitura != lSPED)
        p.HashIncremento = inteiro("HASH_INCREMENTO");
    if (Leitura == lTabela)
        p.Hash = texto("HASH");
    p.UnidadeProduto = texto("NOME_UNIDADE");
    p.PodeFracionarUnidade = texto("PODE_FRACIONAR");
    if (Leitura == lConsulta) {
        // The sale must still find a product whose CFOPV is unreadable, so the error stops here
        // and the other members are filled as usual.
        try {
            p.Cfop = Cfop(coluna("CFOPV"));
        } catch (const EConvertError&) {
            p.Cfop = 0;
        }
        // Kept apart from p.APartir, which gets today's date when the column is empty; the
        // promotion below needs to know the real column value.
        const QDate aPartir = coluna("APARTIR").toDate();
        if (aPartir.isValid()) {
            p.APartir = aPartir;
            const QDate ate = coluna("ATE").toDate();
            p.Ate = ate.isValid() ? ate : DataZero;
        } else {
            p.APartir = p.Ate = Hoje();
        }
        p.Acima = inteiro("ACIMA");
        p.Promocao = numero("PROMOCAO");
        p.Promo = texto("PROMO");
        p.Prazo = texto("PRAZO");
        if (p.Promo == QLatin1String("S")) {
            // The row's own promotion, whichever screen asks.
            Biblioteca::TPromocaoProduto promocao;
            // ValorVenda is still the plain VALOR_VENDA here. It is replaced only after
            // PrecoPromocao has received it, so these assignments must come before the call.
            promocao.Promocao = Currency::FromDouble(p.Promocao);
            promocao.ValorVenda = Currency::FromDouble(p.ValorVenda);
            promocao.Acima = p.Acima;
            // The column's own dates are passed, not the substitutes put in p.APartir and p.Ate,
            // so an empty date reaches PrecoPromocao as an invalid QDate rather than as today or
            // DataZero.
            promocao.APartir = aPartir;
            promocao.Ate = coluna("ATE").toDate();
            promocao.Prazo = p.Prazo;
            p.ValorVenda = Biblioteca::PrecoPromocao(promocao, Quantidade).ToDouble();
        }
    } else {
        // Outside lConsulta an unreadable CFOPV raises through the caller's loop, so one such row
        // turns a whole list into nothing instead of leaving a gap in it.
        p.Cfop = Cfop(coluna("CFOPV"));
    }
    return p;
}

// The one product of "<SelecaoProduto> where <Condicao>"; Id 0 when none.
TProdutoVO UmProduto(const QString& Condicao, const QVariantList& Valores, TLeitura Leitura, double Quantidade = 1)
{
    QSqlQuery q(ConsultaBanco::Local());
    // Rows are read once from first to last, so the driver need not keep them for going back. Qt
    // wants this set before the statement is prepared or executed.
    q.setForwardOnly(true);
    // Condicao becomes part of the SQL text, so callers put only fixed text and placeholders in it
    // and pass what the user typed through Valores, in placeholder order.
    Executa(q, SelecaoProduto() + QStringLiteral("where ") + Condicao, Valores);
    return q.next() ? LeProduto(q, Leitura, Quantidade) : TProdutoVO();
}

// The products of "<SelecaoProduto> <Resto>"; nothing when there is none or on failure.
std::optional<QList<TProdutoVO>> Produtos(const char* Metodo, const QString& Resto, const QVariantList& Valores,
                                          TLeitura Leitura)
{
    return ConsultaBanco::NuloEmErro(lcProduto, Metodo, [&]() -> std::optional<QList<TProdutoVO>> {
        QSqlQuery q(ConsultaBanco::Local());
        q.setForwardOnly(true);
        Executa(q, SelecaoProduto() + Resto, Valores);
        QList<TProdutoVO> lista;
        while (q.next())
            lista << LeProduto(q, Leitura);
        // Callers test only the optional: when it holds a list, the list has at least one product.
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    });
}

// A plain number of the load record ('.' as decimal separator); 0 when unreadable.
double NumeroCarga(const QString& Texto)
{
    // A comma is rejected before the conversion, so "12,50" counts as 0 instead of depending on
    // how the conversion treats it. As a selling price that 0 makes GravaCargaProduto refuse the
    // record.
    return Texto.contains(u',') ? 0 : StrToFloatDef(Texto, 0);
}

// A text of the load record, never null (an empty text is stored as one).
QVariant TextoCarga(const QString& Texto) { return Texto.isNull() ? QStringLiteral("") : Texto; }

// The columns of the load record's statement; HASH_TRIPA last, since MySQL does
// not write it.
TRegistroCarga RegistroProduto()
{
    TRegistroCarga r;
    r.Tabela = QStringLiteral("PRODUTO");
    // The order must match the list of values in GravaCargaProduto position by position.
    // QTD_ESTOQUE stands before QTD_ESTOQUE_ANTERIOR here, while the load record brings the
    // previous stock first.
    r.Colunas = QStringList{"ID",           "ID_UNIDADE_PRODUTO", "GTIN",          "CODIGO_INTERNO",
                            "NOME",         "DESCRICAO",          "DESCRICAO_PDV", "VALOR_VENDA",
                            "QTD_ESTOQUE",  "QTD_ESTOQUE_ANTERIOR", "ESTOQUE_MIN", "ESTOQUE_MAX",
                            "IAT",          "IPPT",               "NCM",           "TIPO_ITEM_SPED",
                            "DATA_ESTOQUE", "TAXA_IPI",           "TAXA_ISSQN",    "TAXA_PIS",
                            "TAXA_COFINS",  "TAXA_ICMS",          "CST",           "CSOSN",
                            "TOTALIZADOR_PARCIAL", "ECF_ICMS_ST", "CODIGO_BALANCA", "PAF_P_ST",
                            "HASH",         "CNPJ",               "HASH_INCREMENTO", "HASH_TRIPA"};
    // 32 columns give 31 for MySQL, which drops the last one. A new column must therefore go
    // before HASH_TRIPA, here and in the values.
    r.ColunasMySQL = int(r.Colunas.size()) - 1;
    r.ConsultaId = &TProdutoController::ConsultaIdProduto;
    return r;
}

}  // namespace

std::optional<TProdutoVO> TProdutoController::Consulta(const QString& Codigo, int Tipo, double Quantidade)
{
    // A code longer than its column matches nothing (rather than failing).
    const QString codigo = ConsultaBanco::TextoLivre();
    QString condicao;
    QVariantList valores;
    switch (Tipo) {
    case 1:
        // A GTIN typed as a number: 13 and 14 digits fit in 64 bits.
        condicao = QStringLiteral("P.GTIN = ") + codigo;
        // Going through a number drops leading zeros: "07891234567895" is looked for as
        // "7891234567895". The conversion runs before the try block below, so its error reaches
        // the caller instead of becoming an empty result.
        valores << QString::number(Codigo.trimmed().isEmpty() ? 0 : StrToInt64(Codigo));
        break;
    case 2:
        condicao = QStringLiteral("P.GTIN = ") + codigo;
        valores << Codigo;
        break;
    case 3:
        // The marker stands twice in the text, so two values follow. Only the GTIN side is cut: a
        // 20-character code is compared whole with CODIGO_INTERNO and by its first 14 characters
        // with GTIN.
        condicao = QStringLiteral("(P.CODIGO_INTERNO = %1 or P.GTIN = %1)").arg(codigo);
        valores << Codigo << Codigo.left(14);
        break;
    case 4:
        condicao = QStringLiteral("P.ID = ?");
        // The code is bound as text, and comparing it with the numeric key is left to the
        // database.
        valores << Codigo;
        break;
    default:
        return std::nullopt;
    }
    // A failed read is logged and gives an empty optional, which lets the caller tell it from a
    // product that does not exist (Id 0).
    try {
        return UmProduto(condicao, valores, lConsulta, Quantidade);
    } catch (const std::exception& E) {
        qCWarning(lcProduto) << "Consulta" << E.what();
        return std::nullopt;
    }
}

std::optional<TProdutoVO> TProdutoController::ConsultaId(int Id)
{
    return ConsultaBanco::NuloEmErro(lcProduto, "ConsultaId", [&]() -> std::optional<TProdutoVO> {
        return UmProduto(QStringLiteral("P.ID = ?"), {Id}, lConsultaId);
    });
}

// Also handed to the load record as its existence check. It looks at PRODUTO alone, because
// through the join with the unit a stored product without its unit row would seem new.
bool TProdutoController::ConsultaIdProduto(int Id) { return ConsultaIdTabela(QStringLiteral("PRODUTO"), Id); }

std::optional<QList<TProdutoVO>> TProdutoController::TabelaProduto()
{
    return Produtos("TabelaProduto", QStringLiteral("order by P.ID"), {}, lTabela);
}

std::optional<QList<TProdutoVO>> TProdutoController::TabelaProduto(int CodigoInicio, int CodigoFim)
{
    // The bounds are not swapped: from 10 to 5 matches no product and gives nothing.
    return Produtos("TabelaProduto", QStringLiteral("where P.ID between ? and ? order by P.ID"), {CodigoInicio, CodigoFim},
                    lTabela);
}

std::optional<QList<TProdutoVO>> TProdutoController::TabelaProduto(const QString& Codigos)
{
    QStringList marcas;
    QVariantList ids;
    // "1, 5,9" becomes "in (?, ?, ?)" with the values 1, 5 and 9. An empty text splits into one
    // empty part, which is no number, so it gives nothing, as does "1,,3". The placeholders are
    // counted from the parts and the values stay bound.
    for (const QString& parte : Codigos.split(u',')) {
        bool inteiro = false;
        const int id = parte.trimmed().toInt(&inteiro);
        if (!inteiro)
            return std::nullopt;
        marcas << QStringLiteral("?");
        ids << id;
    }
    return Produtos("TabelaProduto",
                    QStringLiteral("where P.ID in (%1) order by P.ID").arg(marcas.join(QStringLiteral(", "))), ids,
                    lTabela);
}

std::optional<QList<TProdutoVO>> TProdutoController::TabelaProduto(const QString& NomeInicio, const QString& NomeFim)
{
    // An empty name turns into "%%", which matches each product whose NOME is not NULL, so leaving
    // one of the two names blank widens the list to all of those.
    return Produtos("TabelaProduto", QStringLiteral("where (P.NOME like ? or P.NOME like ?) order by P.ID"),
                    {u'%' + NomeInicio.trimmed() + u'%', u'%' + NomeFim.trimmed() + u'%'}, lTabela);
}

std::optional<QList<TProdutoVO>> TProdutoController::ConsultaProdutoSPED(const QString& pDataInicial,
                                                                         const QString& pDataFinal,
                                                                         int pPerfilApresentacao)
{
    QDate inicial, final_;
    // Both dates are parsed before the query, so they are bound as dates and do not depend on the
    // database's own text format.
    if (!TryStrToDate(pDataInicial, inicial) || !TryStrToDate(pDataFinal, final_)) {
        qCWarning(lcProduto) << "ConsultaProdutoSPED: data inválida" << pDataInicial << pDataFinal;
        return std::nullopt;
    }
    // The same condition tells whether there is anything and what is listed.
    QString condicao = QStringLiteral("C.DATA_VENDA between ? and ?");
    // The coalesce keeps rows whose cancellation flag was never filled: in SQL, NULL <> 'S' is not
    // true, and without it those sales and items would drop out of the list.
    if (pPerfilApresentacao == 0)
        condicao += QStringLiteral(" and C.STATUS_VENDA = 'F' and coalesce(C.CUPOM_CANCELADO, '') <> 'S' "
                                   "and coalesce(D.CANCELADO, '') <> 'S'");
    // The inner select is distinct because a product sold in several items would otherwise come
    // back once for each of them through the join. The condition uses the aliases C and D, so it
    // belongs inside that inner select.
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setForwardOnly(true);
        // The period's products first (its coupons by their day, their items by the
        // coupon), then their rows by the key: as "P.ID in (...)" Firebird goes through
        // every product and looks for a sale of each.
        Executa(q, SelecaoProduto() +
                       QStringLiteral("join (select distinct D.ID_ECF_PRODUTO as ID_VENDIDO from ECF_VENDA_CABECALHO C "
                                      "join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = C.ID where ") +
                       condicao + QStringLiteral(") V on V.ID_VENDIDO = P.ID order by P.ID"),
                {inicial, final_});
        QList<TProdutoVO> lista;
        while (q.next())
            lista << LeProduto(q, lSPED);
        if (lista.isEmpty())
            return std::nullopt;
        return lista;
    } catch (const std::exception& E) {
        qCWarning(lcProduto) << "ConsultaProdutoSPED" << E.what();
        return std::nullopt;
    }
}

// Checks first and writes last: nothing is stored before the final call, so each earlier return
// leaves PRODUTO as it was. Most refusals pass a reason to RecusaCarga, so a new check should do
// the same before returning false.
bool TProdutoController::GravaCargaProduto(const QString& vTupla)
{
    if (!FDataModule)
        return false;
    const bool firebird = FDataModule->BancoPAF == QLatin1String("FIREBIRD");
    if (!firebird && FDataModule->BancoPAF != QLatin1String("MYSQL"))
        return false;

    QStringList c;
    // After this call the fields c[0] to c[29] can be read by index without further size checks.
    if (!SeparaCamposCarga(vTupla, 30, c))
        return false;

    TProdutoVO p;
    bool inteiro = false;
    p.Id = c[0].trimmed().toInt(&inteiro);
    if (!inteiro) {
        RecusaCarga(QStringLiteral("ID não é um número inteiro"));
        return false;
    }
    p.IdUnidade = c[1].trimmed().toInt(&inteiro);
    if (!inteiro) {
        RecusaCarga(QStringLiteral("campo 2 (unidade) não é um número inteiro"));
        return false;
    }
    p.GTIN = c[2];
    p.CodigoInterno = c[3];
    p.Nome = c[4];
    p.Descricao = c[5];
    p.DescricaoPDV = c[6];
    p.ValorVenda = NumeroCarga(c[7]);
    // The record brings the previous stock before the current one. Exchanging these two lines
    // would store them the wrong way round and compute HASH from the old stock.
    p.QtdeEstoqueAnterior = NumeroCarga(c[8]);
    p.QtdeEstoque = NumeroCarga(c[9]);
    p.EstoqueMinimo = NumeroCarga(c[10]);
    p.EstoqueMaximo = NumeroCarga(c[11]);
    p.IAT = c[12];
    p.IPPT = c[13];
    p.NCM = c[14];
    p.TipoItemSped = c[15];
    p.DataEstoque = c[16];
    p.AliquotaIPI = NumeroCarga(c[17]);
    p.AliquotaISSQN = NumeroCarga(c[18]);
    p.AliquotaPIS = NumeroCarga(c[19]);
    p.AliquotaCOFINS = NumeroCarga(c[20]);
    p.AliquotaICMS = NumeroCarga(c[21]);
    p.Cst = c[22];
    p.Csosn = c[23];
    p.ECFICMS = c[25];
    // An unreadable scale code becomes 0 and does not refuse the record, unlike the ID and the
    // unit.
    p.CodigoBalanca = StrToIntDef(c[26], 0);
    p.PafProdutoST = c[27];
    p.HashTripa = c[28];
    p.HashIncremento = -1;
    // Must come after the members it reads are set. AtualizaEstoque recomputes it from the stored
    // columns, so both calls need the same values in the same order.
    p.Hash = Biblioteca::HashProduto(p.GTIN, p.Descricao, p.QtdeEstoque, p.PafProdutoST, p.AliquotaICMS, p.ValorVenda);

    // The totaliser is the printer's own for the rate, never the record's.
    // (ECF_ALIQUOTAS is the printer's: an import never changes it.)
    p.TotalizadorParcial = LembraNaCarga(QStringLiteral("ECF_ALIQUOTAS|") + p.ECFICMS + u'|' + p.PafProdutoST, [&p] {
                               return QVariant(TAliquotasController::ConsultaAliquota(p.ECFICMS, p.PafProdutoST));
                           }).toString();
    if (p.TotalizadorParcial.isEmpty()) {
        qCWarning(lcProduto) << "GravaCargaProduto: sem totalizador para" << p.ECFICMS << p.PafProdutoST;
        RecusaCarga(QStringLiteral("sem totalizador da impressora para %1 %2").arg(p.ECFICMS, p.PafProdutoST));
        return false;
    }
    // Written as a negation so that a value that is not a number is refused too, as well as zero,
    // negative and unreadable prices.
    if (!(p.ValorVenda > 0)) {
        RecusaCarga(QStringLiteral("valor de venda não é maior que zero"));
        return false;
    }
    // The sale finds a product by its GTIN: one another product holds is refused.
    if (!p.GTIN.trimmed().isEmpty()) {
        // The query leaves out the record's own ID, so loading the same product again with an
        // unchanged GTIN passes. The value stays null when no other product holds the GTIN.
        // Records with a blank GTIN skip the test, since several products may have none.
        QVariant outro;
        try {
            outro = ValorNaCarga(QStringLiteral("select ID from PRODUTO where GTIN = ? and ID <> ?"), {p.GTIN, p.Id});
        } catch (const std::exception& E) {
            RecusaCargaDoBanco(QString::fromUtf8(E.what()));
            return false;
        }
        if (!outro.isNull()) {
            RecusaCarga(QStringLiteral("GTIN %1 já pertence ao produto %2").arg(p.GTIN, outro.toString()));
            return false;
        }
    }

    // Left null, it stores NULL; that happens on Firebird when the record has no date. MySQL gets
    // today's date whatever the record says.
    QVariant dataEstoque;
    if (!firebird)
        dataEstoque = Hoje();
    else if (!p.DataEstoque.trimmed().isEmpty())
        dataEstoque = p.DataEstoque;  // the engine reads the record's date text
    // The ids as the record wrote them: digits only, as in every other kind ("+9105" or
    // " 9106" is no id), checked with the others' rule when they are stored.
    const QVariantList valores = {
        c[0], c[1], TextoCarga(p.GTIN), TextoCarga(p.CodigoInterno), TextoCarga(p.Nome),
        TextoCarga(p.Descricao), TextoCarga(p.DescricaoPDV), p.ValorVenda, p.QtdeEstoque,
        p.QtdeEstoqueAnterior, p.EstoqueMinimo, p.EstoqueMaximo, TextoCarga(p.IAT),
        TextoCarga(p.IPPT), TextoCarga(p.NCM), TextoCarga(p.TipoItemSped), dataEstoque, p.AliquotaIPI,
        p.AliquotaISSQN, p.AliquotaPIS, p.AliquotaCOFINS, p.AliquotaICMS,
        TextoCarga(p.Cst), TextoCarga(p.Csosn), p.TotalizadorParcial, TextoCarga(p.ECFICMS), p.CodigoBalanca,
        TextoCarga(p.PafProdutoST), p.Hash, TextoCarga(gCNPJEmpresa), p.HashIncremento, TextoCarga(p.HashTripa)};
    // Built on the first call and reused, as the table and its columns do not vary between
    // records.
    static const TRegistroCarga registro = RegistroProduto();
    return GravaValoresCarga(registro, valores);
}

bool TProdutoController::AtualizaEstoque(const TProgresso& Progresso)
{
    try {
        // The stored day itself is included again. Copying a row twice does no harm, because the
        // update sets the stock to the back office's figure instead of adding to it.
        const QDate desde = Biblioteca::DataIsoParaData(TConfiguracaoController::ConsultaDataAtualizacaoEstoque());
        QSqlQuery b(ConsultaBanco::Balcao());
        b.setForwardOnly(true);
        // Makes the driver deliver decimal numbers as text, so QTD_ESTOQUE is passed on to the
        // update without being rounded through a double.
        b.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // Counted first because Progresso needs the total before the first row is copied.
        Executa(b, QStringLiteral("select count(*) from PRODUTO where DATA_ESTOQUE >= ?"), {desde});
        const int total = b.next() ? b.value(0).toInt() : 0;
        // Releases the count's result so that the same query object can run the list below.
        b.finish();
        // Returns before the printer is asked for its date, so a run with nothing to copy succeeds
        // even without a printer.
        if (total == 0)
            return true;
        if (Progresso)
            Progresso(total, 0);
        Executa(b, QStringLiteral("select ID, QTD_ESTOQUE from PRODUTO where DATA_ESTOQUE >= ? order by ID"), {desde});

        // A second query on the other connection, since the back-office list stays open while each
        // product is read and updated here.
        QSqlQuery local(ConsultaBanco::Local());
        local.setForwardOnly(true);
        int feitos = 0;
        while (b.next()) {
            const int id = b.value(0).toInt();
            // The same value goes to the update as it came, and is converted to a double only for
            // the hash.
            const QVariant estoque = b.value(1);
            Executa(local,
                    QStringLiteral("select GTIN, DESCRICAO, PAF_P_ST, TAXA_ICMS, VALOR_VENDA from PRODUTO where ID = ?"),
                    {id});
            if (local.next()) {
                // The hash takes the new stock from the back office and the other four values from
                // the local row, which this copy does not change.
                const QString hash = Biblioteca::HashProduto(
                    Texto(local.value(0)), Texto(local.value(1)), StrToFloatDef(estoque.toString(), 0),
                    Texto(local.value(2)), local.value(3).toDouble(), local.value(4).toDouble());
                // The texts and numbers have already been taken from the row, so the select can be
                // closed before the same object runs the update.
                local.finish();
                Executa(local,
                        QStringLiteral("update PRODUTO set QTD_ESTOQUE = ?, HASH = ?, HASH_INCREMENTO = -1 where ID = ?"),
                        {estoque, hash, id});
            }
            local.finish();
            // Products missing from the local table count as well, so the position still moves on
            // with each row read.
            ++feitos;
            if (Progresso)
                Progresso(total, feitos);
        }
        // Checked before the call, as ECFDataHora may be unset. By now the rows are copied; the
        // error only keeps the stored date back, so the next run selects from the same day again.
        if (!FDataModule || !FDataModule->ECFDataHora)
            throw Exception(QStringLiteral("impressora fiscal indisponível"));
        const QDate data = FDataModule->ECFDataHora().date();
        // A refused write is turned into an exception so that it ends in the same log and false
        // result as a database error.
        if (!TConfiguracaoController::GravaDataAtulaizacaoEstoque(Biblioteca::DataParaIso(data)))
            throw Exception(QStringLiteral("a data da atualização do estoque não foi gravada"));
        return true;
    } catch (const std::exception& E) {
        qCWarning(lcProduto) << "AtualizaEstoque" << E.what();
        return false;
    }
}

// The integration step that pulls the back office's products into the till.

#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "Relogio.h"
#include "UConsultaProduto.h"
#include "UIntegrador.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>

using ConsultaBanco::Executa;

namespace {

// The till's unit of a back-office unit; any other is "UN" (2).
int UnidadeProduto(const QString& Unidade)
{
    // The match is exact after trimming, case included: " KG " gives 1, while "kg" falls through
    // to 2. KG and LT share unit 1, the unit for which IntegraProdutos also derives a
    // CODIGO_BALANCA.
    static const QList<QPair<QString, int>> tabela = {{QStringLiteral("UN"), 2}, {QStringLiteral("KG"), 1},
                                                       {QStringLiteral("LT"), 1}, {QStringLiteral("MT"), 3},
                                                       {QStringLiteral("PC"), 6}, {QStringLiteral("CX"), 7}};
    for (const auto& [u, id] : tabela)
        if (u == Unidade.trimmed())
            return id;
    return 2;
}

// The ICMS rate and the fiscal printer's code of a back-office TECF; "03" is 17% in
// Espírito Santo; any other code is "FF" at 0%.
QPair<int, QString> TaxaTecf(const QString& Tecf)
{
    static const QList<std::tuple<QString, int, QString>> tabela = {
        {QStringLiteral("01"), 7, QStringLiteral("07")},  {QStringLiteral("02"), 12, QStringLiteral("12")},
        {QStringLiteral("03"), 18, QStringLiteral("18")}, {QStringLiteral("04"), 25, QStringLiteral("25")},
        {QStringLiteral("05"), 30, QStringLiteral("30")}, {QStringLiteral("FF"), 0, QStringLiteral("FF")},
        {QStringLiteral("II"), 0, QStringLiteral("II")},  {QStringLiteral("NN"), 0, QStringLiteral("NN")}};
    const QString t = Tecf.trimmed();
    // Tested before the table, whose own "03" entry would otherwise answer 18 for ES too.
    if (t == QLatin1String("03") && gUFEmpresa == QLatin1String("ES"))
        return {17, QStringLiteral("17")};
    for (const auto& [codigo, taxa, st] : tabela)
        if (codigo == t)
            return {taxa, st};
    return {0, QStringLiteral("FF")};
}

// CFOPV padded on the left with zeros to 4, its first 4 characters as a number.
int Cfop(const QString& Cfopv)
{
    // "5102" stays 5102, "102" becomes "0102" and gives 102, and "51020" is cut to 5102. A blank
    // CFOPV becomes "0000" and gives 0, so it is no error; "5.102" is cut to "5.10", which is no
    // integer, and throws.
    const QString c = Cfopv.trimmed().rightJustified(4, u'0').left(4);
    bool ok = false;
    const int n = c.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(c));
    return n;
}

}  // namespace

// Reads the products flagged for this till, then replaces them in the local PRODUTO one by one.
// Each product has its own local transaction, and its back-office flag is cleared only after that
// commit, so a stopped run continues with the products still flagged.
void TPassosIntegrador::IntegraProdutos()
{
    // Each till has its own flag column in TBPRODUTO, found by the till's name. Without one there
    // is nothing to filter on or to clear, so nothing is pulled.
    const QString coluna = ColunaSinalizadora(QStringLiteral("TBPRODUTO"), FParam.Caixa());
    if (coluna.isEmpty())
        return;
    const QString texto = QStringLiteral("Integrando Registros / Produtos...- ");
    // The rows are copied out before the loop, which runs other statements on the same back-office
    // connection. The later p[n] are positions in this select: p[0] is ID, p[15] CFOPV, p[21]
    // PRAZO.
    QList<QVariantList> produtos;
    {
        QSqlQuery q(FBalcao);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // coluna is a checked, quoted column name of the table; a NULL flag is not pulled.
        Executa(q, QStringLiteral("select ID, CODIGO, CODLOJA, DESCRICAO, UNIDADE, VENDA, ESTOQUE, MINIMO, MAXIMO, "
                                  "CLASSIFICACAO, CSTPIS, PIS, COFINS, CST, TECF, CFOPV, ACIMA, PROMOCAO, PROMO, "
                                  "APARTIR, ATE, PRAZO from TBPRODUTO where %1 <> 'N' and REVENDA = 1 order by ID")
                       .arg(coluna));
        while (q.next()) {
            QVariantList l;
            // 22 is the number of columns selected above; a column added there must be counted
            // here, and at the end, or the p[n] below shift.
            for (int i = 0; i < 22; ++i)
                l << q.value(i);
            produtos << l;
        }
    }
    int contador = 0;
    for (const QVariantList& p : produtos) {
        int cfop = 0;
        // Converted before the till is touched, so a row with a bad CFOPV leaves the till's
        // present product as it is.
        try {
            cfop = Cfop(p[15].toString());
        } catch (const Exception& E) {
            // The row keeps its flag and is pulled again once corrected; the others go on.
            FErroAdiado = E.Message();
            continue;
        }
        const QString codigo = p[1].toString();
        TConsultaProduto consulta;
        ConsultaProduto(codigo, consulta, FBalcao);
        const int unidade = UnidadeProduto(p[4].toString());
        bool ok = false;
        // Only unit 1 gets a number here, from the first 8 characters: "00001234" gives 1234. For
        // other units, or when those characters are no integer, ok stays false and the insert
        // stores 0.
        const int balanca = unidade == 1 ? codigo.left(8).toInt(&ok) : 0;
        const auto [taxa, st] = TaxaTecf(p[14].toString());
        // Used for IMPOSTO alone, the tax amount within the price: a price of 10.00 with TRIBUTOS
        // 13 and TRIBESTADUAL 18 gives 3.10. VALOR_VENDA takes p[5] as it was read.
        const double venda = ConsultaBanco::Numero(p[5]);
        const QString descricao = p[3].toString();
        {
            // The old row goes only with the new one in place.
            ConsultaBanco::TTransacao transacao(FLocal);
            QSqlQuery l(FLocal);
            Executa(l, QStringLiteral("delete from PRODUTO where ID = ?"), {p[0]});
            Executa(l,
                    QStringLiteral("insert into PRODUTO (ID, ID_UNIDADE_PRODUTO, GTIN, CODIGO_INTERNO, NOME, DESCRICAO, "
                                   "DESCRICAO_PDV, VALOR_VENDA, QTD_ESTOQUE, QTD_ESTOQUE_ANTERIOR, ESTOQUE_MIN, "
                                   "ESTOQUE_MAX, IAT, IPPT, NCM, TIPO_ITEM_SPED, DATA_ESTOQUE, TAXA_IPI, TAXA_ISSQN, "
                                   "TAXA_PIS, TAXA_COFINS, TAXA_ICMS, CST, CSOSN, TOTALIZADOR_PARCIAL, ECF_ICMS_ST, "
                                   "CODIGO_BALANCA, PAF_P_ST, HASH_TRIPA, HASH_INCREMENTO, HASH, CFOPV, IMPOSTO, ACIMA, "
                                   "PROMOCAO, PROMO, APARTIR, ATE, PRAZO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, "
                                   "'A', 'T', ?, ?, ?, 0, 0, ?, ?, ?, ?, '', '0', ?, ?, 'T', '', -1, '', ?, ?, ?, ?, "
                                   "?, ?, ?, ?)"),
                    {p[0], unidade, codigo.left(14), p[2].toString().left(8), descricao.left(30), descricao.left(150),
                     descricao.left(30), p[5], p[6], p[7], p[8], p[9].toString().left(8), p[10].toString().left(2),
                     Hoje(), p[11], p[12], taxa, p[13].toString().left(3), st, ok ? balanca : 0, QString::number(cfop),
                     venda * (consulta.TRIBUTOS + consulta.TRIBESTADUAL) / 100, p[16].isNull() ? QVariant() : QVariant(p[16].toInt()),
                     p[17], p[18], p[19], p[20], p[21]});
            transacao.Confirma();
        }
        // Comes after the local commit on purpose. A stop between the two leaves the flag set, and
        // the next run replaces the same row again by its ID; the other order could lose the
        // change.
        QSqlQuery b(FBalcao);
        Executa(b, QStringLiteral("update TBPRODUTO set %1 = 'N' where ID = ?").arg(coluna), {p[0]});
        Progresso(texto, ++contador);
    }
}

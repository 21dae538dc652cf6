/*
 * Looks up one product in TBPRODUTO by its code and hands it back as a filled TConsultaProduto.
 * The product row is read first, because its CLASSIFICACAO feeds the IBPT tax rate lookup; a count
 * over TBGRADE then tells whether there is stock by batch. All three steps use the same connection
 * and fill a local record, which replaces the caller's only at the end.
 */
#include "UConsultaProduto.h"

#include "BibliotecaBanco.h"
#include "ConsultaBanco.h"

#include <QLoggingCategory>
#include <QSqlQuery>

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;

namespace {
Q_LOGGING_CATEGORY(lcConsultaProduto, "pdv.consultaproduto")
}  // namespace

// An unknown code resets Produto to a fresh TConsultaProduto, while an exception leaves it as the
// caller passed it. Neither case is reported by a return value, so callers have to look at the
// record itself.
void ConsultaProduto(const QString& Codigo, TConsultaProduto& Produto, QSqlDatabase Conexao)
{
    try {
        const QSqlDatabase db = Conexao.isValid() ? Conexao : ConsultaBanco::Balcao();
        QSqlQuery q(db);
        // Has to be set before the query runs; Qt then need not cache rows, and only the first one
        // is read here.
        q.setForwardOnly(true);
        const QString sql = QStringLiteral(
            "select ID, GRUPO, CODIGO, DESCRICAO, CLASSIFICACAO, UNIDADE, CUSTO, CUSTOMEDIO, VENDA, PROMOCAO, MINIMO, "
            "MAXIMO, COMISSAO, CST, CFOPV, CFOPC, ALIQUOTA, MVA, PIS, COFINS, FOTO, ESTOQUE, LOCAL, ICMS, IPI, "
            "SUBSTRIB, TECF, IDRECEITA, MARCA, CODLOJA, OBS, MEDIO, MODELO, CSTPIS, CSTCOFINS, CSTIPI, LOCALIZACAO, "
            "ANP, SUBGRUPO, EMBALAGEM, ORIGINAL, FABRICANTE, PESO, MOVESTOQUE, FRACIONA, EXCLU, ATACADO, CEST, FCP, "
            "ORIGEM, PMC from TBPRODUTO ");
        const QString codigo = ConsultaBanco::TextoLivre();
        // A code of 13 characters or fewer may match either column, so it is bound twice, once per
        // placeholder; one of 14 is compared with CODIGO alone.
        if (Codigo.size() > 13)
            Executa(q, sql + QStringLiteral("where CODIGO = ") + codigo, {Codigo});
        else
            Executa(q, sql + QStringLiteral("where CODIGO = %1 or CODLOJA = %1").arg(codigo), {Codigo, Codigo});
        TConsultaProduto p;
        if (q.next()) {
            // Columns are read by position: each read advances i, so these assignments must keep
            // the exact order of the select list. A NULL number becomes 0.
            int i = 0;
            auto texto = [&q, &i] { return Texto(q.value(i++)); };
            auto numero = [&q, &i] { return q.value(i++).toDouble(); };
            p.ID = q.value(i++).toInt();
            p.GRUPO = texto();
            p.CODIGO = texto();
            p.DESCRICAO = texto();
            p.CLASSIFICACAO = texto();
            p.UNIDADE = texto();
            p.CUSTO = numero();
            p.CUSTOMEDIO = numero();
            p.VENDA = numero();
            p.PROMOCAO = numero();
            p.MINIMO = numero();
            p.MAXIMO = numero();
            p.COMISSAO = numero();
            p.CST = texto();
            p.CFOPV = texto();
            p.CFOPC = texto();
            p.ALIQUOTA = numero();
            p.MVA = numero();
            p.PIS = numero();
            p.COFINS = numero();
            p.FOTO = texto();
            p.ESTOQUE = numero();
            p.LOCAL = texto();
            p.ICMS = numero();
            p.IPI = numero();
            p.SUBSTRIB = numero();
            p.TECF = texto();
            p.IDRECEITA = texto();
            p.MARCA = texto();
            p.CODLOJA = texto();
            p.OBS = texto();
            p.MEDIO = numero();
            p.MODELO = texto();
            p.CSTPIS = texto();
            p.CSTCOFINS = texto();
            p.CSTIPI = texto();
            p.LOCALIZACAO = texto();
            p.ANP = texto();
            p.SUBGRUPO = texto();
            p.EMBALAGEM = texto();
            p.ORIGINAL = texto();
            p.FABRICANTE = texto();
            p.PESO = numero();
            p.MOVESTOQUE = texto();
            p.FRACIONA = texto();
            p.EXCLU = q.value(i++).toInt();
            p.ATACADO = numero();
            p.CEST = texto();
            p.FCP = numero();
            p.ORIGEM = texto();
            if (p.ORIGEM.isEmpty())
                p.ORIGEM = QStringLiteral("0");
            p.PMC = numero();
            // Releases the product cursor before further queries run on the same connection.
            q.finish();

            const Biblioteca::TAliquotasIBPT ibpt = Biblioteca::ConsultaAliquotasIBPT(p.CLASSIFICACAO, db);
            p.TRIBUTOS = ibpt.Nacional;
            p.TRIBESTADUAL = ibpt.Estadual;

            // Batches of the code asked for, which may be the shop's internal code.
            QSqlQuery g(db);
            g.setForwardOnly(true);
            Executa(g, QStringLiteral("select count(*) from TBGRADE where CODIGO = %1 and QTDE > 0").arg(codigo), {Codigo});
            p.GRADE = g.next() && g.value(0).toInt() > 0;
        }
        Produto = p;
    } catch (const std::exception& E) {
        // The exception stops here and is only logged.
        qCWarning(lcConsultaProduto) << "ConsultaProduto" << Codigo << E.what();
    }
}

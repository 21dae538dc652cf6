/*
 * Stores and reads the rows behind the Sintegra registers: the 60 and 61 series on the local
 * database, the NF-e notes and their items on the Balcao one. A day is written in two steps:
 * Grava60M inserts the parent row and sets its Id, which the caller puts into Id60M of the 60A
 * rows before Grava60A. Reading follows the same link: the Id of a Tabela60M row selects its
 * Tabela60A rows, and the Id of a Tabela50 note, as text, selects its items in Registro54e75. The
 * readers hand LeituraFiscal a select, its bound values and a lambda that turns one row into one
 * object.
 */
#include "SintegraController.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "LeituraFiscal.h"

namespace {

using LeituraFiscal::TCampos;

// Amounts are bound as Currency's text instead of as a double, so the database is not handed the
// double's binary approximation.
QVariant Dinheiro(double Valor) { return Currency::FromDouble(Valor).ToString(); }

// VIEW_60R or VIEW_61R summed per product, month and rate within the period.
QList<TSintegra60RVO> TabelaMensal(const QString& Visao, const QString& DataInicio, const QString& DataFim)
{
    // Visao is joined into the SQL text because a table name cannot be a bound parameter; pass
    // only fixed view names, and only views that have all of these columns. Sales of one GTIN at
    // one rate on 5 and 20 March give one row dated the 5th, since min() takes the group's first
    // date inside the period; a second rate in that month gives a second row. A period that starts
    // in mid-month sums only the days it covers.
    return LeituraFiscal::Todos<TSintegra60RVO>(
        ConsultaBanco::Local(),
        QStringLiteral("select GTIN, MES_EMISSAO, ANO_EMISSAO, ECF_ICMS_ST, min(DATA_EMISSAO) as DATA_EMISSAO, "
                       "sum(SOMA_QUANTIDADE) as SOMA_QUANTIDADE, sum(SOMA_ITEM) as SOMA_ITEM, "
                       "sum(SOMA_BASE_ICMS) as SOMA_BASE_ICMS from ") +
            Visao +
            QStringLiteral(" where DATA_EMISSAO between ? and ? group by GTIN, MES_EMISSAO, ANO_EMISSAO, ECF_ICMS_ST "
                           "order by ANO_EMISSAO, MES_EMISSAO, GTIN, ECF_ICMS_ST"),
        {StrToDate(DataInicio), StrToDate(DataFim)}, [](const TCampos& c) {
            TSintegra60RVO r;
            r.GTIN = c.Texto("GTIN");
            r.DataEmissao = c.Texto("DATA_EMISSAO");
            r.MesEmissao = c.Texto("MES_EMISSAO");
            // Pads the month to two characters: "3" becomes "03", "12" stays, and an empty text
            // ends as "00".
            while (r.MesEmissao.size() < 2)
                r.MesEmissao.prepend(u'0');
            r.AnoEmissao = c.Texto("ANO_EMISSAO");
            // The cut is applied to the group's total, after sum() has run, so fractions dropped
            // here do not add up item by item.
            r.SomaQuantidade = c.QuantidadeCortada("SOMA_QUANTIDADE");
            r.SomaValor = c.ValorCortado("SOMA_ITEM");
            r.SomaBaseICMS = c.ValorCortado("SOMA_BASE_ICMS");
            r.SituacaoTributaria = c.Texto("ECF_ICMS_ST");
            return r;
        });
}

}  // namespace

// Changes the caller's object and returns that same object, not a copy: Id holds the new row's key
// afterwards, ready for the 60A rows.
TSintegra60MVO& TSintegraController::Grava60M(TSintegra60MVO& Sintegra60M)
{
    const TSintegra60MVO& m = Sintegra60M;
    Sintegra60M.Id = ConsultaBanco::InsereComId(
        ConsultaBanco::Local(),
        QStringLiteral("insert into SINTEGRA_60M (DATA_EMISSAO, NUMERO_SERIE_ECF, NUMERO_EQUIPAMENTO, MODELO_DOCUMENTO_FISCAL, "
                       "COO_INICIAL, COO_FINAL, CRZ, CRO, VALOR_VENDA_BRUTA, VALOR_GRANDE_TOTAL) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {Biblioteca::DataIsoParaData(m.DataEmissao), m.SerieImpressora, m.NumeroEquipamento, m.ModeloDocumentoFiscal,
         m.COOInicial, m.COOFinal, m.CRZ, m.CRO, Dinheiro(m.VendaBruta), Dinheiro(m.GrandeTotal)});
    return Sintegra60M;
}

// Runs one insert per element on a single query object and opens no transaction here, so keeping
// the day's rows all or none is up to the caller. An empty list writes nothing.
void TSintegraController::Grava60A(const QList<TSintegra60AVO>& Lista60A)
{
    QSqlQuery q(ConsultaBanco::Local());
    for (const TSintegra60AVO& a : Lista60A) {
        // An Id60M of 0 means the parent was not stored yet. The test runs per element, so rows
        // earlier in the list have already been inserted when it throws.
        if (a.Id60M == 0)
            throw Exception(QStringLiteral("Registro 60A sem o registro 60M do dia"));
        ConsultaBanco::Executa(q, QStringLiteral("insert into SINTEGRA_60A (ID_SINTEGRA_60M, SITUACAO_TRIBUTARIA, VALOR) values (?, ?, ?)"),
                               {a.Id60M, a.SituacaoTributaria, Dinheiro(a.Valor)});
    }
}

std::optional<QList<TSintegra60MVO>> TSintegraController::Tabela60M(const QString& DataInicio, const QString& DataFim)
{
    // The count and the select share this text and the same bound values, so both cover the same
    // rows; a new condition belongs here, not in just one of them.
    const QString filtro = QStringLiteral(" from SINTEGRA_60M where DATA_EMISSAO between ? and ?");
    return LeituraFiscal::Contando<TSintegra60MVO>(
        ConsultaBanco::Local(), QStringLiteral("select count(*)") + filtro, QStringLiteral("select *") + filtro + " order by ID",
        {StrToDate(DataInicio), StrToDate(DataFim)}, [](const TCampos& c, int) {
            TSintegra60MVO m;
            m.Id = c.Inteiro("ID");
            // Back to the ISO text that Grava60M takes, so a row read here has the same date form
            // as one about to be stored.
            m.DataEmissao = Biblioteca::DataParaIso(c.Campo("DATA_EMISSAO").toDate());
            m.SerieImpressora = c.Texto("NUMERO_SERIE_ECF");
            m.NumeroEquipamento = c.Inteiro("NUMERO_EQUIPAMENTO");
            m.ModeloDocumentoFiscal = c.Texto("MODELO_DOCUMENTO_FISCAL");
            m.COOInicial = c.Inteiro("COO_INICIAL");
            m.COOFinal = c.Inteiro("COO_FINAL");
            m.CRZ = c.Inteiro("CRZ");
            m.CRO = c.Inteiro("CRO");
            m.VendaBruta = c.Numero("VALOR_VENDA_BRUTA");
            m.GrandeTotal = c.Numero("VALOR_GRANDE_TOTAL");
            // Only an exact "S" sets the flag; a null or any other text leaves it false.
            m.Reconstruida = c.Texto("RECONSTRUIDA") == QLatin1String("S");
            return m;
        });
}

std::optional<QList<TSintegra60AVO>> TSintegraController::Tabela60A(int Id)
{
    const QString filtro = QStringLiteral(" from SINTEGRA_60A where ID_SINTEGRA_60M = ?");
    return LeituraFiscal::Contando<TSintegra60AVO>(ConsultaBanco::Local(), QStringLiteral("select count(*)") + filtro,
                                                   QStringLiteral("select *") + filtro + " order by ID", {Id},
                                                   [](const TCampos& c, int) {
                                                       TSintegra60AVO a;
                                                       a.Id = c.Inteiro("ID");
                                                       a.Id60M = c.Inteiro("ID_SINTEGRA_60M");
                                                       a.SituacaoTributaria = c.Texto("SITUACAO_TRIBUTARIA");
                                                       a.Valor = c.Numero("VALOR");
                                                       return a;
                                                   });
}

std::optional<QList<TSintegraVO>> TSintegraController::Tabela50(const QString& DataInicio, const QString& DataFim)
{
    // Both dates are converted once, before either query, and bound to the count and to the select
    // alike.
    const QVariantList datas{StrToDate(DataInicio), StrToDate(DataFim)};
    // The count can leave out the joins because they must not change the number of rows: the left
    // join keeps a note whose client is missing, and UF comes from a subselect on the person's
    // lowest address ID. Joining pessoa_endereco directly would repeat a note for each address of
    // its client.
    return LeituraFiscal::Contando<TSintegraVO>(
        ConsultaBanco::Balcao(), QStringLiteral("select count(*) from nfe_cabecalho where DATA_EMISSAO between ? and ?"),
        QStringLiteral("select N.ID, N.DATA_EMISSAO, N.SERIE, N.CFOP, N.NUMERO, N.VALOR_TOTAL, N.BASE_CALCULO_ICMS, N.VALOR_ICMS, "
                       "P.CPF_CNPJ, P.INSCRICAO_ESTADUAL, P.TIPO, "
                       "(select E.UF from pessoa_endereco E where E.ID = (select min(E2.ID) from pessoa_endereco E2 "
                       "where E2.ID_PESSOA = P.ID)) as UF "
                       "from nfe_cabecalho N left join pessoa P on P.ID = N.ID_CLIENTE "
                       "where N.DATA_EMISSAO between ? and ? order by N.ID"),
        datas, [](const TCampos& c, int) {
            TSintegraVO n;
            n.Id = c.Inteiro("ID");
            n.CPFCNPJ = c.Texto("CPF_CNPJ");
            const QString ie = c.Texto("INSCRICAO_ESTADUAL");
            // The registration is used only for TIPO "J" with a non-blank value. Any other person,
            // and a note without a client, gets "ISENTO".
            n.Inscricao = c.Texto("TIPO") == QLatin1String("J") && !ie.trimmed().isEmpty() ? ie : QStringLiteral("ISENTO");
            n.DataDocumento = QDateTime(c.Campo("DATA_EMISSAO").toDate(), QTime(0, 0));
            const QString serie = c.Texto("SERIE").trimmed();
            // "1" becomes "001" and a blank series also counts as "001"; a series longer than
            // three characters is not shortened.
            n.Serie = serie.isEmpty() ? QStringLiteral("001") : serie.rightJustified(3, u'0');
            // Keeps the last six characters: "1234567" gives "234567", while "42" stays "42"
            // without padding.
            n.Numero = c.Texto("NUMERO").right(6);
            n.UF = c.Texto("UF");
            n.ValorContabil = c.Numero("VALOR_TOTAL");
            n.Cfop = c.Texto("CFOP").trimmed();
            n.BasedeCalculo = c.Numero("BASE_CALCULO_ICMS");
            n.Icms = c.Numero("VALOR_ICMS");
            // The rate is worked out over the note's total, not over BASE_CALCULO_ICMS: 180 of
            // ICMS on a total of 1000 gives 18, and 90 gives 9. A zero total yields 0 instead of a
            // division by zero.
            n.AliquotaICMS = n.ValorContabil == 0 ? 0 : n.Icms * 100 / n.ValorContabil;
            n.EmissorDocumento = QStringLiteral("P");
            n.Situacao = QStringLiteral("N");
            // Fixed, because every row comes from nfe_cabecalho and 55 is the NF-e's document
            // model.
            n.Modelo = QStringLiteral("55");
            return n;
        });
}

std::optional<QList<TSintegraVO>> TSintegraController::Registro54e75(const QString& Id)
{
    bool ok = false;
    // Surrounding blanks are accepted, so " 12 " reads as 12; an empty text or "12a" raises
    // EConvertError before any query.
    const int id = Id.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Id));
    const QString filtro = QStringLiteral(" from nfe_detalhe where ID_NFE_CABECALHO = ?");
    // One object per item row, in ID order, carrying both the item's amounts and the product's
    // description, NCM and unit. Nothing is grouped, so a product sold on two lines of the note
    // appears twice.
    return LeituraFiscal::Contando<TSintegraVO>(
        ConsultaBanco::Balcao(), QStringLiteral("select count(*)") + filtro, QStringLiteral("select *") + filtro + " order by ID",
        {id}, [](const TCampos& c, int) {
            TSintegraVO i;
            i.NumeroItem = c.Texto("NUMERO_ITEM");
            i.Descricao = c.Texto("NOME_PRODUTO");
            i.CST = c.Texto("CST_ICMS");
            i.Codigo = c.Texto("CODIGO_PRODUTO");
            i.Cfop = c.Texto("CFOP");
            i.Quantidade = c.Numero("QUANTIDADE_COMERCIAL");
            i.Valor = c.Numero("VALOR_TOTAL");
            i.BasedeCalculo = c.Numero("BASE_CALCULO_ICMS");
            i.BaseST = c.Numero("BASE_CALCULO_ICMS_ST");
            i.ValorIpi = c.Numero("VALOR_IPI");
            i.AliquotaICMS = c.Numero("ALIQUOTA_ICMS");
            i.NCM = c.Texto("NCM");
            i.Unidade = c.Texto("UNIDADE_COMERCIAL");
            i.AliquotaIpi = c.Numero("ALIQUOTA_IPI");
            i.Reducao = c.Numero("REDUCAO_BC_ICMS_ST");
            return i;
        });
}

QList<TSintegra60DVO> TSintegraController::Tabela60D(const QString& DataInicio, const QString& DataFim)
{
    // No grouping is done here: each row of the view becomes one object, and the order runs by
    // day, then printer series, product and rate.
    return LeituraFiscal::Todos<TSintegra60DVO>(
        ConsultaBanco::Local(),
        QStringLiteral("select * from VIEW_60D where DATA_EMISSAO between ? and ? order by DATA_EMISSAO, SERIE, GTIN, ECF_ICMS_ST"),
        {StrToDate(DataInicio), StrToDate(DataFim)}, [](const TCampos& c) {
            TSintegra60DVO d;
            d.GTIN = c.Texto("GTIN");
            d.DataEmissao = c.Texto("DATA_EMISSAO");
            d.SerieECF = c.Texto("SERIE");
            d.SomaQuantidade = c.QuantidadeCortada("SOMA_QUANTIDADE");
            d.SomaValor = c.ValorCortado("SOMA_ITEM");
            d.SomaBaseICMS = c.ValorCortado("SOMA_BASE_ICMS");
            d.SomaValorICMS = c.ValorCortado("SOMA_ICMS");
            d.SituacaoTributaria = c.Texto("ECF_ICMS_ST");
            return d;
        });
}

QList<TSintegra60RVO> TSintegraController::Tabela60R(const QString& DataInicio, const QString& DataFim)
{
    return TabelaMensal(QStringLiteral("VIEW_60R"), DataInicio, DataFim);
}

QList<TSintegra61RVO> TSintegraController::Tabela61R(const QString& DataInicio, const QString& DataFim)
{
    // The list is returned as TabelaMensal built it, which requires TSintegra61RVO to be the same
    // type as TSintegra60RVO; QList does not convert between element types.
    return TabelaMensal(QStringLiteral("VIEW_61R"), DataInicio, DataFim);
}

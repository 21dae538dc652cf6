/*
 * Stores and reads the R01 to R06 records of the till in the local database. The writers take the
 * serial from the printer's row and save an MD5 of the record's values in HASH_TRIPA. GravaR02
 * comes before GravaR03, whose rows carry the id it puts in R02.Id. The readers by period convert
 * their dates first, so a bad date raises, while a database failure is logged and answered with
 * nothing or 0. FDataModule->QUEM narrows the coupons read and QuemChamou the items, so QUEM must
 * be set before the call.
 */
#include "RegistroRController.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Exception.h"
#include "Formatacao.h"
#include "ConfiguracaoVO.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "LeituraFiscal.h"
#include "UDataModule.h"

#include <QLoggingCategory>
#include <QSqlQuery>

namespace {

// Where the methods that catch Exception leave its message; their callers see only an empty
// answer.
Q_LOGGING_CATEGORY(lcRegistros, "pdv.registros")

using ConsultaBanco::Executa;

// The printer row Id (0: the configured printer's); raises Exception when it cannot be read.
TImpressoraVO Impressora(int Id = 0)
{
    const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(Id != 0 ? Id : gConfiguracao.IdImpressora);
    if (!impressora)
        throw Exception(QStringLiteral("Não foi possível ler a impressora configurada"));
    return *impressora;
}

// The text form of an amount inside the hashes. Changing it changes the hash of every record with
// an amount.
QString V(Currency Valor) { return Biblioteca::FormataQuantidadeValor(QStringLiteral("V"), Valor.ToDouble()); }

// A "yyyy-mm-dd" text of a value object as a bound date (an empty text: NULL).
QVariant DataIso(const QString& Texto)
{
    // A null that still has the date type, so the parameter is bound as a date.
    if (Texto.trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::QDate));
    return Biblioteca::DataIsoParaData(Texto.trimmed());
}

// The way back from DataIso: a NULL date becomes an empty text again.
QString Iso(const QVariant& Valor) { return Valor.isNull() ? QString() : Biblioteca::DataParaIso(Valor.toDate()); }

using TLinha = LeituraFiscal::TCampos;

// The readers answer nothing when no row matches or the database fails; a bad date of
// the caller raises before this runs.
template <typename T, typename F>
std::optional<QList<T>> Le(const QString& Contagem, const QString& Selecao, const QVariantList& Valores, F Monta)
{
    try {
        // "No row" and "failed" both reach the caller as nullopt; only the log tells them apart.
        return LeituraFiscal::Contando<T>(ConsultaBanco::Local(), Contagem, Selecao, Valores, Monta);
    } catch (const Exception& e) {
        qCWarning(lcRegistros) << e.Message();
        return std::nullopt;
    }
}

// A row of VIEW_R05_N as an item of a coupon of Total items.
TR05VO R05(const TLinha& l, int Total)
{
    // The cuts below follow the configured decimals.
    const int q = Biblioteca::gDecimaisQuantidade;
    const int v = Biblioteca::gDecimaisValor;
    TR05VO r;
    r.Id = l.Inteiro("VID");
    r.COO = l.Inteiro("COO");
    r.CCF = l.Inteiro("CCF");
    r.Item = l.Inteiro("ITEM");
    r.SerieEcf = l.Texto("SERIE_ECF");
    r.GTIN = l.Texto("GTIN");
    r.DescricaoPDV = l.Texto("DESCRICAO_PDV");
    // Cut, not rounded: with 3 decimals 1.2349 becomes 1.234.
    r.Quantidade = Biblioteca::TruncaCasas(q, l.Numero("QUANTIDADE"));
    r.SiglaUnidade = l.Texto("SIGLA_UNIDADE");
    r.ValorUnitario = TruncaDecimais(l.Moeda("VALOR_UNITARIO"), v);
    r.Desconto = TruncaDecimais(l.Moeda("DESCONTO"), v);
    r.Acrescimo = TruncaDecimais(l.Moeda("ACRESCIMO"), v);
    r.TotalItem = TruncaDecimais(l.Moeda("TOTAL_ITEM"), v);
    r.TotalizadorParcial = l.Texto("TOTALP");
    r.IndicadorCancelamento = l.Texto("CANCELADO");
    if (r.IndicadorCancelamento == QLatin1String("S")) {
        // A cancelled item counts as cancelled in full. The quantity is the one already cut above,
        // while the value is read again from the column, without the cut that TotalItem had. Other
        // items keep the defaults of both fields.
        r.QuantidadeCancelada = r.Quantidade;
        r.ValorCancelado = l.Moeda("TOTAL_ITEM");
    }
    r.IAT = l.Texto("IAT");
    r.IPPT = l.Texto("IPPT");
    // Fixed numbers, whatever q and v hold.
    r.CasasDecimaisQuantidade = 3;
    r.CasasDecimaisValor = 2;
    // The number of items in the coupon, repeated on each of them; the reader by period passes 0
    // and fills it in afterwards.
    r.TOTALREGISTRO = Total;
    r.HashTripa = l.Texto("HASH_TRIPA");
    r.CANCELAITEM = l.Texto("CANCELAITEM");
    r.HashIncremento = l.Inteiro("HASH_INCREMENTO");
    r.IdProduto = l.Inteiro("ID_ECF_PRODUTO");
    r.IdUnidade = l.Inteiro("ID_UNIDADE");
    r.CST = l.Texto("CST");
    r.CFOP = l.Inteiro("CFOP");
    r.AliquotaICMS = l.Numero("TAXA_ICMS");
    r.PIS = l.Moeda("PIS");
    r.COFINS = l.Moeda("COFINS");
    return r;
}

// The coupons the fiscal files report: while FDataModule->QUEM is "Sped", only the
// finished ones and those cancelled on the printer. Prefixo qualifies the columns.
QString FiltroCupons(const QString& Prefixo)
{
    // Without a data module there is no filter, as for callers other than "Sped".
    if (!FDataModule || FDataModule->QUEM != QLatin1String("Sped"))
        return QString();
    // Starts with " and", so it must follow an existing condition. The outer brackets keep the or
    // from widening the conditions before it. arg replaces each %1, so the prefix "C." gives
    // C.STATUS_VENDA and C.CUPOM_CANCELADO, and an empty prefix the bare names.
    return QStringLiteral(" and (%1STATUS_VENDA = 'F' or (%1STATUS_VENDA = 'C' and %1CUPOM_CANCELADO = 'S'))").arg(Prefixo);
}

// The items readers answer only "Sped" and "Paf"; for "Sped" without the cancelled
// items.
bool ChamadorDeItens(const QString& QuemChamou)
{
    // The comparison is exact: "SPED" or "paf" is refused.
    return QuemChamou == QLatin1String("Sped") || QuemChamou == QLatin1String("Paf");
}

QString FiltroItens(const QString& Prefixo, const QString& QuemChamou)
{
    if (QuemChamou != QLatin1String("Sped"))
        return QString();
    // coalesce keeps the items whose CANCELADO is NULL; a bare <> 'S' is not true for NULL and
    // would drop them.
    return QStringLiteral(" and coalesce(%1CANCELADO, 'N') <> 'S'").arg(Prefixo);
}

// The totalisers the till names otherwise than the printer: its name, the printer's.
const std::pair<QLatin1String, QLatin1String> NomesDaImpressora[] = {
    {QLatin1String("FF"), QLatin1String("F1")},
    {QLatin1String("II"), QLatin1String("I1")},
    {QLatin1String("NN"), QLatin1String("N1")},
};

}  // namespace

// From the till's name to the printer's: "FF" or " FF " gives "F1".
QString TotalizadorDaReducao(const QString& Codigo)
{
    const QString codigo = Codigo.trimmed();
    for (const auto& [doCaixa, daImpressora] : NomesDaImpressora)
        if (codigo == doCaixa)
            return daImpressora;
    // A code outside the table goes back as it came, blanks included.
    return Codigo;
}

// The reverse of TotalizadorDaReducao, but it keeps the given code first: "F1" gives "F1" and
// "FF", while a code outside the table gives only itself.
QStringList TotalizadoresDoItem(const QString& CodigoDaReducao)
{
    QStringList codigos{CodigoDaReducao};
    for (const auto& [doCaixa, daImpressora] : NomesDaImpressora)
        if (CodigoDaReducao.trimmed() == daImpressora)
            codigos << doCaixa;
    return codigos;
}

// Returns the address of the caller's own object, which must not be deleted as a new one, or
// nullptr when the printer cannot be read or the database fails.
TR02VO* TRegistroRController::GravaR02(TR02VO& R02, int IdImpressora)
{
    try {
        const TImpressoraVO impressora = Impressora(IdImpressora);
        QSqlDatabase db = ConsultaBanco::Local();
        // The insert and the update belong together: the hash includes the row's id, known only
        // after the insert, and Confirma runs once both are done.
        ConsultaBanco::TTransacao transacao(db);
        // CRZ fills both CRZ and CRZ1. The serial and the MFD come from the printer's row, not
        // from R02, and the amounts are bound as text rather than as floating point.
        const int id = ConsultaBanco::InsereComId(
            db,
            QStringLiteral("insert into R02 (ID_OPERADOR, ID_IMPRESSORA, ID_ECF_CAIXA, SERIE_ECF, CRZ, CRZ1, MFD, COO, CRO, "
                           "DATA_MOVIMENTO, DATA_EMISSAO, HORA_EMISSAO, VENDA_BRUTA, GRANDE_TOTAL, PAR_ECF) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S')"),
            {R02.IdOperador, R02.IdImpressora, R02.IdCaixa, impressora.Serie, R02.CRZ, R02.CRZ, impressora.MFD, R02.COO,
             R02.CRO, DataIso(R02.DataMovimento), DataIso(R02.DataEmissao), R02.HoraEmissao, R02.VendaBruta.ToString(),
             R02.GrandeTotal.ToString()});
        // The values are joined without separators, so order and format are part of the hash. Id
        // 7, operator 1, printer 2, till 3, CRZ 45, COO 900 and CRO 1 begin the text as
        // "7123459001". The dates go in as the object's own text, not as the converted dates
        // stored in the row, so the caller's date format matters.
        const QString hash = Biblioteca::HashMd5Texto(
            QString::number(id) + QString::number(R02.IdOperador) + QString::number(R02.IdImpressora) +
            QString::number(R02.IdCaixa) + QString::number(R02.CRZ) + QString::number(R02.COO) + QString::number(R02.CRO) +
            R02.DataMovimento + R02.DataEmissao + R02.HoraEmissao + V(R02.VendaBruta) + V(R02.GrandeTotal) +
            impressora.Serie + QStringLiteral("0"));
        QSqlQuery q(db);
        Executa(q, QStringLiteral("update R02 set HASH_TRIPA = ?, HASH_INCREMENTO = -1 where ID = ?"), {hash, id});
        transacao.Confirma();
        // Set only after the confirmation, so a failed write leaves the caller's object as it was.
        R02.Id = id;
        return &R02;
    } catch (const Exception& e) {
        qCWarning(lcRegistros) << "GravaR02" << e.Message();
        return nullptr;
    }
}

// Unlike GravaR02 it catches nothing: an unreadable printer or a database error reaches the caller
// as an exception. IdR02 must already be filled in each item.
void TRegistroRController::GravaR03(const QList<TR03VO>& ListaR03, int IdImpressora)
{
    const TImpressoraVO impressora = Impressora(IdImpressora);
    QSqlDatabase db = ConsultaBanco::Local();
    // One transaction for the whole list, confirmed after the last item, so a reduction is not
    // confirmed with part of its totalisers.
    ConsultaBanco::TTransacao transacao(db);
    QSqlQuery q(db);
    for (const TR03VO& r : ListaR03) {
        // The row's id is not in this hash, so it can be stored by the insert itself, with no
        // later update.
        const QString hash = Biblioteca::HashMd5Texto(r.TotalizadorParcial + V(r.ValorAcumulado) + QString::number(r.CRZ) +
                                                      impressora.Serie + QStringLiteral("0"));
        Executa(q,
                QStringLiteral("insert into R03 (ID_R02, CRZ, SERIE_ECF, TOTALIZADOR_PARCIAL, VALOR_ACUMULADO, MODELO, "
                               "ID_OPERADOR, MFD, HASH_TRIPA) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.IdR02, r.CRZ, impressora.Serie, r.TotalizadorParcial, r.ValorAcumulado.ToString(), impressora.Modelo,
                 r.IDOPERADOR, impressora.MFD, hash});
    }
    transacao.Confirma();
}

// Lets exceptions through, like GravaR03.
void TRegistroRController::GravaR06(const TR06VO& R06)
{
    // Called without an Id, so the serial stored and hashed is that of the configured printer;
    // R06.IdImpressora is only stored.
    const TImpressoraVO impressora = Impressora();
    // MF_ADICIONAL, MODELO_ECF and the operator, printer and till ids are stored but not hashed.
    const QString hash = Biblioteca::HashMd5Texto(QString::number(R06.COO) + QString::number(R06.GNF) +
                                                  QString::number(R06.GRG) + QString::number(R06.CDC) + R06.Denominacao +
                                                  R06.DataEmissao + R06.HoraEmissao + impressora.Serie + QStringLiteral("0"));
    // A single insert, hash included, so no explicit transaction is opened.
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q,
            QStringLiteral("insert into R06 (ID_OPERADOR, ID_IMPRESSORA, ID_ECF_CAIXA, SERIE_ECF, COO, GNF, GRG, CDC, "
                           "DENOMINACAO, DATA_EMISSAO, HORA_EMISSAO, MF_ADICIONAL, MODELO_ECF, HASH_TRIPA) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {R06.IdOperador, R06.IdImpressora, R06.IdCaixa, impressora.Serie, R06.COO, R06.GNF, R06.GRG, R06.CDC,
             R06.Denominacao, DataIso(R06.DataEmissao), R06.HoraEmissao, R06.MF_ADICIONAL, R06.MODELO_ECF, hash});
}

std::optional<QList<TR02VO>> TRegistroRController::TabelaR02(const QString& DataInicio, const QString& DataFim,
                                                             int IdImpressora)
{
    // Printer 0 means gIdImpressora here. The dates are converted outside Le, whose catch would
    // otherwise turn a bad date into an empty answer.
    const QVariantList valores{IdImpressora == 0 ? gIdImpressora : IdImpressora, StrToDate(DataInicio), StrToDate(DataFim)};
    const QString filtro = QStringLiteral(" from R02 where ID_IMPRESSORA = ? and DATA_MOVIMENTO between ? and ?");
    return Le<TR02VO>(QStringLiteral("select count(*)") + filtro, QStringLiteral("select *") + filtro + " order by ID",
                      valores, [](const TLinha& l, int) {
                          TR02VO r;
                          r.Id = l.Inteiro("ID");
                          r.IdOperador = l.Inteiro("ID_OPERADOR");
                          r.IdImpressora = l.Inteiro("ID_IMPRESSORA");
                          r.IdCaixa = l.Inteiro("ID_ECF_CAIXA");
                          r.SerieEcf = l.Texto("SERIE_ECF");
                          r.CRZ = l.Inteiro("CRZ");
                          r.COO = l.Inteiro("COO");
                          r.CRO = l.Inteiro("CRO");
                          // Given back as ISO text, the form DataIso expects when a record is
                          // written.
                          r.DataMovimento = Iso(l.Campo("DATA_MOVIMENTO"));
                          r.DataEmissao = Iso(l.Campo("DATA_EMISSAO"));
                          r.HoraEmissao = l.Texto("HORA_EMISSAO");
                          r.VendaBruta = l.Moeda("VENDA_BRUTA");
                          r.GrandeTotal = l.Moeda("GRANDE_TOTAL");
                          r.HashTripa = l.Texto("HASH_TRIPA");
                          r.HashIncremento = l.Inteiro("HASH_INCREMENTO");
                          r.CRZ1 = l.Inteiro("CRZ1");
                          // A NULL or any value other than "S" reads as false.
                          r.Reconstruida = l.Texto("RECONSTRUIDA") == QLatin1String("S");
                          return r;
                      });
}

std::optional<QList<TR03VO>> TRegistroRController::TabelaR03(int Id)
{
    // Id is that of the R02 row, not of an R03 row.
    const QString filtro = QStringLiteral(" from R03 where ID_R02 = ?");
    return Le<TR03VO>(QStringLiteral("select count(*)") + filtro, QStringLiteral("select *") + filtro + " order by ID",
                      {Id}, [](const TLinha& l, int) {
                          TR03VO r;
                          r.Id = l.Inteiro("ID");
                          r.IdR02 = l.Inteiro("ID_R02");
                          r.SerieEcf = l.Texto("SERIE_ECF");
                          r.TotalizadorParcial = l.Texto("TOTALIZADOR_PARCIAL");
                          r.ValorAcumulado = l.Moeda("VALOR_ACUMULADO");
                          r.CRZ = l.Inteiro("CRZ");
                          r.IDOPERADOR = l.Inteiro("ID_OPERADOR");
                          r.HashTripa = l.Texto("HASH_TRIPA");
                          r.HashIncremento = l.Inteiro("HASH_INCREMENTO");
                          return r;
                      });
}

std::optional<QList<TR04VO>> TRegistroRController::TabelaR04(const QString& DataInicio, const QString& DataFim,
                                                             int IdImpressora)
{
    // The printer is bound as given: 0 is not replaced as it is in TabelaR02.
    const QVariantList valores{IdImpressora, StrToDate(DataInicio), StrToDate(DataFim)};
    // The filter joins the shared text, so the count and the select leave out the same coupons.
    const QString filtro = QStringLiteral(" from VIEW_R04 where ID_ECF_IMPRESSORA = ? and DATA_VENDA between ? and ?") +
                           FiltroCupons(QString());
    return Le<TR04VO>(QStringLiteral("select count(*)") + filtro, QStringLiteral("select *") + filtro + " order by VCID",
                      valores, [](const TLinha& l, int) {
                          TR04VO r;
                          r.Id = l.Inteiro("VCID");
                          r.IdOperador = l.Inteiro("ID_ECF_OPERADOR");
                          r.SerieEcf = l.Texto("SERIE_ECF");
                          r.CCF = l.Inteiro("CCF");
                          r.COO = l.Inteiro("COO");
                          r.DataEmissao = l.Texto("DATA_VENDA");
                          r.SubTotal = l.Moeda("VALOR_VENDA");
                          r.Desconto = l.Moeda("DESCONTO");
                          // Set on every coupon, even one with no discount; the same goes for the
                          // surcharge indicator below.
                          r.IndicadorDesconto = QStringLiteral("V");
                          r.Acrescimo = l.Moeda("ACRESCIMO");
                          r.IndicadorAcrescimo = QStringLiteral("V");
                          r.ValorLiquido = l.Moeda("VALOR_FINAL");
                          r.Cancelado = l.Texto("CUPOM_CANCELADO");
                          // The discount is tested last and wins: a surcharge of 5.00 with a
                          // discount of 2.00 gives "D". With neither, the field keeps its default.
                          if (r.Acrescimo != Currency())
                              r.OrdemDescontoAcrescimo = QStringLiteral("A");
                          if (r.Desconto != Currency())
                              r.OrdemDescontoAcrescimo = QStringLiteral("D");
                          r.Cliente = l.Texto("NOME_CLIENTE");
                          r.CPFCNPJ = l.Texto("CPF_CNPJ_CLIENTE");
                          r.HashTripa = l.Texto("HASH_TRIPA");
                          r.HashIncremento = l.Inteiro("HASH_INCREMENTO");
                          r.StatusVenda = l.Texto("STATUS_VENDA");
                          r.PIS = l.Moeda("PIS");
                          r.COFINS = l.Moeda("COFINS");
                          return r;
                      });
}

std::optional<QList<TR05VO>> TRegistroRController::TabelaR05(int Id, const QString& QuemChamou)
{
    // An unknown caller gets nullopt without a query, the same answer as a coupon with no items.
    if (!ChamadorDeItens(QuemChamou))
        return std::nullopt;
    // Id is the coupon's VCID. The item filter is in the count too, so for "Sped" a coupon of 3
    // items with 1 cancelled has a TOTALREGISTRO of 2.
    const QString filtro = QStringLiteral(" from VIEW_R05_N where VCID = ?") + FiltroItens(QString(), QuemChamou);
    return Le<TR05VO>(QStringLiteral("select count(*)") + filtro, QStringLiteral("select *") + filtro + " order by VID", {Id},
                      R05);
}

std::optional<QMap<int, QList<TR05VO>>> TRegistroRController::TabelaR05(const QString& DataInicio, const QString& DataFim,
                                                                       int IdImpressora, const QString& QuemChamou)
{
    // Converted before the caller is checked, so a bad date raises even for an unknown caller.
    const QVariantList valores{IdImpressora, StrToDate(DataInicio), StrToDate(DataFim)};
    if (!ChamadorDeItens(QuemChamou))
        return std::nullopt;
    // One select for every coupon, instead of one per coupon. The left join has Firebird
    // read the period's coupons first and their items by the coupon's index (joined the
    // other way it reads every item ever sold).
    const QString sql = QStringLiteral("select I.* from VIEW_R04 C left join VIEW_R05_N I on I.VCID = C.VCID "
                                       "where C.ID_ECF_IMPRESSORA = ? and C.DATA_VENDA between ? and ? "
                                       "and I.VID is not null") +
                        FiltroCupons(QStringLiteral("C.")) + FiltroItens(QStringLiteral("I."), QuemChamou) +
                        QStringLiteral(" order by I.VCID, I.VID");
    try {
        // Keyed by VCID. A coupon with no items left after the filters has no entry, so look keys
        // up without assuming they exist.
        QMap<int, QList<TR05VO>> itens;
        LeituraFiscal::Todos<int>(ConsultaBanco::Local(), sql, valores, [&itens](const TLinha& l) {
            itens[l.Inteiro("VCID")] << R05(l, 0);
            return 0;
        });
        // The size of a coupon is known only once all rows are read, so this second pass replaces
        // the 0 given above: each item of a coupon with 3 items gets 3.
        for (QList<TR05VO>& cupom : itens)
            for (TR05VO& i : cupom)
                i.TOTALREGISTRO = int(cupom.size());
        // A period with no items gives an empty map, not nullopt as in the reader by coupon; here
        // nullopt means an unknown caller or a database failure.
        return itens;
    } catch (const Exception& e) {
        qCWarning(lcRegistros) << e.Message();
        return std::nullopt;
    }
}

// The answer has three cases: the registration found, a default object when R01 is empty, and
// nullopt when the database fails. Having a value therefore does not prove that a row exists.
std::optional<TR01VO> TRegistroRController::RegistroR01()
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setForwardOnly(true);
        // The registration of the printer in use (each printer the till has had has its
        // own, under its serial), else the first.
        Executa(q,
                QStringLiteral("select * from R01 order by case when SERIE_ECF = (select SERIE from ECF_IMPRESSORA "
                               "where ID = ?) then 0 else 1 end, ID"),
                {gConfiguracao.IdImpressora});
        TR01VO r;
        if (!q.next())
            return r;
        // Built without column positions, so each field is looked up by name on the query, which
        // costs little for a single row.
        const TLinha l{q};
        r.Id = l.Inteiro("ID");
        r.SerieEcf = l.Texto("SERIE_ECF");
        r.CnpjEmpresa = l.Texto("CNPJ_EMPRESA");
        r.CnpjSh = l.Texto("CNPJ_SH");
        r.InscricaoEstadualSh = l.Texto("INSCRICAO_ESTADUAL_SH");
        r.InscricaoMunicipalSh = l.Texto("INSCRICAO_MUNICIPAL_SH");
        r.DenominacaoSh = l.Texto("DENOMINACAO_SH");
        r.NomePafEcf = l.Texto("NOME_PAF_ECF");
        r.VersaoPafEcf = l.Texto("VERSAO_PAF_ECF");
        r.Md5PafEcf = l.Texto("MD5_PAF_ECF");
        r.DataInicial = l.Texto("DATA_INICIAL");
        r.DataFinal = l.Texto("DATA_FINAL");
        r.VersaoEr = l.Texto("VERSAO_ER");
        r.NumeroLaudoPaf = l.Texto("NUMERO_LAUDO_PAF");
        r.DataLaudoPaf = l.Texto("DATA_LAUDO_PAF");
        r.RazaoSocialSh = l.Texto("RAZAO_SOCIAL_SH");
        r.EnderecoSh = l.Texto("ENDERECO_SH");
        r.NumeroSh = l.Texto("NUMERO_SH");
        r.ComplementoSh = l.Texto("COMPLEMENTO_SH");
        r.BairroSh = l.Texto("BAIRRO_SH");
        r.CidadeSh = l.Texto("CIDADE_SH");
        r.CepSh = l.Texto("CEP_SH");
        r.UfSh = l.Texto("UF_SH");
        r.TelefoneSh = l.Texto("TELEFONE_SH");
        r.ContatoSh = l.Texto("CONTATO_SH");
        r.PrincipalExecutavel = l.Texto("PRINCIPAL_EXECUTAVEL");
        r.HashTripa = l.Texto("HASH_TRIPA");
        r.HashIncremento = l.Inteiro("HASH_INCREMENTO");
        r.RAMOEMP = l.Inteiro("SH_RAMO");
        return r;
    } catch (const Exception& e) {
        qCWarning(lcRegistros) << "RegistroR01" << e.Message();
        return std::nullopt;
    }
}

// Counts the reductions of all printers in the period, both dates included, whereas TabelaR02
// reads those of one printer.
int TRegistroRController::TotalR02(const QString& DataInicio, const QString& DataFim)
{
    const QVariantList valores{StrToDate(DataInicio), StrToDate(DataFim)};
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("select count(*) from R02 where DATA_MOVIMENTO between ? and ?"), valores);
        return q.next() ? q.value(0).toInt() : 0;
    } catch (const Exception& e) {
        qCWarning(lcRegistros) << "TotalR02" << e.Message();
        // A failure also counts as 0, so 0 does not prove that the period is empty.
        return 0;
    }
}

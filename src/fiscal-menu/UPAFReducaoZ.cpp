/*
 * Reads the data of a daily fiscal closing (Redução Z) from the printer and stores it in R02, R03
 * and the SINTEGRA 60M and 60A tables. LeRegistrosZ gathers the whole set in a TRegistrosZ without
 * writing, numbering it with the values that follow the printer's counters, so it has to run
 * before the printer counts that Z. GravaRegistrosZ then replaces the rows of an earlier attempt
 * and writes the set in one transaction. Both compare the counter with R02 first, because a wrong
 * number would delete another closing's rows. TextoRegistrosZ and RegistrosZDoTexto carry the same
 * set through JSON, and the remaining functions keep a configuration flag, test today's records
 * and write R06 documents.
 */
#include "UPAF.h"

#include "UPAFComum.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "MovimentoVO.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "ZIVoECFClass.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlQuery>

#include <utility>

namespace UPAF {

using Comum::ECF;
using Comum::Inteiro;

namespace {

Q_LOGGING_CATEGORY(lcReducaoZ, "pdv.reducaoz")

using ConsultaBanco::Executa;

// An invalid time gives an empty text, as QTime::toString does, not "00:00:00".
QString Hora(const QTime& Hora) { return Hora.toString(QStringLiteral("HH:mm:ss")); }

// "01T1800": the rate's index in two digits, the kind, the rate in hundredths in four.
QString CodigoTotalizador(const TZIVoECFAliquota& Aliquota, QChar Tipo)
{
    // The rate is rounded, not truncated: 8.2 times 100 can fall just under 820 in a double, and
    // truncating it would name the totaliser 0819 instead of 0820.
    return MontaTexto(Aliquota.Indice().trimmed(), 2, u'0') + Tipo +
           MontaTexto(QString::number(qRound64(Aliquota.Aliquota() * 100)), 4, u'0');
}

// The rows of an earlier attempt of the same Z (one that failed and is retried): the same
// printer, CRZ and movement day, never another Z's.
void ApagaTentativaAnterior(const TRegistrosZ& Registros)
{
    // The two pairs of tables have their own keys. R02 is found by the configured serial and the
    // movement date, the SINTEGRA rows by the serial the printer reported and the date in Dia. The
    // ISO texts go back to QDate so that they are bound as dates.
    const QDate dia = QDate::fromString(Registros.R02.DataMovimento, Qt::ISODate);
    const QDate diaSintegra = QDate::fromString(Registros.Dia.DataEmissao, Qt::ISODate);
    const int crz = Registros.R02.CRZ;
    QSqlQuery q(ConsultaBanco::Local());
    // The R03 rows go first: they are found only through their R02 parent, and once that is
    // deleted the subselect would match nothing and leave them orphaned.
    Executa(q,
            QStringLiteral("delete from R03 where ID_R02 in (select ID from R02 where SERIE_ECF = ? and CRZ = ? and "
                           "DATA_MOVIMENTO = ?)"),
            {Registros.SerieConfigurada, crz, dia});
    Executa(q, QStringLiteral("delete from R02 where SERIE_ECF = ? and CRZ = ? and DATA_MOVIMENTO = ?"),
            {Registros.SerieConfigurada, crz, dia});
    // Same order as above, 60A before the 60M rows that its subselect needs.
    Executa(q,
            QStringLiteral("delete from SINTEGRA_60A where ID_SINTEGRA_60M in (select ID from SINTEGRA_60M where "
                           "NUMERO_SERIE_ECF = ? and CRZ = ? and DATA_EMISSAO = ?)"),
            {Registros.SerieImpressora, crz, diaSintegra});
    Executa(q, QStringLiteral("delete from SINTEGRA_60M where NUMERO_SERIE_ECF = ? and CRZ = ? and DATA_EMISSAO = ?"),
            {Registros.SerieImpressora, crz, diaSintegra});
}

QString SerieConfigurada()
{
    // The serial comes from the row that the configuration points to, not from the connected
    // printer. It is empty when that row does not exist.
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select SERIE from ECF_IMPRESSORA where ID = ?"), {gConfiguracao.IdImpressora});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// The text promises that no record was deleted, so it may only be raised before
// ApagaTentativaAnterior has run. Both places that throw it do so while still reading.
const QString cSemContador = QStringLiteral(
    "A impressora fiscal não informou o contador de Reduções Z (CRZ).\r"
    "A Redução Z não foi emitida e nenhum registro foi apagado: verifique a impressora fiscal.");

// The coming Z's counter against R02: a retried Z finds its own rows (same CRZ and day);
// any row of that CRZ on another day, or of a later CRZ, is another Z's.
void ConfereContraR02(const QString& Serie, int CRZ, const QDate& Dia)
{
    // With a coming CRZ of 42 on day 10, a stored 42 of day 10 is accepted as a retry, while a 42
    // of day 9, a 42 without a date or a 43 of whatever day raises.
    QSqlQuery q(ConsultaBanco::Local());
    // The null test is needed because in SQL a null date compared with <> is not true, and the row
    // would slip through. Descending order puts the highest conflicting CRZ in the message.
    Executa(q,
            QStringLiteral("select CRZ, DATA_MOVIMENTO from R02 where SERIE_ECF = ? and CRZ >= ? and "
                           "(CRZ > ? or DATA_MOVIMENTO is null or DATA_MOVIMENTO <> ?) order by CRZ desc"),
            {Serie, CRZ, CRZ, Dia});
    if (!q.next())
        return;
    const QDate outroDia = q.value(1).toDate();
    // CRZ is the number of the coming Z, so CRZ - 1 is what the printer shows now: for a coming 42
    // the message speaks of 41.
    throw EContadorReducaoZ(
        QStringLiteral("A impressora fiscal informa o contador de Reduções Z %1, mas a Redução Z %2%3 desta impressora "
                       "(série %4) já está registrada.\r"
                       "A Redução Z não foi emitida e nenhum registro foi apagado: verifique a impressora fiscal.")
            .arg(CRZ - 1)
            .arg(q.value(0).toInt())
            .arg(outroDia.isValid() ? QStringLiteral(" do dia ") + outroDia.toString(QStringLiteral("dd/MM/yyyy"))
                                    : QString())
            .arg(Serie));
}

}  // namespace

// The ids of the movement a Z closes: the open movement's, else those of the movement the
// open-movement screen resumed; a day end finished at a restart finds its movement
// already closed and neither set: the terminal's last movement is the one it closes.
void Comum::IdsDaReducao(TR02VO& R02)
{
    R02.IdCaixa = gMovimento.IdCaixa != 0 ? gMovimento.IdCaixa : gIdCaixa;
    R02.IdOperador = gMovimento.IdOperador != 0 ? gMovimento.IdOperador : gIdOperador;
    R02.IdImpressora = gMovimento.IdImpressora != 0 ? gMovimento.IdImpressora : gIdImpressora;
    // The table is consulted only when at least one id is still 0 after both sources in memory.
    if (R02.IdCaixa != 0 && R02.IdOperador != 0 && R02.IdImpressora != 0)
        return;
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q,
            QStringLiteral("select ID_ECF_CAIXA, ID_ECF_OPERADOR, ID_ECF_IMPRESSORA from ECF_MOVIMENTO where ID = "
                           "(select max(ID) from ECF_MOVIMENTO where ID_ECF_CAIXA = ?)"),
            {gConfiguracao.IdCaixa});
    if (!q.next())
        return;
    // Each id is filled only where it is still 0, so a value found in memory wins over the one
    // from the last movement.
    if (R02.IdCaixa == 0)
        R02.IdCaixa = q.value(0).toInt();
    if (R02.IdOperador == 0)
        R02.IdOperador = q.value(1).toInt();
    if (R02.IdImpressora == 0)
        R02.IdImpressora = q.value(2).toInt();
}

// The R03 rows of a Z's data: the rates with a total, then the thirteen fixed totalisers.
QList<TR03VO> Comum::R03DaReducao(const TZIVoECFDadosRZ& z, const TR02VO& r02)
{
    QList<TR03VO> lista;
    // Each row copies the operator and the CRZ of r02, so both must be set before this function is
    // called. The link to the parent, IdR02, stays unset here: GravaRegistrosZ fills it once R02
    // has an id.
    auto adiciona = [&](const QString& Totalizador, double Valor) {
        TR03VO r;
        r.IDOPERADOR = r02.IdOperador;
        r.CRZ = r02.CRZ;
        r.TotalizadorParcial = Totalizador;
        r.ValorAcumulado = Currency::FromDouble(Valor < 0 ? 0 : Valor);  // -1: not informed by the printer
        lista << r;
    };
    // The same loop serves both taxes, and the letter keeps their codes apart: index 01 at 18%
    // gives 01T1800 under ICMS and 01S1800 under ISSQN.
    for (const auto& [aliquotas, tipo] : {std::pair{z.ICMS(), u'T'}, std::pair{z.ISSQN(), u'S'}})
        for (int i = 0; i < aliquotas->Count(); ++i) {
            const TZIVoECFAliquota& a = *(*aliquotas)[i];
            if (a.Total() != 0)
                adiciona(CodigoTotalizador(a, tipo), a.Total());
        }
    // Always written, even at 0.
    static const std::pair<const char*, double TZIVoECFDadosRZ::*> fixos[] = {
        {"F1", &TZIVoECFDadosRZ::SubstituicaoTributariaICMS},  {"I1", &TZIVoECFDadosRZ::IsentoICMS},
        {"N1", &TZIVoECFDadosRZ::NaoTributadoICMS},            {"FS1", &TZIVoECFDadosRZ::SubstituicaoTributariaISSQN},
        {"IS1", &TZIVoECFDadosRZ::IsentoISSQN},                {"NS1", &TZIVoECFDadosRZ::NaoTributadoISSQN},
        {"OPNF", &TZIVoECFDadosRZ::TotalOperacaoNaoFiscal},    {"DT", &TZIVoECFDadosRZ::DescontoICMS},
        {"DS", &TZIVoECFDadosRZ::DescontoISSQN},               {"AT", &TZIVoECFDadosRZ::AcrescimoICMS},
        {"AS", &TZIVoECFDadosRZ::AcrescimoISSQN},              {"Can-T", &TZIVoECFDadosRZ::CancelamentoICMS},
        {"Can-S", &TZIVoECFDadosRZ::CancelamentoISSQN},
    };
    // The table holds pointers to members, and z.*valor reads the field for each code. A further
    // fixed totaliser needs only one more pair in the table.
    for (const auto& [totalizador, valor] : fixos)
        adiciona(QString::fromLatin1(totalizador), z.*valor);
    return lista;
}

// A pending Z belongs to the stored pending date, not to the day the printer is in now.
// LeRegistrosZ makes the same choice for DataMovimento; the two must change together, or the early
// check would test another day than the one recorded.
QDate DiaDaReducaoZ()
{
    return gReducaoZPendente == QLatin1String("S") ? gDataMovimentoZPendente : ECF().DataMovimento().date();
}

// An early form of the test in LeRegistrosZ, which needs only the counter's text and writes
// nothing. A text of "0041" is read as 41 and checked as the coming 42; an empty, non-numeric or
// negative one raises.
void ConfereContadorReducaoZ(const QString& NumCRZ, const QDate& Dia)
{
    bool ok = false;
    const int crz = NumCRZ.trimmed().toInt(&ok);
    if (!ok || crz < 0)
        throw EContadorReducaoZ(cSemContador);
    ConfereContraR02(SerieConfigurada(), crz + 1, Dia);
}

// Throws, with nothing written, when the counter is missing or conflicts with R02. The order
// matters: the ids and the CRZ go into r02 before R03DaReducao copies them, and the serial is read
// before the check that uses it.
TRegistrosZ LeRegistrosZ()
{
    TZIVoECF& ecf = ECF();
    TRegistrosZ registros;
    TR02VO& r02 = registros.R02;
    Comum::IdsDaReducao(r02);

    ecf.DadosReducaoZ();
    // z is a reference into the printer component, not a copy, and it is read until the R03 rows
    // are built.
    const TZIVoECFDadosRZ& z = *ecf.DadosReducaoZClass();
    // A counter the printer did not give never numbers a Z (the first one would delete
    // the records of the Z that had its number).
    if (z.CRZ < 0)
        throw EContadorReducaoZ(cSemContador);
    r02.CRO = z.CRO;
    const bool pendente = gReducaoZPendente == QLatin1String("S");
    // The counters still tell the last document issued, so the coming Z takes the next ones: CRZ
    // 41 is recorded as 42, and COO 1500 as 1501.
    r02.CRZ = z.CRZ + 1;
    r02.COO = Inteiro(ecf.NumCOO()) + 1;
    r02.DataMovimento = Biblioteca::DataParaIso(pendente ? gDataMovimentoZPendente : ecf.DataMovimento().date());
    r02.DataEmissao = Biblioteca::DataParaIso(z.DataDaImpressora.date());
    // Near midnight only the time wraps: the date stays the Z data's.
    r02.HoraEmissao = pendente ? Hora(ecf.DataHoraUltimaReducaoZ().time()) : Hora(z.DataDaImpressora.time().addSecs(3));
    // When the Z data bring a gross sale of 0, the printer is asked for it directly.
    r02.VendaBruta = Currency::FromDouble(z.ValorVendaBruta == 0 ? ecf.VendaBruta() : z.ValorVendaBruta);
    r02.GrandeTotal = Currency::FromDouble(z.ValorGrandeTotal);

    registros.R03 = Comum::R03DaReducao(z, r02);

    registros.SerieConfigurada = SerieConfigurada();
    registros.SerieImpressora = ecf.NumSerie();
    // Checked before the SINTEGRA day is read, so a conflicting counter stops here.
    ConfereContraR02(registros.SerieConfigurada, r02.CRZ, QDate::fromString(r02.DataMovimento, Qt::ISODate));
    // Returns the 60M record and receives registros.Totais for its 60A lines.
    registros.Dia = Comum::LeDiaSintegraReducaoZ(r02.IdImpressora, registros.Totais);
    return registros;
}

// Takes the set by non-const reference because the ids created by the inserts are stored back in
// it. Everything before Confirma belongs to one transaction, so an exception on the way leaves it
// unconfirmed.
void GravaRegistrosZ(TRegistrosZ& Registros)
{
    ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
    // Repeated although LeRegistrosZ already did it: the set may come from RegistrosZDoTexto or
    // have been read a while ago, and the next statement deletes by this CRZ and day.
    ConfereContraR02(Registros.SerieConfigurada, Registros.R02.CRZ,
                     QDate::fromString(Registros.R02.DataMovimento, Qt::ISODate));
    ApagaTentativaAnterior(Registros);
    if (!TRegistroRController::GravaR02(Registros.R02, Registros.IdImpressoraRegistro))
        throw Exception(QStringLiteral("Não foi possível gravar o registro R02 da Redução Z %1").arg(Registros.R02.CRZ));
    // R02.Id is known only after GravaR02, so the children are linked here, before GravaR03 writes
    // them.
    for (TR03VO& r : Registros.R03)
        r.IdR02 = Registros.R02.Id;
    TRegistroRController::GravaR03(Registros.R03, Registros.IdImpressoraRegistro);
    Comum::GravaDiaSintegra(Registros.Dia, Registros.Totais);
    // Both marks go by id, so they must follow GravaR02 and GravaDiaSintegra. Payment means are
    // stored with the Z only in this case.
    if (Registros.Reconstruida) {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("update R02 set RECONSTRUIDA = 'S', HASH_INCREMENTO = -1 where ID = ?"),
                {Registros.R02.Id});
        Executa(q, QStringLiteral("update SINTEGRA_60M set RECONSTRUIDA = 'S' where ID = ?"), {Registros.Dia.Id});
        for (const auto& [descricao, total] : Registros.MeiosPagamento)
            ConsultaBanco::InsereComId(ConsultaBanco::Local(),
                                       QStringLiteral("insert into R02_MEIO_PAGAMENTO (ID_R02, DATA_ACUMULADO, "
                                                      "DESCRICAO, TOTAL) values (?, ?, ?, ?)"),
                                       {Registros.R02.Id, Biblioteca::DataIsoParaData(Registros.R02.DataMovimento),
                                        descricao, total.ToString()});
    }
    transacao.Confirma();
}

// Reading comes completely before writing: if LeRegistrosZ throws, the tables have not been
// touched.
void GravaR02R03()
{
    TRegistrosZ registros = LeRegistrosZ();
    GravaRegistrosZ(registros);
}

// The R02 and R03 amounts are written as texts, which keeps their decimals exact; those of Dia and
// Totais are plain numbers. The operator and CRZ of the R03 rows are left out because the reader
// takes them from R02. A key added or renamed here must change in RegistrosZDoTexto too.
QByteArray TextoRegistrosZ(const TRegistrosZ& Registros)
{
    const TR02VO& r = Registros.R02;
    QJsonObject r02{{"IdOperador", r.IdOperador}, {"IdImpressora", r.IdImpressora}, {"IdCaixa", r.IdCaixa},
                    {"CRZ", r.CRZ},   {"COO", r.COO},   {"CRO", r.CRO},   {"DataMovimento", r.DataMovimento},
                    {"DataEmissao", r.DataEmissao},    {"HoraEmissao", r.HoraEmissao},
                    {"VendaBruta", r.VendaBruta.ToString()}, {"GrandeTotal", r.GrandeTotal.ToString()}};
    QJsonArray r03;
    for (const TR03VO& t : Registros.R03)
        r03.append(QJsonObject{{"Totalizador", t.TotalizadorParcial}, {"Valor", t.ValorAcumulado.ToString()}});
    const TSintegra60MVO& d = Registros.Dia;
    QJsonObject dia{{"DataEmissao", d.DataEmissao},     {"SerieImpressora", d.SerieImpressora},
                    {"NumeroEquipamento", d.NumeroEquipamento}, {"Modelo", d.ModeloDocumentoFiscal},
                    {"COOInicial", d.COOInicial},       {"COOFinal", d.COOFinal},
                    {"CRZ", d.CRZ},                     {"CRO", d.CRO},
                    {"VendaBruta", d.VendaBruta},       {"GrandeTotal", d.GrandeTotal}};
    QJsonArray totais;
    for (const TSintegra60AVO& t : Registros.Totais)
        totais.append(QJsonObject{{"Situacao", t.SituacaoTributaria}, {"Valor", t.Valor}});
    return QJsonDocument(QJsonObject{{"SerieConfigurada", Registros.SerieConfigurada},
                                     {"SerieImpressora", Registros.SerieImpressora},
                                     {"R02", r02},
                                     {"R03", r03},
                                     {"Dia", dia},
                                     {"Totais", totais}})
        .toJson();
}

// Only broken JSON or a missing R02 or Dia object raises. A single missing key silently becomes 0
// or an empty text, and a missing array an empty list, as QJsonValue converts them.
TRegistrosZ RegistrosZDoTexto(const QByteArray& Texto)
{
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(Texto, &erro);
    const QJsonObject o = documento.object();
    if (erro.error != QJsonParseError::NoError || !o.value("R02").isObject() || !o.value("Dia").isObject())
        throw Exception(QStringLiteral("Registros da Redução Z ilegíveis"));
    TRegistrosZ registros;
    registros.SerieConfigurada = o.value("SerieConfigurada").toString();
    registros.SerieImpressora = o.value("SerieImpressora").toString();
    const QJsonObject r02 = o.value("R02").toObject();
    TR02VO& r = registros.R02;
    r.IdOperador = r02.value("IdOperador").toInt();
    r.IdImpressora = r02.value("IdImpressora").toInt();
    r.IdCaixa = r02.value("IdCaixa").toInt();
    r.CRZ = r02.value("CRZ").toInt();
    r.COO = r02.value("COO").toInt();
    r.CRO = r02.value("CRO").toInt();
    r.DataMovimento = r02.value("DataMovimento").toString();
    r.DataEmissao = r02.value("DataEmissao").toString();
    r.HoraEmissao = r02.value("HoraEmissao").toString();
    r.VendaBruta = Currency::FromString(r02.value("VendaBruta").toString());
    r.GrandeTotal = Currency::FromString(r02.value("GrandeTotal").toString());
    // Operator and CRZ are restored from the R02 read above, so this loop must stay after it.
    for (const QJsonValue& v : o.value("R03").toArray()) {
        TR03VO t;
        t.IDOPERADOR = r.IdOperador;
        t.CRZ = r.CRZ;
        t.TotalizadorParcial = v.toObject().value("Totalizador").toString();
        t.ValorAcumulado = Currency::FromString(v.toObject().value("Valor").toString());
        registros.R03 << t;
    }
    const QJsonObject dia = o.value("Dia").toObject();
    TSintegra60MVO& d = registros.Dia;
    d.DataEmissao = dia.value("DataEmissao").toString();
    d.SerieImpressora = dia.value("SerieImpressora").toString();
    d.NumeroEquipamento = dia.value("NumeroEquipamento").toInt();
    d.ModeloDocumentoFiscal = dia.value("Modelo").toString();
    d.COOInicial = dia.value("COOInicial").toInt();
    d.COOFinal = dia.value("COOFinal").toInt();
    d.CRZ = dia.value("CRZ").toInt();
    d.CRO = dia.value("CRO").toInt();
    d.VendaBruta = dia.value("VendaBruta").toDouble();
    d.GrandeTotal = dia.value("GrandeTotal").toDouble();
    // The first two members are not in the text and start at 0.
    for (const QJsonValue& v : o.value("Totais").toArray())
        registros.Totais << TSintegra60AVO{0, 0, v.toObject().value("Situacao").toString(), v.toObject().value("Valor").toDouble()};
    return registros;
}

// "Reducao" sets the flag to S and any other moment sets it to N, in row 1. INCREMENT is put at
// -1, a value that RegistroE3 accepts since it objects only to counts above 0. A database error is
// logged and not passed on, so the caller goes on.
void GravaFlagNotaManual(const QString& Momento)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("update ECF_CONFIGURACAO set NOTAMANUAL = ?, INCREMENT = ? where ID = ?"),
                {Momento == QLatin1String("Reducao") ? QStringLiteral("S") : QStringLiteral("N"), -1, 1});
    } catch (const Exception& e) {
        qCWarning(lcReducaoZ) << "GravaFlagNotaManual" << e.Message();
    }
}

// True when R02 has a row for today, and also when today has no sale at all. It is false only when
// there are sales today and no R02 row for the day.
bool ExisteMovimentoData()
{
    const QDate hoje = Hoje();
    try {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("select ID from R02 where DATA_MOVIMENTO = ?"), {hoje});
        if (q.next() && q.value(0).toInt() > 0)
            return true;
    } catch (const Exception& e) {
        qCWarning(lcReducaoZ) << "ExisteMovimentoData" << e.Message();
    }
    // A failure of the R02 query above is only logged and the answer is left to the sales. This
    // second query has no such net, and its error reaches the caller.
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select ID, DATA_VENDA from ECF_VENDA_CABECALHO where DATA_VENDA = ?"), {hoje});
    return !q.next() || q.value(0).toInt() < 1;
}

void GravaDocumentoR06(const QString& Denominacao, const QString& UsaHoraAbertura)
{
    TZIVoECF& ecf = ECF();
    TR06VO r06;
    QSqlQuery impressora(ConsultaBanco::Local());
    Executa(impressora, QStringLiteral("select MFD, MODELO from ECF_IMPRESSORA where SERIE = ") + ConsultaBanco::TextoLivre(),
            {ecf.NumSerie()});
    // next() also places the query on the row whose MFD and model are read further down.
    const bool temImpressora = impressora.next();

    // The ids come from the open movement, else from the resumed ids, else from fixed values.
    // Within a branch a missing id gets its own fallback: an open movement with till 2 and no
    // operator gives till 2 and operator 3.
    if (gMovimento.IdCaixa != 0) {
        r06.IdCaixa = gMovimento.IdCaixa;
        r06.IdOperador = gMovimento.IdOperador != 0 ? gMovimento.IdOperador : 3;
        r06.IdImpressora = gMovimento.IdImpressora != 0 ? gMovimento.IdImpressora : 6;
    } else if (gIdImpressora != 0) {
        r06.IdCaixa = gIdCaixa != 0 ? gIdCaixa : 1;
        r06.IdImpressora = gIdImpressora;
        r06.IdOperador = gIdOperador != 0 ? gIdOperador : 3;
    } else {
        r06.IdCaixa = 1;
        r06.IdOperador = 3;
        r06.IdImpressora = 6;
    }

    r06.COO = Inteiro(ecf.NumCOO());
    r06.GNF = Inteiro(ecf.NumGNF());
    // The GRG counter is asked for and stored only for documents other than CN and CC.
    if (Denominacao != QLatin1String("CN") && Denominacao != QLatin1String("CC"))
        r06.GRG = Inteiro(ecf.NumGRG());
    if (temImpressora) {
        r06.MF_ADICIONAL = impressora.value(0).toString().trimmed();
        r06.MODELO_ECF = impressora.value(1).toString().trimmed();
    }
    if (ecf.MFD())
        r06.CDC = Inteiro(ecf.NumCDC());
    r06.Denominacao = Denominacao;
    r06.DataEmissao = Biblioteca::DataParaIso(ecf.DataHora().date());
    // With "S" the time is the one kept in gHoraUltimoRelatorio, while the date is still the
    // printer's current one.
    r06.HoraEmissao = UsaHoraAbertura == QLatin1String("S") ? gHoraUltimoRelatorio : Hora(ecf.DataHora().time());
    TRegistroRController::GravaR06(r06);

    // On MySQL the stored row count of R06 is taken again after the insert, so that the program's
    // own row does not leave it behind the table.
    if (FDataModule->basedados.compare(QLatin1String("MYSQL"), Qt::CaseInsensitive) == 0) {
        QSqlQuery q(ConsultaBanco::Local());
        Executa(q, QStringLiteral("update VERIFICACAO set QTDE = (select count(*) from R06) where TIPO = 'R06'"));
    }
}

}  // namespace UPAF

// The printer against the database: what the fiscal printer reports of itself (serial,
// Z counter, document counter, grand total, its last Z's day) compared with what the
// till holds of its configured printer, and the Z's a database put back from a copy
// lost, rebuilt from the printer's fiscal memory.
#include "UPAF.h"

#include "UPAFComum.h"

#include "Biblioteca.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ZIVoECF.h"
#include "ZIVoECFClass.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace UPAF {

using Comum::ECF;
using ConsultaBanco::Executa;

namespace {

Q_LOGGING_CATEGORY(lcConferencia, "pdv.conferencia")

const QString cDia = QStringLiteral("dd/MM/yyyy");

QString Dia(const QDate& Data) { return Data.toString(cDia); }
QString Reais(Currency Valor) { return QStringLiteral("R$ ") + FormatCurr(QStringLiteral("#,##0.00"), Valor); }
// Money compared to the cent (half a cent away from zero).
qint64 Centavos(Currency Valor)
{
    const qint64 v = Valor.Raw();
    return (v >= 0 ? v + 50 : v - 50) / 100;
}

int Numero(const QString& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : -1;
}

QString Serie(const QString& Texto) { return Texto.trimmed().toUpper(); }

const QString cAte = QStringLiteral(
    "\rO caixa fica somente para consulta: nada é vendido nesta impressora até que um gerente a registre como nova "
    "impressora do caixa.");

}  // namespace

TLeituraImpressora LeImpressora()
{
    TZIVoECF& ecf = ECF();
    TLeituraImpressora l;
    // A reading the driver does not have leaves the value untold; a printer that does not
    // answer is not read at all.
    auto le = [](auto Leitura, auto Padrao) {
        try {
            return Leitura();
        } catch (const EZIVoECFCMDInvalido& e) {
            qCInfo(lcConferencia) << "leitura não informada:" << e.what();
            return Padrao;
        }
    };
    l.Serie = le([&ecf] { return ecf.NumSerie().trimmed(); }, QString());
    l.CRZ = le([&ecf] { return Numero(ecf.NumCRZ()); }, -1);
    l.COO = le([&ecf] { return Numero(ecf.NumCOO()); }, -1);
    l.GrandeTotal = le([&ecf] { return Currency::FromDouble(ecf.GrandeTotal()); }, Currency());
    l.DiaMovimento = le([&ecf] { return ecf.DataMovimento().date(); }, QDate());
    if (l.CRZ > 0) {
        // A printer that cannot tell its last Z leaves the day unknown (not compared).
        try {
            ecf.DadosUltimaReducaoZ();
            const TZIVoECFDadosRZ& z = *ecf.DadosReducaoZClass();
            if (z.CRZ == l.CRZ)
                l.DiaUltimaZ = z.DataDoMovimento();
        } catch (const std::exception& e) {
            qCInfo(lcConferencia) << "última Redução Z não informada:" << e.what();
        }
    }
    return l;
}

TLeituraBanco LeBanco(const TLeituraImpressora& Impressora)
{
    TLeituraBanco b;
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select SERIE from ECF_IMPRESSORA where ID = ?"), {gConfiguracao.IdImpressora});
    if (q.next())
        b.Serie = q.value(0).toString().trimmed();
    const QString serie = b.Serie;
    Executa(q, QStringLiteral("select CRZ, DATA_MOVIMENTO, COO from R02 where SERIE_ECF = ? order by CRZ desc"), {serie});
    if (q.next()) {
        b.UltimaCRZ = q.value(0).toInt();
        b.DiaUltimaCRZ = q.value(1).toDate();
        b.COOUltimaCRZ = q.value(2).toInt();
    }
    const int limite = std::max(Impressora.CRZ, 0);
    Executa(q,
            QStringLiteral("select CRZ, GRANDE_TOTAL, COO from R02 where SERIE_ECF = ? and CRZ <= ? order by CRZ desc"),
            {serie, limite});
    if (q.next()) {
        b.CRZConferida = q.value(0).toInt();
        b.GrandeTotal = ConsultaBanco::Moeda(q.value(1));
        b.COO = q.value(2).toInt();
        b.OrigemCOO = QStringLiteral("Redução Z %1").arg(b.CRZConferida);
    }
    if (Impressora.CRZ > 0) {
        Executa(q, QStringLiteral("select DATA_MOVIMENTO from R02 where SERIE_ECF = ? and CRZ = ?"),
                {serie, Impressora.CRZ});
        if (q.next())
            b.DiaCRZImpressora = q.value(0).toDate();
    }
    if (const int venda = UltimoCOOEmitido(serie, Impressora.COO); venda > b.COO) {
        b.COO = venda;
        b.OrigemCOO = QStringLiteral("venda");
    }
    Executa(q, QStringLiteral("select max(COO) from R06 where SERIE_ECF = ?"), {serie});
    if (q.next() && !q.value(0).isNull() && q.value(0).toInt() > b.COO) {
        b.COO = q.value(0).toInt();
        b.OrigemCOO = QStringLiteral("documento não fiscal");
    }
    // The printer's Z's its day files hold and R02 lacks (a file that cannot be read is
    // named by the start's check of the other printers).
    if (!serie.isEmpty()) {
        QStringList ilegiveis;
        for (const TReducaoDoArquivo& z : ReducoesDosArquivos(ilegiveis))
            if (Serie(z.Serie) == Serie(serie))
                b.ReducoesNosArquivos.insert(z.CRZ, {z.DiaMovimento, z.Arquivo});
    }
    return b;
}

int UltimoCOOEmitido(const QString& Serie, int COOImpressora)
{
    QSqlQuery q(ConsultaBanco::Local());
    // At or below the printer's counter every sale may count: none of them is past it.
    Executa(q, QStringLiteral("select max(COO) from ECF_VENDA_CABECALHO where SERIE_ECF = ? and COO <= ?"),
            {Serie, COOImpressora});
    int coo = q.next() ? q.value(0).toInt() : 0;
    // Past it, only a coupon the printer opened: a sale still open (the sale screen stores
    // it once its coupon is open), cancelled, or holding an item or a payment (stored
    // after the coupon opened). The day end's and the automatic pre-sales' coupons store
    // their sale with the next COO before they open it: a stop in between leaves a sale
    // the printer never numbered, which the start then takes out.
    Executa(q,
            QStringLiteral("select max(c.COO) from ECF_VENDA_CABECALHO c where c.SERIE_ECF = ? and c.COO > ? and "
                           "(c.STATUS_VENDA = 'A' or c.CUPOM_CANCELADO = 'S' or exists (select 1 from ECF_VENDA_DETALHE "
                           "d where d.ID_ECF_VENDA_CABECALHO = c.ID) or exists (select 1 from ECF_TOTAL_TIPO_PGTO p "
                           "where p.ID_ECF_VENDA_CABECALHO = c.ID))"),
            {Serie, COOImpressora});
    if (q.next() && !q.value(0).isNull())
        coo = std::max(coo, q.value(0).toInt());
    return coo;
}

TConferenciaImpressora ComparaImpressora(const TLeituraImpressora& P, const TLeituraBanco& B)
{
    TConferenciaImpressora c;
    auto recusa = [&c](TSituacaoImpressora Situacao, const QString& Texto) {
        c.Situacao = Situacao;
        c.Motivo = Texto;
        c.Mensagem = Texto + cAte;
        return c;
    };
    // A till that does not know its printer's serial cannot tell the printer in use from
    // another one.
    if (B.Serie.isEmpty())
        return recusa(siSemSerie, QStringLiteral("O caixa não tem o número de série da sua impressora fiscal (a "
                                                 "impressora %1 do cadastro não o informa): a impressora conectada%2 "
                                                 "não pode ser conferida com o banco de dados.")
                                      .arg(gConfiguracao.IdImpressora)
                                      .arg(P.Serie.trimmed().isEmpty() ? QString()
                                                                       : QStringLiteral(" (série %1)").arg(P.Serie.trimmed())));
    // A printer that does not tell its serial or its counters (a driver without those
    // readings answers them empty): nothing to hold it against.
    if (P.Serie.trimmed().isEmpty() || P.CRZ < 0 || P.COO < 0)
        return c;
    if (Serie(P.Serie) != Serie(B.Serie))
        return recusa(siSerieDiferente,
                      QStringLiteral("A impressora fiscal conectada (série %1) não é a impressora deste caixa "
                                     "(série %2).")
                          .arg(P.Serie.trimmed(), B.Serie));
    // The Z about to be made has its records already (written before the printer makes
    // it): the next counter, on the day the printer has open, numbered with the printer's
    // next COO (nothing printed since). Any other is a Z the printer has not: a printer
    // behind its last recorded Z.
    const bool reducaoEmCurso =
        B.UltimaCRZ == P.CRZ + 1 && B.DiaUltimaCRZ == P.DiaMovimento && B.COOUltimaCRZ == P.COO + 1;
    if (B.UltimaCRZ > P.CRZ && !reducaoEmCurso)
        return recusa(siCRZVoltou, QStringLiteral("O contador de Reduções Z da impressora fiscal (série %1) voltou: a "
                                                  "impressora informa %2, e a Redução Z %3 de %4 já está registrada.")
                                       .arg(B.Serie)
                                       .arg(P.CRZ)
                                       .arg(B.UltimaCRZ)
                                       .arg(Dia(B.DiaUltimaCRZ)));
    // A Z of the printer that its day file holds and the printer has not made: a printer
    // (or a memory) gone back.
    if (!B.ReducoesNosArquivos.isEmpty() && B.ReducoesNosArquivos.lastKey() > P.CRZ) {
        const auto z = std::prev(B.ReducoesNosArquivos.cend());
        return recusa(siCRZVoltou, QStringLiteral("O contador de Reduções Z da impressora fiscal (série %1) voltou: a "
                                                  "impressora informa %2, e a Redução Z %3 de %4 está no arquivo de "
                                                  "registros %5.")
                                       .arg(B.Serie)
                                       .arg(P.CRZ)
                                       .arg(z.key())
                                       .arg(Dia(z->first), z->second));
    }
    if (P.CRZ > 0 && B.DiaCRZImpressora.isValid() && P.DiaUltimaZ.isValid() && B.DiaCRZImpressora != P.DiaUltimaZ)
        return recusa(siOutraMemoria, QStringLiteral("A Redução Z %1 da impressora fiscal (série %2) é de %3, mas a "
                                                     "registrada no banco é de %4: a memória da impressora não é a "
                                                     "deste caixa.")
                                          .arg(P.CRZ)
                                          .arg(B.Serie, Dia(P.DiaUltimaZ), Dia(B.DiaCRZImpressora)));
    if (P.COO < B.COO)
        return recusa(siCOOVoltou, QStringLiteral("O contador de documentos (COO) da impressora fiscal (série %1) "
                                                  "voltou: a impressora informa %2, e o COO %3 (%4) já está "
                                                  "registrado.")
                                       .arg(B.Serie)
                                       .arg(P.COO)
                                       .arg(B.COO)
                                       .arg(B.OrigemCOO));
    if (B.CRZConferida > 0 && Centavos(P.GrandeTotal) < Centavos(B.GrandeTotal))
        return recusa(siGTVoltou, QStringLiteral("O grande total da impressora fiscal (série %1) voltou: a impressora "
                                                 "informa %2, e a Redução Z %3 registrou %4.")
                                      .arg(B.Serie, Reais(P.GrandeTotal))
                                      .arg(B.CRZConferida)
                                      .arg(Reais(B.GrandeTotal)));
    // The Z's the printer made and R02 lacks: after the last one R02 holds; a database
    // that holds none of them (put back from a copy of before the printer came), from
    // the first one its day files hold; and any other its day files hold. A database
    // and day files that never recorded a Z of this printer have nothing to hold its Z's
    // against (a till put on a printer already in use).
    const int primeira = B.CRZConferida > 0 ? B.CRZConferida + 1
                                            : (B.ReducoesNosArquivos.isEmpty() ? P.CRZ + 1 : B.ReducoesNosArquivos.firstKey());
    for (auto i = B.ReducoesNosArquivos.cbegin(); i != B.ReducoesNosArquivos.cend() && i.key() < primeira; ++i)
        c.ReducoesFaltando << i.key();
    for (int crz = primeira; crz <= P.CRZ; ++crz)
        c.ReducoesFaltando << crz;
    if (!c.ReducoesFaltando.isEmpty())
        c.Situacao = siBancoAtrasado;
    return c;
}

namespace {

// The registers of the Z the printer's Z data object holds.
TRegistrosZ RegistrosDaReducao(TZIVoECF& ecf, const TZIVoECFDadosRZ& z, const QString& serieConfigurada)
{
    TRegistrosZ r;
    r.Reconstruida = true;
    r.SerieConfigurada = serieConfigurada;
    r.SerieImpressora = ecf.NumSerie();
    TR02VO& r02 = r.R02;
    Comum::IdsDaReducao(r02);
    r02.IdImpressora = gConfiguracao.IdImpressora;
    r02.CRZ = z.CRZ;
    r02.COO = z.COO;
    r02.CRO = z.CRO;
    r02.DataMovimento = Biblioteca::DataParaIso(z.DataDoMovimento());
    const QDateTime emissao = z.DataHoraEmissao.isValid() ? z.DataHoraEmissao : z.DataDaImpressora;
    r02.DataEmissao = Biblioteca::DataParaIso(emissao.date());
    r02.HoraEmissao = emissao.time().toString(QStringLiteral("HH:mm:ss"));
    r02.VendaBruta = Currency::FromDouble(z.ValorVendaBruta < 0 ? 0 : z.ValorVendaBruta);
    r02.GrandeTotal = Currency::FromDouble(z.ValorGrandeTotal < 0 ? 0 : z.ValorGrandeTotal);
    r.R03 = Comum::R03DaReducao(z, r02);
    r.Dia = Comum::DiaSintegraDoRegistro(z, r.Totais);
    for (const TZIVoECFFormaPagamento* f : *z.MeiosDePagamento())
        if (f->Total() > 0)
            r.MeiosPagamento << std::pair{f->Descricao().trimmed(), Currency::FromDouble(f->Total())};
    return r;
}

QString SerieDoCadastro()
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select SERIE from ECF_IMPRESSORA where ID = ?"), {gConfiguracao.IdImpressora});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// Whether the Z data object holds the Z of that counter.
bool ReducaoInformada(const TZIVoECFDadosRZ& z, int CRZ) { return z.CRZ == CRZ && z.DataDoMovimento().isValid(); }

}  // namespace

QList<TRegistrosZ> LeReducoesFaltando(const QList<int>& CRZs)
{
    TZIVoECF& ecf = ECF();
    QList<TRegistrosZ> lista;
    const QString serieConfigurada = SerieDoCadastro();
    for (const int crz : CRZs) {
        ecf.DadosReducaoZCRZ(crz);
        const TZIVoECFDadosRZ& z = *ecf.DadosReducaoZClass();
        if (!ReducaoInformada(z, crz))
            throw Exception(QStringLiteral("A impressora fiscal não informou a Redução Z %1").arg(crz));
        lista << RegistrosDaReducao(ecf, z, serieConfigurada);
    }
    return lista;
}

QList<TRegistrosZ> LeReducoesInformadas(const QList<int>& CRZs, QList<int>& NaoInformadas)
{
    TZIVoECF& ecf = ECF();
    QList<TRegistrosZ> lista;
    NaoInformadas.clear();
    const QString serieConfigurada = SerieDoCadastro();
    for (const int crz : CRZs) {
        // The Z the printer's Z data object holds after Le, when it is that one.
        auto informa = [&](const std::function<void()>& Le) {
            try {
                Le();
            } catch (const EZIVoECFErro& e) {
                if (dynamic_cast<const EZIVoECFSemResposta*>(&e) || dynamic_cast<const EZIVoECFTimeOut*>(&e))
                    throw;
                qCInfo(lcConferencia) << "Redução Z" << crz << "não informada:" << e.what();
                return false;
            }
            const TZIVoECFDadosRZ& z = *ecf.DadosReducaoZClass();
            if (!ReducaoInformada(z, crz))
                return false;
            lista << RegistrosDaReducao(ecf, z, serieConfigurada);
            return true;
        };
        // A printer that keeps its last Z only (or whose driver reads no other) tells that
        // one as its last.
        if (!informa([&] { ecf.DadosReducaoZCRZ(crz); }) &&
            !(crz == CRZs.last() && informa([&] { ecf.DadosUltimaReducaoZ(); })))
            NaoInformadas << crz;
    }
    return lista;
}

QString MensagemReducoesFaltando(const QList<TRegistrosZ>& Reducoes)
{
    QStringList linhas;
    QStringList outras;  // the serials of the printers the till had before
    bool daMemoria = false;
    for (const TRegistrosZ& r : Reducoes) {
        const QDate dia = Biblioteca::DataIsoParaData(r.R02.DataMovimento);
        if (r.ArquivoDoDia.isEmpty()) {
            linhas << QStringLiteral("Redução Z %1 de %2 não está no banco.").arg(r.R02.CRZ).arg(Dia(dia));
            daMemoria = true;
            continue;
        }
        linhas << QStringLiteral("Redução Z %1 de %2 da impressora de série %3 não está no banco.")
                      .arg(r.R02.CRZ)
                      .arg(Dia(dia), r.SerieConfigurada);
        if (!outras.contains(r.SerieConfigurada))
            outras << r.SerieConfigurada;
    }
    linhas << QString();
    if (daMemoria)
        linhas << QStringLiteral("Elas serão reconstruídas a partir da memória fiscal da impressora (R02, R03, "
                                 "meios de pagamento e Sintegra 60M/60A), marcadas como reconstruídas.");
    if (!outras.isEmpty())
        linhas << QStringLiteral("As da(s) impressora(s) de série %1, que o caixa teve antes, serão reconstruídas a partir "
                                 "do arquivo de registros do seu dia (R02, R03, meios de pagamento e Sintegra 60M/60A), "
                                 "marcadas como reconstruídas.")
                      .arg(outras.join(QStringLiteral(", ")));
    // The sales of those days the database lacks cannot be rebuilt: the printer keeps
    // the day's totals, not its coupons. Each day is named with what is missing.
    QStringList perdidas;
    for (const TRegistrosZ& r : Reducoes) {
        const int cooInicial = r.Dia.COOInicial;
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q,
                QStringLiteral("select count(*), sum(VALOR_FINAL) from ECF_VENDA_CABECALHO where SERIE_ECF = ? and "
                               "COO between ? and ? and STATUS_VENDA = 'F'"),
                {r.SerieConfigurada, cooInicial, r.R02.COO});
        const int cupons = q.next() ? q.value(0).toInt() : 0;
        const Currency noBanco = cupons > 0 ? ConsultaBanco::Moeda(q.value(1)) : Currency();
        if (r.R02.VendaBruta == Currency() && cupons == 0)
            continue;
        perdidas << QStringLiteral("%1%7 (COO %2 a %3): venda bruta de %4 na impressora; %5 cupom(ns) de %6 no banco.")
                        .arg(Dia(Biblioteca::DataIsoParaData(r.R02.DataMovimento)))
                        .arg(cooInicial, 6, 10, QChar(u'0'))
                        .arg(r.R02.COO, 6, 10, QChar(u'0'))
                        .arg(Reais(r.R02.VendaBruta))
                        .arg(cupons)
                        .arg(Reais(noBanco))
                        .arg(r.ArquivoDoDia.isEmpty() ? QString()
                                                      : QStringLiteral(", impressora de série %1").arg(r.SerieConfigurada));
    }
    if (!perdidas.isEmpty())
        linhas << QString() << QStringLiteral("Vendas sem registro no banco, que não podem ser refeitas:") << perdidas;
    return linhas.join(u'\r');
}

void ReconstroiReducoesZ(QList<TRegistrosZ>& Reducoes)
{
    ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
    for (TRegistrosZ& r : Reducoes)
        GravaRegistrosZ(r);
    transacao.Confirma();
    for (const TRegistrosZ& r : Reducoes)
        qCWarning(lcConferencia).noquote() << "Redução Z reconstruída" << r.R02.CRZ << r.R02.DataMovimento << r.SerieConfigurada
                                           << (r.ArquivoDoDia.isEmpty() ? QStringLiteral("da memória fiscal")
                                                                        : QStringLiteral("do arquivo ") + r.ArquivoDoDia);
}

namespace {

// The registration the legal files print (R01) of the printer of serial Serie, when it has
// none: the registration of the printer it replaces (ECF_IMPRESSORA IdAnterior), else the
// first one, under its serial. Without any registration there is nothing to copy (the
// registers file then identifies the printer from the auxiliary file). The row count of
// R01 follows, in the caller's transaction.
void RegistraR01(const QString& Serie, int IdAnterior)
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select count(*) from R01 where SERIE_ECF = ?"), {Serie});
    if (q.next() && q.value(0).toInt() > 0)
        return;
    Executa(q,
            QStringLiteral("select ID from R01 order by case when SERIE_ECF = (select SERIE from ECF_IMPRESSORA "
                           "where ID = ?) then 0 else 1 end, ID"),
            {IdAnterior});
    if (!q.next())
        return;
    const QVariant origem = q.value(0);
    Executa(q, QStringLiteral("select coalesce(max(ID), 0) + 1 from R01"));
    const int id = q.next() ? q.value(0).toInt() : 1;
    // Every column of the row copied (the names are the table's own, from the database).
    Executa(q, QStringLiteral("select * from R01 where ID = ?"), {origem});
    if (!q.next())
        return;
    const QSqlRecord linha = q.record();
    QStringList colunas;
    QStringList marcas;
    QVariantList valores;
    for (int i = 0; i < linha.count(); ++i) {
        const QString coluna = linha.fieldName(i);
        colunas << coluna;
        marcas << QStringLiteral("?");
        if (coluna.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            valores << id;
        else if (coluna.compare(QLatin1String("SERIE_ECF"), Qt::CaseInsensitive) == 0)
            valores << Serie;
        else
            valores << linha.value(i);
    }
    Executa(q,
            QStringLiteral("insert into R01 (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                marcas.join(QStringLiteral(", ")) + u')',
            valores);
    Executa(q, QStringLiteral("update VERIFICACAO set QTDE = (select count(*) from R01) where TIPO = 'R01'"));
    qCWarning(lcConferencia) << "registro R01 da impressora" << Serie << "feito do registro" << origem.toInt();
}

}  // namespace

void RegistraNovaImpressora(const QString& Serie, const QString& NumeroEcf)
{
    const QString serie = Serie.trimmed();
    if (serie.isEmpty())
        throw Exception(QStringLiteral("A impressora fiscal não informou o número de série"));
    // The printer's own number in the shop, as it reports it ("002"); one it does not
    // report (or that is no number) keeps the number of the printer it replaces.
    bool numerada = false;
    const int numero = NumeroEcf.trimmed().toInt(&numerada);
    numerada = numerada && numero > 0 && numero <= 999;
    ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, QStringLiteral("select ID from ECF_IMPRESSORA where SERIE = ?"), {serie});
    int id = q.next() ? q.value(0).toInt() : 0;
    if (id == 0) {
        // ECF_IMPRESSORA has no identity: its ids come from the back office's load.
        Executa(q, QStringLiteral("select coalesce(max(ID), 0) + 1 from ECF_IMPRESSORA"));
        id = q.next() ? q.value(0).toInt() : 1;
        Executa(q,
                QStringLiteral("insert into ECF_IMPRESSORA (ID, NUMERO, CODIGO, SERIE, IDENTIFICACAO, MC, MD, VR, TIPO, "
                               "MARCA, MODELO, MODELO_ZIVO, MODELO_DOCUMENTO_FISCAL, VERSAO, LE, LEF, MFD, LACRE_NA_MFD, "
                               "DOCTO, DATA_INSTALACAO_SB, HORA_INSTALACAO_SB, ECF_IMPRESSORA, HASH_INCREMENTO) "
                               "select ?, NUMERO, CODIGO, ?, IDENTIFICACAO, MC, MD, VR, TIPO, MARCA, MODELO, MODELO_ZIVO, "
                               "MODELO_DOCUMENTO_FISCAL, VERSAO, LE, LEF, MFD, LACRE_NA_MFD, DOCTO, DATA_INSTALACAO_SB, "
                               "HORA_INSTALACAO_SB, ECF_IMPRESSORA, -1 from ECF_IMPRESSORA where ID = ?"),
                {id, serie, gConfiguracao.IdImpressora});
        if (q.numRowsAffected() != 1)
            throw Exception(QStringLiteral("A impressora %1 do caixa não está cadastrada").arg(gConfiguracao.IdImpressora));
        if (numerada)
            Executa(q,
                    QStringLiteral("update ECF_IMPRESSORA set NUMERO = ?, ECF_IMPRESSORA = ?, HASH_INCREMENTO = -1 where "
                                   "ID = ?"),
                    {numero, QStringLiteral("%1").arg(numero, 3, 10, QChar(u'0')), id});
    }
    // The till's configuration is the row of its configured printer (the configuration's
    // own id is not read at the start).
    Executa(q,
            QStringLiteral("update ECF_CONFIGURACAO set ID_ECF_IMPRESSORA = ?, SERIE_ECF = ?, INCREMENT = -1 where "
                           "ID_ECF_IMPRESSORA = ?"),
            {id, serie, gConfiguracao.IdImpressora});
    if (q.numRowsAffected() < 1)
        throw Exception(QStringLiteral("A configuração do caixa não aponta a impressora %1").arg(gConfiguracao.IdImpressora));
    RegistraR01(serie, gConfiguracao.IdImpressora);
    transacao.Confirma();
    qCWarning(lcConferencia) << "impressora fiscal registrada:" << serie << "id" << id;
    gConfiguracao.IdImpressora = id;
    gIdImpressora = id;
}

}  // namespace UPAF

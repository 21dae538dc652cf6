/*
 * Turns a printer's daily Z totals into the stored SINTEGRA day: one 60M row and its 60A rows. The
 * pair is built either from the printer's current counters, for the Z that comes next, or from its
 * record of the last Z already made. Both ways share Linhas60A for the totals and GravaDiaSintegra
 * for the storing, so a day looks alike whichever way it came. The 60A rows carry a 60M Id of 0
 * until the 60M row is stored.
 */
#include "UPAF.h"

#include "UPAFComum.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "Exception.h"
#include "Globais.h"
#include "ImpressoraController.h"
#include "Relogio.h"
#include "SintegraController.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "ZIVoECFClass.h"

#include <QLoggingCategory>
#include <QSqlQuery>

#include <algorithm>

namespace UPAF {

using Comum::ECF;
using Comum::Inteiro;

namespace {

Q_LOGGING_CATEGORY(lcSintegra, "pdv.sintegra")

// A total the printer did not inform (-1) counts as 0.
double Total(double Valor) { return Valor < 0 ? 0 : Valor; }

// The day's 60A rows: every ICMS rate, every ISSQN rate (a percentage text that keeps
// its decimal comma, "4,5"; "18"), then F, I, N, DESC and CANC.
QList<TSintegra60AVO> Linhas60A(const TZIVoECFDadosRZ& Z, int Id60M)
{
    QList<TSintegra60AVO> lista;
    for (const TZIVoECFAliquotas* aliquotas : {Z.ICMS(), Z.ISSQN()})
        for (int i = 0; i < aliquotas->Count(); ++i) {
            const TZIVoECFAliquota* a = (*aliquotas)[i];
            // The 'g' format drops trailing zeros, so 18.00 becomes "18" and 4.50 becomes "4,5".
            // USintegra::CodigoAliquota later reads this text back as a number ("4,5" gives
            // "0450").
            lista << TSintegra60AVO{0, Id60M, QString::number(a->Aliquota(), 'g', 15).replace(u'.', u','), Total(a->Total())};
        }
    lista << TSintegra60AVO{0, Id60M, QStringLiteral("F"), Total(Z.SubstituicaoTributariaICMS)}
          << TSintegra60AVO{0, Id60M, QStringLiteral("I"), Total(Z.IsentoICMS)}
          << TSintegra60AVO{0, Id60M, QStringLiteral("N"), Total(Z.NaoTributadoICMS)}
          << TSintegra60AVO{0, Id60M, QStringLiteral("DESC"), Total(Z.DescontoICMS)}
          << TSintegra60AVO{0, Id60M, QStringLiteral("CANC"), Total(Z.CancelamentoICMS)};
    return lista;
}

// The COO after the Z before CRZ of the printer (its R02), else COOFinal.
int PrimeiroCOODoDia(int IdImpressora, int CRZ, int COOFinal)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("select max(COO) from R02 where ID_IMPRESSORA = ? and CRZ < ?"),
                           {IdImpressora, CRZ});
    // max() over no rows still returns one row holding null, hence the null test. With a previous
    // Z at COO 120 and COOFinal 150 the day starts at 121; with a previous Z at 150 the 151 is
    // held down to 150, so the first COO does not pass the last.
    return q.next() && !q.value(0).isNull() && q.value(0).toInt() > 0 ? std::min(q.value(0).toInt() + 1, COOFinal)
                                                                        : COOFinal;
}

bool ExisteDia(const QDate& Dia)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("select ID from SINTEGRA_60M where DATA_EMISSAO = ?"), {Dia});
    return q.next();
}

}  // namespace

TSintegra60MVO Comum::LeDiaSintegraReducaoZ(int IdImpressora, QList<TSintegra60AVO>& Totais)
{
    // The database row is needed for the fiscal document model, which is not asked of the printer.
    // An unknown Id throws before the printer is touched.
    const std::optional<TImpressoraVO> impressora = TImpressoraController::PegaImpressora(IdImpressora);
    if (!impressora)
        throw Exception(QStringLiteral("Não foi possível ler a impressora %1").arg(IdImpressora));
    TZIVoECF& ecf = ECF();
    TSintegra60MVO dia;
    dia.DataEmissao = Biblioteca::DataParaIso(ecf.DataMovimento().date());
    dia.SerieImpressora = ecf.NumSerie();
    dia.NumeroEquipamento = Inteiro(ecf.NumECF());
    dia.ModeloDocumentoFiscal = impressora->ModeloDocumentoFiscal;
    // The counters are read as they stand before the Z, which itself takes the next COO and CRZ:
    // with COO 149 and CRZ 36 on the printer, the day is recorded with 150 and 37.
    dia.COOFinal = Inteiro(ecf.NumCOO()) + 1;
    dia.CRZ = Inteiro(ecf.NumCRZ()) + 1;
    // A printer that does not tell the day's first COO (the plain-printer emulator, for
    // one): the one after the printer's previous Z, or the Z's own without one.
    const QString cooInicial = ecf.NumCOOInicial().trimmed();
    dia.COOInicial = cooInicial.isEmpty() ? PrimeiroCOODoDia(IdImpressora, dia.CRZ, dia.COOFinal) : Inteiro(cooInicial);
    dia.CRO = Inteiro(ecf.NumCRO());
    dia.VendaBruta = ecf.VendaBruta();
    dia.GrandeTotal = ecf.GrandeTotal();
    Totais = Linhas60A(*ecf.DadosReducaoZClass(), 0);
    return dia;
}

// The Z of this record is already made, so its COO and CRZ are taken as they are, without the + 1
// of LeDiaSintegraReducaoZ.
TSintegra60MVO Comum::DiaSintegraDoRegistro(const TZIVoECFDadosRZ& Z, QList<TSintegra60AVO>& Totais)
{
    TSintegra60MVO dia;
    dia.DataEmissao = Biblioteca::DataParaIso(Z.DataDoMovimento());
    dia.SerieImpressora = Z.NumeroDeSerie;
    dia.NumeroEquipamento = Inteiro(Z.NumeroDoECF);
    dia.ModeloDocumentoFiscal = QStringLiteral("2D");
    dia.COOInicial = Inteiro(Z.NumeroCOOInicial);
    dia.COOFinal = Z.COO;
    dia.CRZ = Z.CRZ;
    dia.CRO = Z.CRO;
    dia.VendaBruta = Total(Z.ValorVendaBruta);
    dia.GrandeTotal = Total(Z.ValorGrandeTotal);
    Totais = Linhas60A(Z, 0);
    return dia;
}

void Comum::GravaDiaSintegra(TSintegra60MVO& Dia, QList<TSintegra60AVO>& Totais)
{
    // One transaction covers both tables, so Confirma is reached only once the 60M and its 60A
    // rows are both stored. Grava60M has to come first, because the totals take their Id60M from
    // Dia.Id.
    ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
    TSintegraController::Grava60M(Dia);
    for (TSintegra60AVO& t : Totais)
        t.Id60M = Dia.Id;
    TSintegraController::Grava60A(Totais);
    transacao.Confirma();
}

// Has to run before the Z is issued: LeDiaSintegraReducaoZ adds one to the printer's counters, and
// afterwards they would point one Z too far.
void GravaSintegraReducaoZ(int IdImpressora)
{
    QList<TSintegra60AVO> totais;
    TSintegra60MVO dia = Comum::LeDiaSintegraReducaoZ(IdImpressora, totais);
    Comum::GravaDiaSintegra(dia, totais);
}

// Catches up on a day that was not stored, from the printer's last Z. A std::exception is only
// logged, so a failing printer or database does not stop the caller.
void GravaDadosReducaoZSintegra()
{
    try {
        // With yesterday already stored there is nothing to catch up on, and the printer is not
        // asked at all.
        if (ExisteDia(Hoje().addDays(-1)))
            return;
        TZIVoECF& ecf = ECF();
        ecf.DadosUltimaReducaoZ();
        const TZIVoECFDadosRZ& z = *ecf.DadosReducaoZClass();
        // The last Z may be older than yesterday, for example after a closed day, so its own date
        // is checked too; otherwise the same day would be stored twice. An invalid date means
        // there is no usable Z to record.
        if (!z.DataDoMovimento().isValid() || ExisteDia(z.DataDoMovimento()))
            return;
        QList<TSintegra60AVO> totais;
        TSintegra60MVO dia = Comum::DiaSintegraDoRegistro(z, totais);
        Comum::GravaDiaSintegra(dia, totais);
    } catch (const std::exception& e) {
        qCWarning(lcSintegra) << "GravaDadosReducaoZSintegra" << e.what();
    }
}

}  // namespace UPAF

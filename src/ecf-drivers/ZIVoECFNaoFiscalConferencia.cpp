// The plain-printer emulator's state file held against its detail memory at every
// activation (and taken over the one operation a stop left in the detail memory alone),
// the detail memory completed with what it must keep (the Z's, the state), and the state
// file rebuilt from the detail memory when it is lost or an older copy.

#include "ZIVoECFNaoFiscal.h"

#include "Currency.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Rateio.h"
#include "Relogio.h"
#include "Textos.h"

#include <QFile>

#include <cstring>
#include <optional>

namespace {

double CentavosNF(double v) { return ArredondaDecimais(v, 2, raMeioAcima); }
QString CampoDaFita(const QByteArray& Campo) { return QString::fromUtf8(QByteArray::fromPercentEncoding(Campo)); }
QString ValorNF(double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }

// One record of the detail memory: its kind, its COO and its fields (the first two
// included), as written.
struct TRegistroFita {
    char Tipo = 0;
    int COO = 0;
    QByteArrayList Campos;
    QString Texto(int i) const { return CampoDaFita(Campos.value(i)); }
    double Numero(int i) const { return Texto(i).toDouble(); }
    int Inteiro(int i) const { return Texto(i).toInt(); }
};

// The record of a line of the detail memory, when it is one of the kinds Tipos.
std::optional<TRegistroFita> RegistroDaFita(QByteArrayView Linha, const char* Tipos)
{
    if (Linha.size() < 2 || Linha.at(1) != '|' || !std::strchr(Tipos, Linha.at(0)))
        return std::nullopt;
    TRegistroFita g;
    g.Tipo = Linha.at(0);
    g.Campos = Linha.toByteArray().split('|');
    bool ok = false;
    g.COO = g.Campos.value(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return g;
}

// An item's total as the printer made it: quantity times price, to the cent, rounded
// (ABNT) or cut.
double TotalDoItem(const TZIVoECFNaoFiscalItemCupom& Item, bool Arredonda)
{
    const double v = Item.Qtd * Item.ValorUnit;
    return Arredonda ? ArredondaDecimais(v, 2, raABNT) : TruncaDecimais(v, 2);
}

// The fields each kind of record has when whole.
int CamposDoRegistro(char Tipo)
{
    switch (Tipo) {
    case 'D': return 12;
    case 'I': return 11;
    case 'C': case 'F': return Tipo == 'C' ? 3 : 2;
    case 'S': return 4;
    case 'P': case 'N': return 5;
    case 'X': case 'Z': case 'E': return 3;
    case 'K': return 2;
    default: return -1;
    }
}

}  // namespace

// ---- what the detail memory holds

TZIVoECFNaoFiscal::TResumoMFD TZIVoECFNaoFiscal::ResumoMFD(const TFitaLida& Fita, const QString& Arquivo)
{
    TResumoMFD r;
    int zDoUltimo = 0;  // the Z record of the last document, dropped when it is told again
    std::optional<TRegistroFita> estado;
    auto desordem = [&r](const QString& Texto) {
        if (r.Desordem.isEmpty())
            r.Desordem = Texto;
    };
    for (const TLinhaFita& l : Fita.Linhas) {
        const std::optional<TRegistroFita> lido = RegistroDaFita(Fita.Registro(l), "DKZE");
        if (!lido || lido->Campos.size() != CamposDoRegistro(lido->Tipo))
            continue;
        const TRegistroFita& g = *lido;
        switch (g.Tipo) {
        case 'D':
            if (r.UltimoCOO == 0)
                r.PrimeiroCOO = g.COO;
            else if (g.COO == r.UltimoCOO) {
                // Told again: the state file was not written with the first telling.
                if (r.UltimoGravado)
                    desordem(QStringLiteral("o COO %1 está duas vezes na memória de fita detalhe (%2), a primeira já "
                                            "gravada no estado.")
                                 .arg(g.COO)
                                 .arg(Arquivo));
                r.Reducoes.remove(g.COO);
                r.RegistrosZ.remove(zDoUltimo);
            } else if (g.COO != r.UltimoCOO + 1)
                desordem(QStringLiteral("a memória de fita detalhe (%1) passa do COO %2 ao %3.")
                             .arg(Arquivo)
                             .arg(r.UltimoCOO)
                             .arg(g.COO));
            zDoUltimo = 0;
            r.UltimoCOO = g.COO;
            r.UltimoGravado = false;
            r.CCF = g.Inteiro(4);
            r.GNF = g.Inteiro(5);
            r.GRG = g.Inteiro(6);
            r.CDC = g.Inteiro(7);
            if (g.Texto(2) == u"RZ")
                r.Reducoes.insert(g.COO, g.Inteiro(8));
            break;
        case 'K':
            if (g.COO == r.UltimoCOO)
                r.UltimoGravado = true;
            break;
        case 'Z': {
            TZIVoECFNaoFiscalReducaoZ z;
            const QString texto = g.Texto(2);
            if (!TZIVoECFNaoFiscalReducaoZ::DoTexto(texto, z)) {
                desordem(QStringLiteral("a memória de fita detalhe (%1) tem uma Redução Z ilegível (COO %2).")
                             .arg(Arquivo)
                             .arg(g.COO));
                break;
            }
            r.RegistrosZ.insert(z.CRZ, texto);
            if (g.COO == r.UltimoCOO)
                zDoUltimo = z.CRZ;
            break;
        }
        case 'E':
            estado = g;
            break;
        }
    }
    if (estado)
        r.UltimoEstado = estado->Texto(2);
    // Whether the state kept last is the memory's last word (nothing written after it).
    r.EstadoPorUltimo = false;
    for (qsizetype i = Fita.Linhas.size() - 1; i >= 0; --i) {
        const QByteArrayView linha = Fita.Registro(Fita.Linhas.at(i)).trimmed();
        if (!linha.isEmpty()) {
            r.EstadoPorUltimo = linha.startsWith("E|");
            break;
        }
    }
    return r;
}

// ---- the state file against the detail memory

void TZIVoECFNaoFiscal::ConfereMemoria(const TResumoMFD& Fita) const
{
    const QString variaveis = QStringLiteral("Variaveis");
    // The grand total and the day's gross sale are never below zero, and the grand total
    // never goes back from one Z to the next.
    if (fsE.GrandeTotal < 0)
        MemoriaDanificada(QStringLiteral("[%1] GrandeTotal=%2 é negativo.").arg(variaveis, FloatToStr(fsE.GrandeTotal)));
    if (fsE.VendaBruta < 0)
        MemoriaDanificada(QStringLiteral("[%1] VendaBruta=%2 é negativa.").arg(variaveis, FloatToStr(fsE.VendaBruta)));
    for (int i = 0; i < fsE.Reducoes.size(); ++i) {
        const TZIVoECFNaoFiscalReducaoZ& z = fsE.Reducoes.at(i);
        if (z.GrandeTotal < 0 || z.VendaBruta < 0)
            MemoriaDanificada(QStringLiteral("a Redução Z %1 tem um total negativo (grande total %2, venda bruta %3).")
                                  .arg(z.CRZ)
                                  .arg(ValorNF(z.GrandeTotal), ValorNF(z.VendaBruta)));
        if (i > 0 && z.GrandeTotal < fsE.Reducoes.at(i - 1).GrandeTotal - 0.005)
            MemoriaDanificada(QStringLiteral("o grande total da Redução Z %1 (%2) é menor que o da Redução Z %3 (%4).")
                                  .arg(z.CRZ)
                                  .arg(ValorNF(z.GrandeTotal))
                                  .arg(fsE.Reducoes.at(i - 1).CRZ)
                                  .arg(ValorNF(fsE.Reducoes.at(i - 1).GrandeTotal)));
    }
    // Counters and the grand total never go back: none is behind the last Z ...
    if (!fsE.Reducoes.isEmpty()) {
        const TZIVoECFNaoFiscalReducaoZ& z = fsE.Reducoes.last();
        auto atras = [&](const char* Chave, double Valor, double NaZ, bool Dinheiro = false) {
            if (Valor < NaZ - (Dinheiro ? 0.005 : 0))
                MemoriaDanificada(QStringLiteral("[%1] %2=%3 é menor que o da Redução Z %4 (%5).")
                                      .arg(variaveis, QLatin1String(Chave),
                                           Dinheiro ? FloatToStr(Valor) : QString::number(qint64(Valor)))
                                      .arg(z.CRZ)
                                      .arg(Dinheiro ? FloatToStr(NaZ) : QString::number(qint64(NaZ))));
        };
        atras("NumCupom", fsE.NumCupom, z.COO);
        atras("NumCCF", fsE.NumCCF, z.CCF);
        atras("NumGNF", fsE.NumGNF, z.GNF);
        atras("NumGRG", fsE.NumGRG, z.GRG);
        atras("NumCDC", fsE.NumCDC, z.CDC);
        atras("GrandeTotal", fsE.GrandeTotal, z.GrandeTotal, true);
        if (fsE.Dia.date() < z.DataMovimento)
            MemoriaDanificada(QStringLiteral("[%1] DiaMovimento=%2 é anterior ao da Redução Z %3 (%4).")
                                  .arg(variaveis, fsE.Dia.date().toString(QStringLiteral("dd/MM/yyyy")))
                                  .arg(z.CRZ)
                                  .arg(z.DataMovimento.toString(QStringLiteral("dd/MM/yyyy"))));
        // The tables only grow: each holds every position the last Z totalled.
        const std::pair<const char*, qsizetype> tabelas[] = {
            {"Aliquota", z.Aliquotas.size() - fsE.Aliquotas.size()},
            {"Forma_Pagamento", z.FormasPagamento.size() - fsE.FormasPagamento.size()},
            {"Comprovante_nao_Fiscal", z.ComprovantesNaoFiscais.size() - fsE.ComprovantesNaoFiscais.size()}};
        for (const auto& [secao, faltam] : tabelas)
            if (faltam > 0)
                MemoriaDanificada(QStringLiteral("faltam %1 seções [%2nn] que a Redução Z %3 totalizou.")
                                      .arg(faltam)
                                      .arg(QLatin1String(secao))
                                      .arg(z.CRZ));
    }
    // ... nor behind the detail memory, which runs without a gap from its first COO to
    // the state's and may hold one document more, not yet written with the state file (a
    // stop between the two writes: that document is made again).
    if (!Fita.Desordem.isEmpty())
        FitaDanificada(Fita.Desordem);
    const QString fita = ArqMFD();
    if (Fita.PrimeiroCOO > 0 && Fita.PrimeiroCOO != fsCOOInicialMFD)
        FitaDanificada(QStringLiteral("a memória de fita detalhe (%1) começa no COO %2, e [%3] COOInicialMFD=%4.")
                              .arg(fita)
                              .arg(Fita.PrimeiroCOO)
                              .arg(variaveis)
                              .arg(fsCOOInicialMFD));
    if (Fita.UltimoCOO > fsE.NumCupom + 1 || (Fita.UltimoCOO == fsE.NumCupom + 1 && Fita.UltimoGravado))
        MemoriaDanificada(QStringLiteral("[%1] NumCupom=%2 é menor que o COO %3 da memória de fita detalhe (%4).")
                              .arg(variaveis)
                              .arg(fsE.NumCupom)
                              .arg(Fita.UltimoCOO)
                              .arg(fita));
    if (fsE.NumCupom >= fsCOOInicialMFD && Fita.UltimoCOO < fsE.NumCupom)
        FitaDanificada(Fita.UltimoCOO == 0
                              ? QStringLiteral("a memória de fita detalhe (%1) não tem documento algum, e a impressora "
                                               "emitiu os COO %2 a %3.")
                                    .arg(fita)
                                    .arg(fsCOOInicialMFD)
                                    .arg(fsE.NumCupom)
                              : QStringLiteral("a memória de fita detalhe (%1) termina no COO %2, e [%3] NumCupom=%4: "
                                               "documentos da impressora foram perdidos.")
                                    .arg(fita)
                                    .arg(Fita.UltimoCOO)
                                    .arg(variaveis)
                                    .arg(fsE.NumCupom));
    const bool ultimoPendente = Fita.UltimoCOO == fsE.NumCupom + 1;
    if (Fita.UltimoCOO == fsE.NumCupom) {
        const std::tuple<const char*, int, int> contadores[] = {
            {"NumCCF", fsE.NumCCF, Fita.CCF}, {"NumGNF", fsE.NumGNF, Fita.GNF},
            {"NumGRG", fsE.NumGRG, Fita.GRG}, {"NumCDC", fsE.NumCDC, Fita.CDC}};
        for (const auto& [chave, estado, naFita] : contadores)
            if (estado < naFita)
                MemoriaDanificada(QStringLiteral("[%1] %2=%3 é menor que o do COO %4 da memória de fita detalhe (%5).")
                                      .arg(variaveis, QLatin1String(chave))
                                      .arg(estado)
                                      .arg(Fita.UltimoCOO)
                                      .arg(naFita));
    }
    // Every Z: each Z document of the detail memory is a Z of the fiscal memory, of the
    // same COO and the same line; each Z of the fiscal memory since the detail memory began
    // is one of its documents.
    auto naMemoria = [this](int CRZ) -> const TZIVoECFNaoFiscalReducaoZ* {
        const int i = CRZ - fsCRZInicialMemoria;
        return i >= 0 && i < fsE.Reducoes.size() ? &fsE.Reducoes.at(i) : nullptr;
    };
    for (auto d = Fita.Reducoes.cbegin(); d != Fita.Reducoes.cend(); ++d) {
        if (ultimoPendente && d.key() == Fita.UltimoCOO)
            continue;
        const TZIVoECFNaoFiscalReducaoZ* z = naMemoria(d.value());
        if (!z)
            MemoriaDanificada(QStringLiteral("a Redução Z %1 (COO %2) da memória de fita detalhe não está na memória "
                                             "fiscal ([%3] ReducoesZ=%4).")
                                  .arg(d.value())
                                  .arg(d.key())
                                  .arg(variaveis)
                                  .arg(fsE.ReducoesZ));
        if (z->COO != d.key())
            MemoriaDanificada(QStringLiteral("a Redução Z %1 é o COO %2 na memória fiscal e o COO %3 na memória de fita "
                                             "detalhe.")
                                  .arg(d.value())
                                  .arg(z->COO)
                                  .arg(d.key()));
    }
    for (const TZIVoECFNaoFiscalReducaoZ& z : fsE.Reducoes)
        if (z.COO >= fsCOOInicialMFD && z.COO <= Fita.UltimoCOO && !Fita.Reducoes.contains(z.COO))
            MemoriaDanificada(QStringLiteral("a Redução Z %1 (COO %2) da memória fiscal não está na memória de fita "
                                             "detalhe (%3).")
                                  .arg(z.CRZ)
                                  .arg(z.COO)
                                  .arg(fita));
    for (auto r = Fita.RegistrosZ.cbegin(); r != Fita.RegistrosZ.cend(); ++r) {
        const TZIVoECFNaoFiscalReducaoZ* z = naMemoria(r.key());
        if (!z && ultimoPendente && Fita.Reducoes.value(Fita.UltimoCOO) == r.key())
            continue;
        if (!z || z->Texto() != r.value())
            MemoriaDanificada(z ? QStringLiteral("a Redução Z %1 da memória fiscal não é a que a memória de fita detalhe "
                                                 "registrou.")
                                      .arg(r.key())
                                : QStringLiteral("a Redução Z %1 da memória de fita detalhe não está na memória fiscal "
                                                 "([%2] ReducoesZ=%3).")
                                      .arg(r.key())
                                      .arg(variaveis)
                                      .arg(fsE.ReducoesZ));
    }
}

void TZIVoECFNaoFiscal::CompletaMFD(const TResumoMFD& Fita, bool Ancora)
{
    // The Z's of a fiscal memory kept before the detail memory kept its Z's.
    for (const TZIVoECFNaoFiscalReducaoZ& z : fsE.Reducoes)
        if (!Fita.RegistrosZ.contains(z.CRZ))
            AnotaMFD({QStringLiteral("Z"), QString::number(z.COO), z.Texto()});
    // The state as it is now, unless the detail memory ends with it: a rebuild starts from
    // the last one, and nothing a stop cut short lies between it and the documents after.
    // A detail memory from before the chain gets it whatever it ends with: the first
    // chained record, whose digest holds every line before it.
    const QString estado = TextoEstado();
    if (Ancora || !Fita.EstadoPorUltimo || estado != Fita.UltimoEstado)
        AnotaMFD({QStringLiteral("E"), QString::number(fsE.NumCupom), estado});
    if (!fsMFDPendente.isEmpty())
        GravaArqINI();
}

bool TZIVoECFNaoFiscal::LevaEstadoAdiante(const TFitaLida& Fita, qint64 FimNoEstado)
{
    const qsizetype de = FimNoEstado == 0 ? 0 : Fita.LinhaQueTerminaEm(FimNoEstado) + 1;
    // The groups after the state's place: the printed lines of a report (no state of their
    // own) and at most one operation, the last, a stop kept from the state file.
    int operacoes = 0, ultimoCOO = 0;
    bool operacaoNoGrupo = false, ultimaEhOperacao = false;
    for (qsizetype i = de; i < Fita.Linhas.size(); ++i) {
        const QByteArrayView registro = Fita.Registro(Fita.Linhas.at(i));
        if (const std::optional<TRegistroFita> g = RegistroDaFita(registro, "DICSPNFXZE")) {
            operacaoNoGrupo = true;
            ultimoCOO = g->COO;
        }
        if (Fita.Linhas.at(i).FechaGrupo) {
            operacoes += operacaoNoGrupo ? 1 : 0;
            ultimaEhOperacao = operacaoNoGrupo;
            operacaoNoGrupo = false;
        }
    }
    if (operacoes == 0)
        return false;
    if (operacoes > 1 || !ultimaEhOperacao)
        MemoriaDanificada(QStringLiteral("o estado foi gravado com a memória de fita detalhe (%1) no COO %2, e ela "
                                         "registra depois dele %3 operações, até o COO %4: o arquivo é de antes delas "
                                         "(uma cópia mais antiga).")
                              .arg(ArqMFD())
                              .arg(fsE.NumCupom)
                              .arg(operacoes)
                              .arg(ultimoCOO));
    RefazRegistros(Fita, de, [this](const QString& Motivo) {
        MemoriaDanificada(
            QStringLiteral("a operação que a memória de fita detalhe (%1) registra depois do estado não o leva adiante: %2")
                .arg(ArqMFD(), Motivo));
    });
    return true;
}

// ---- the rebuild

TZIVoECFNaoFiscal::TReconstrucao TZIVoECFNaoFiscal::ReconstroiMemoria(const QString& SerieEsperada)
{
    return Reconstroi(SerieEsperada, true);
}

TZIVoECFNaoFiscal::TReconstrucao TZIVoECFNaoFiscal::SimulaReconstrucao(const QString& SerieEsperada)
{
    return Reconstroi(SerieEsperada, false);
}

TZIVoECFNaoFiscal::TReconstrucao TZIVoECFNaoFiscal::Reconstroi(const QString& SerieEsperada, bool Grava)
{
    if (Ativo())
        throw EZIVoECFErro(QStringLiteral("A memória do emulador só é reconstruída com a impressora desativada."));
    // Nothing of a memory that is not written stays to be read (its activation reads it).
    struct TFim {
        TZIVoECFNaoFiscal& D;
        bool Valor;
        bool Esquece = true;
        ~TFim()
        {
            D.fsReconstruindo = Valor;
            if (Esquece)
                D.EsqueceMemoria();
        }
    } fim{*this, fsReconstruindo};
    fsReconstruindo = true;
    const TReconstrucao r = RefazMemoria(SerieEsperada, Grava);
    fim.Esquece = !Grava;
    return r;
}

void TZIVoECFNaoFiscal::RefazRegistros(const TFitaLida& Fita, qsizetype De,
                                       const std::function<void(const QString&)>& Recusa)
{
    auto erro = [&Recusa](int COO, const QString& Texto) {
        const QString motivo = QStringLiteral("%1 (COO %2).").arg(Texto).arg(COO);
        Recusa(motivo);
        throw EZIVoECFMemoriaInvalida(motivo);
    };
    // The rounding of each item of the open coupon (those of the kept state: the
    // printer's setting).
    QList<bool> arredonda(fsE.ItensCupom.size(), ArredondaItemMFD());
    // The state before the last document opened, put back when it is told again.
    TEstadoNF antesDoUltimo = fsE;
    QList<TZIVoECFNaoFiscalCNFCupom> cnfAntesDoUltimo = fsCNFCupom;
    QList<bool> arredondaAntesDoUltimo = arredonda;
    std::optional<TZIVoECFNaoFiscalReducaoZ> reducaoFeita;
    bool houveDocumento = false;
    auto limpaDocumento = [&] {
        fsE.ItensCupom.clear();
        fsE.PagamentosCupom.clear();
        fsCNFCupom.clear();
        arredonda.clear();
        fsE.TotalPago = 0;
        fsE.SubTotal = 0;
    };
    for (qsizetype i = De; i < Fita.Linhas.size(); ++i) {
        const std::optional<TRegistroFita> lido = RegistroDaFita(Fita.Registro(Fita.Linhas.at(i)), "DICSPNFXZE");
        if (!lido || lido->Campos.size() != CamposDoRegistro(lido->Tipo))
            continue;
        const TRegistroFita& g = *lido;
        const int coo = g.COO;
        switch (g.Tipo) {
        case 'E': {
            // The state a table or the summer time left (its fiscal memory is the one held).
            const QList<TZIVoECFNaoFiscalReducaoZ> reducoes = fsE.Reducoes;
            LeEstado(TIniFile::DoTexto(g.Texto(2)), true, 0);
            fsE.Reducoes = reducoes;
            arredonda = QList<bool>(fsE.ItensCupom.size(), ArredondaItemMFD());
            break;
        }
        case 'D': {
            if (coo == fsE.NumCupom && houveDocumento) {
                fsE = antesDoUltimo;
                fsCNFCupom = cnfAntesDoUltimo;
                arredonda = arredondaAntesDoUltimo;
            } else if (coo != fsE.NumCupom + 1)
                erro(coo, QStringLiteral("o documento não segue o COO %1").arg(fsE.NumCupom));
            antesDoUltimo = fsE;
            cnfAntesDoUltimo = fsCNFCupom;
            arredondaAntesDoUltimo = arredonda;
            reducaoFeita.reset();
            houveDocumento = true;
            const QString denominacao = g.Texto(2);
            const QDateTime emissao = QDateTime::fromString(g.Texto(3), QStringLiteral("yyyyMMddHHmmss"));
            const QDate dia = QDate::fromString(g.Texto(9), QStringLiteral("yyyyMMdd"));
            if (!emissao.isValid() || !dia.isValid())
                erro(coo, QStringLiteral("a abertura do documento é ilegível"));
            if (g.Inteiro(8) != fsE.ReducoesZ + 1)
                erro(coo, QStringLiteral("o documento é do dia da Redução Z %1, e a memória está na %2")
                              .arg(g.Inteiro(8))
                              .arg(fsE.ReducoesZ + 1));
            // Another day since the last document: the printer asked for a Z or an X first.
            const bool outroDia = emissao.date() > fsE.Dia.date();
            if (denominacao == u"RZ") {
                // A Z on a later day than the day it closes is the Z the printer asked for.
                if (outroDia)
                    fsE.Estado = estRequerZ;
                const TZIVoECFNaoFiscalReducaoZ z = FechaDia(emissao);
                if (dia != z.DataMovimento)
                    erro(coo, QStringLiteral("a Redução Z fecha o dia %1, e o movimento é de %2")
                                  .arg(dia.toString(QStringLiteral("dd/MM/yyyy")),
                                       z.DataMovimento.toString(QStringLiteral("dd/MM/yyyy"))));
                reducaoFeita = z;
                arredonda.clear();
                fsE.COOFinal = coo;
                fsE.Dia = QDateTime(emissao.date(), QTime(0, 0));
                fsE.COOInicial = 0;
            } else if (denominacao == u"CA") {
                // The cancellation of the closed coupon: its totals went back with its X.
            } else if (denominacao == u"LX") {
                limpaDocumento();
                ++fsE.LeiturasX;
                const bool novoDia = outroDia || fsE.Estado == estRequerZ || fsE.Estado == estRequerX;
                fsE.Estado = estLivre;
                fsE.COOFinal = coo;
                if (novoDia) {
                    fsE.Dia = QDateTime(emissao.date(), QTime(0, 0));
                    fsE.COOInicial = coo;
                } else if (fsE.COOInicial == 0)
                    fsE.COOInicial = coo;
                if (dia != fsE.Dia.date())
                    erro(coo, QStringLiteral("a leitura é do dia %1, e o movimento de %2")
                                  .arg(dia.toString(QStringLiteral("dd/MM/yyyy")),
                                       fsE.Dia.date().toString(QStringLiteral("dd/MM/yyyy"))));
            } else if (denominacao == u"CF" || denominacao == u"CN" || denominacao == u"CC" || denominacao == u"RG" ||
                       denominacao == u"MF") {
                limpaDocumento();
                if (denominacao == u"CF")
                    fsE.Estado = estVenda;
                else if (denominacao == u"CN")
                    fsE.Estado = estNaoFiscal;
                else if (denominacao != u"MF")
                    fsE.Estado = estRelatorio;
                if (denominacao == u"RG")
                    ++fsE.NumCER;
                fsE.COOFinal = coo;
                if (fsE.COOInicial == 0)
                    fsE.COOInicial = coo;
            } else
                erro(coo, QStringLiteral("o documento \"%1\" não é um documento da impressora").arg(denominacao));
            fsE.NumCupom = coo;
            fsE.NumCCF = g.Inteiro(4);
            fsE.NumGNF = g.Inteiro(5);
            fsE.NumGRG = g.Inteiro(6);
            fsE.NumCDC = g.Inteiro(7);
            break;
        }
        case 'Z': {
            TZIVoECFNaoFiscalReducaoZ z;
            if (!TZIVoECFNaoFiscalReducaoZ::DoTexto(g.Texto(2), z))
                erro(coo, QStringLiteral("a Redução Z é ilegível"));
            if (!reducaoFeita || coo != fsE.NumCupom || reducaoFeita->Texto() != g.Texto(2))
                erro(coo, QStringLiteral("a Redução Z %1 refeita dos documentos do dia não é a que a impressora "
                                         "gravou")
                              .arg(z.CRZ));
            break;
        }
        case 'I': {
            if (coo != fsE.NumCupom || fsE.Estado != estVenda)
                erro(coo, QStringLiteral("um item fora de um cupom aberto"));
            const int pos = g.Inteiro(8);
            if (g.Inteiro(2) != fsE.ItensCupom.size() + 1 || pos < 0 || pos >= fsE.Aliquotas.size())
                erro(coo, QStringLiteral("o item %1 (alíquota %2) não segue os %3 do cupom")
                              .arg(g.Inteiro(2))
                              .arg(pos)
                              .arg(fsE.ItensCupom.size()));
            TZIVoECFNaoFiscalItemCupom it;
            it.Codigo = g.Texto(3);
            it.Descricao = g.Texto(4);
            it.Qtd = g.Numero(5);
            it.ValorUnit = g.Numero(6);
            it.PosAliq = pos;
            const bool a = g.Texto(10) == u"A";
            SomaItem(it, TotalDoItem(it, a), g.Numero(9));
            arredonda << a;
            break;
        }
        case 'C': {
            const int n = g.Inteiro(2);
            if (coo != fsE.NumCupom || fsE.Estado != estVenda || n < 1 || n > fsE.ItensCupom.size() ||
                fsE.ItensCupom.at(n - 1).Qtd == 0)
                erro(coo, QStringLiteral("o cancelamento do item %1 não é de um item vendido").arg(n));
            TiraItem(n, TotalDoItem(fsE.ItensCupom.at(n - 1), arredonda.value(n - 1)));
            break;
        }
        case 'S': {
            const TZIVoECFEstado e = fsE.Estado;
            if (coo != fsE.NumCupom || (e != estVenda && e != estNaoFiscal))
                erro(coo, QStringLiteral("um subtotal fora de um documento aberto"));
            Subtotaliza(CentavosNF(g.Numero(2)), e);
            if (QString::number(fsE.SubTotal, 'f', 2) != g.Texto(3))
                erro(coo, QStringLiteral("o subtotal refeito, %1, não é o que a impressora gravou, %2")
                              .arg(QString::number(fsE.SubTotal, 'f', 2), g.Texto(3)));
            break;
        }
        case 'P': {
            if (coo != fsE.NumCupom || fsE.Estado != estPagamento)
                erro(coo, QStringLiteral("um pagamento fora de um documento em pagamento"));
            const QString descricao = g.Texto(3);
            const double valor = g.Numero(4);
            qsizetype pos = -1;
            for (qsizetype k = 0; k < fsE.FormasPagamento.size() && pos < 0; ++k)
                if (fsE.FormasPagamento.at(k).Descricao == descricao)
                    pos = k;
            if (pos < 0)
                erro(coo, QStringLiteral("a forma de pagamento \"%1\" não está na tabela").arg(descricao));
            Paga(int(pos), valor);
            break;
        }
        case 'N': {
            const int pos = g.Inteiro(3);
            if (coo != fsE.NumCupom || fsE.Estado != estNaoFiscal || pos < 0 ||
                pos >= fsE.ComprovantesNaoFiscais.size())
                erro(coo, QStringLiteral("um item não fiscal fora de um comprovante aberto"));
            SomaItemNaoFiscal(pos, g.Numero(4));
            break;
        }
        case 'F':
            if (coo != fsE.NumCupom)
                erro(coo, QStringLiteral("o fechamento não é do último documento"));
            fsE.Estado = estLivre;
            fsE.TotalPago = 0;
            break;
        case 'X': {
            if (coo != fsE.NumCupom)
                erro(coo, QStringLiteral("o cancelamento não é do último documento"));
            if (QString::number(CentavosNF(fsE.SubTotal), 'f', 2) != g.Texto(2))
                erro(coo, QStringLiteral("o total cancelado refeito, %1, não é o que a impressora gravou, %2")
                              .arg(QString::number(CentavosNF(fsE.SubTotal), 'f', 2), g.Texto(2)));
            Cancela(fsE.ItensCupom.isEmpty() && (!fsCNFCupom.isEmpty() || fsE.Estado == estNaoFiscal));
            arredonda.clear();
            break;
        }
        default:
            break;
        }
    }

}

TZIVoECFNaoFiscal::TReconstrucao TZIVoECFNaoFiscal::RefazMemoria(const QString& SerieEsperada, bool Grava)
{
    fsNumSerie.clear();
    fsNumECF.clear();
    fsCRO = 1;
    DefineArquivos();
    for (const QString& arquivo : {fsArqINI, ArqBuf(), ArqMFD()})
        ConfereArquivoDaMemoria(arquivo);
    const QString arquivoFita = ArqMFD();
    auto recusa = [&arquivoFita](const QString& Motivo) {
        throw EZIVoECFMemoriaInvalida(
            QStringLiteral("A memória do emulador não pode ser reconstruída de %1: %2").arg(arquivoFita, Motivo));
    };
    const TFitaLida lida = LeFitaDetalhe();
    // Never from a detail memory whose chain is broken.
    if (!lida.Dano.isEmpty())
        recusa(lida.Dano);
    if (lida.Linhas.isEmpty())
        recusa(QStringLiteral("o arquivo não existe ou está vazio."));
    qsizetype base = -1;
    QMap<int, QString> registrosZ;
    for (qsizetype i = 0; i < lida.Linhas.size(); ++i) {
        const std::optional<TRegistroFita> lido = RegistroDaFita(lida.Registro(lida.Linhas.at(i)), "EZ");
        if (!lido || lido->Campos.size() != CamposDoRegistro(lido->Tipo))
            continue;
        const TRegistroFita& g = *lido;
        if (g.Tipo == 'E')
            base = i;
        else if (g.Tipo == 'Z') {
            TZIVoECFNaoFiscalReducaoZ z;
            if (TZIVoECFNaoFiscalReducaoZ::DoTexto(g.Texto(2), z))
                registrosZ.insert(z.CRZ, g.Texto(2));
        }
    }
    if (base < 0)
        recusa(QStringLiteral("ela não guarda um estado da impressora de onde partir."));

    // The state kept last, and its fiscal memory from the Z records.
    fsE = TEstadoNF();
    fsCNFCupom.clear();
    fsMFDPendente.clear();
    fsMFDNoSnapshot = 0;
    LeEstado(TIniFile::DoTexto(RegistroDaFita(lida.Registro(lida.Linhas.at(base)), "E")->Texto(2)), true, 0);
    fsE.Reducoes.clear();
    for (int crz = fsCRZInicialMemoria; crz <= fsE.ReducoesZ; ++crz) {
        TZIVoECFNaoFiscalReducaoZ z;
        if (!registrosZ.contains(crz) || !TZIVoECFNaoFiscalReducaoZ::DoTexto(registrosZ.value(crz), z))
            recusa(QStringLiteral("a Redução Z %1 não está nela.").arg(crz));
        fsE.Reducoes << z;
    }

    // Never from a detail memory without its chain for a printer known to have one.
    ConfereEncadeamento(SerieEsperada, nullptr, lida);
    ConfereEncadeamento(fsNumSerie, nullptr, lida);

    // The documents after it, done again as the printer did them.
    RefazRegistros(lida, base + 1, recusa);

    if (!SerieEsperada.trimmed().isEmpty() && !Trim(fsNumSerie).isEmpty() &&
        Trim(fsNumSerie).toUpper() != SerieEsperada.trimmed().toUpper())
        recusa(QStringLiteral("ela é da impressora de série %1, e a deste caixa é a %2.")
                   .arg(Trim(fsNumSerie), SerieEsperada.trimmed()));
    // The rebuilt memory held against the detail memory as an activation holds it.
    ConfereMemoriaFiscal();
    ConfereMemoria(ResumoMFD(lida, arquivoFita));
    // Never behind the state file it would replace: a detail memory that holds the place
    // that file was written at holds all of it; else (one that ends before it: cut, or
    // an older copy; a file from before the chain) the file's counters and grand total, as
    // far as it tells them, are not ahead of the rebuild.
    if (QFile::exists(fsArqINI)) {
        const TIniFile antes(fsArqINI);
        const QString variaveis = QStringLiteral("Variaveis");
        auto numero = [&antes, &variaveis](const char* Chave) -> std::optional<double> {
            double v = 0;
            if (!antes.ValueExists(variaveis, QLatin1String(Chave)) ||
                !TryStrToFloat(antes.ReadString(variaveis, QLatin1String(Chave)), v))
                return std::nullopt;
            return v;
        };
        bool okFim = false, okResumo = false;
        const qint64 fim = Trim(antes.ReadString(variaveis, QStringLiteral("FimMFD"))).toLongLong(&okFim);
        const quint64 resumo = Trim(antes.ReadString(variaveis, QStringLiteral("ResumoMFD"))).toULongLong(&okResumo, 16);
        const bool contido = okFim && okResumo && fim <= lida.Fim &&
                             (fim == 0 ? resumo == 0 : lida.LinhaQueTerminaEm(fim) >= 0 && lida.ResumoEm(fim) == resumo);
        QStringList atras;
        int cooAntes = fsE.NumCupom;
        if (!contido) {
            if (const auto coo = numero("NumCupom"); coo && *coo > fsE.NumCupom) {
                cooAntes = int(*coo);
                atras << QStringLiteral("o COO %1 (ela refaz até o %2)").arg(cooAntes).arg(fsE.NumCupom);
            }
            if (const auto crz = numero("ReducoesZ"); crz && *crz > fsE.ReducoesZ)
                atras << QStringLiteral("a Redução Z %1 (ela refaz até a %2)").arg(qint64(*crz)).arg(fsE.ReducoesZ);
            if (const auto gt = numero("GrandeTotal"); gt && CentavosNF(*gt) > CentavosNF(fsE.GrandeTotal) + 0.005)
                atras << QStringLiteral("o grande total %1 (ela refaz %2)").arg(ValorNF(*gt), ValorNF(fsE.GrandeTotal));
            if (okFim && fim > lida.Fim)
                atras << QStringLiteral("o byte %1 da memória de fita detalhe (ela termina no %2)").arg(fim).arg(lida.Fim);
        }
        if (!atras.isEmpty())
            recusa(QStringLiteral("o estado %1, que ela substituiria, já tem %2: restaure %3 de uma cópia que chegue "
                                  "ao COO %4.")
                       .arg(fsArqINI, atras.join(QStringLiteral(", ")), arquivoFita)
                       .arg(cooAntes));
    }

    TReconstrucao r;
    r.COO = fsE.NumCupom;
    r.CRZ = fsE.ReducoesZ;
    r.GrandeTotal = CentavosNF(fsE.GrandeTotal);
    r.DiaMovimento = fsE.Dia.date();
    if (!fsE.Reducoes.isEmpty())
        r.DiaUltimaZ = fsE.Reducoes.last().DataMovimento;
    r.Serie = Trim(fsNumSerie);
    if (!Grava)
        return r;
    if (QFile::exists(fsArqINI)) {
        r.ArquivoAnterior = fsArqINI + u'.' + Agora().toString(QStringLiteral("yyyyMMddHHmmss"));
        if (QFile::exists(r.ArquivoAnterior) || !QFile::rename(fsArqINI, r.ArquivoAnterior))
            recusa(QStringLiteral("o arquivo %1 não pôde ser guardado como %2.").arg(fsArqINI, r.ArquivoAnterior));
    }
    fsItensCount = -1;
    fsFimMFD = lida.Fim;
    fsResumoMFD = lida.Resumo;
    GravaArqINI();
    return r;
}

// The Sweda driver's documents other than the coupon: management reports, linked
// receipts and their closing, X and Z, drawer, line feed, cut, summer time, error
// correction, CMC-7 and the identification of the program.

#include "ZIVoECFSweda.h"

#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"

namespace {
QByteArray Preenche(const QByteArray& Bytes, int Largura)
{
    return Bytes.size() >= Largura ? Bytes.left(Largura) : Bytes + QByteArray(Largura - Bytes.size(), ' ');
}
}  // namespace

void TZIVoECFSweda::AbreRelatorioGerencial(int Indice)
{
    SetAguardaImpressao(true);
    if (VersaoSweda() <= swdD)
        fsEsperaMinima = Agora().addSecs(30);
    QByteArray cmd = "13S";
    if (Indice > 0) {
        TZIVoECFRelatorioGerencial* rg = AchaRGIndice(ZerosEsquerda(Indice, 2));
        if (!rg)
            throw EZIVoECFErro(QStringLiteral("Relatório Gerencial: %1 não foi cadastrado.").arg(Indice));
        cmd += Preenche(CodificarPaginaDeCodigoECF(rg->Descricao()), 15);
    }
    EnviaComando(cmd, VersaoSweda() == swdST ? 10 : 50);
}

void TZIVoECFSweda::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    ImprimirLinhaALinha(Linha, "080");
}

void TZIVoECFSweda::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFSweda::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                       const QString& CodComprovanteNaoFiscal, double Valor)
{
    Q_UNUSED(CodComprovanteNaoFiscal);
    Q_UNUSED(Valor);
    bool ok = false;
    const int coo = Trim(COO).toInt(&ok);
    fsCMDVinculado = (ok ? ZerosEsquerda(coo, 4).toLatin1() : QByteArray(4, ' ')) + CodFormaPagto.toLatin1();
    const TZIVoECFSwedaVersao v = VersaoSweda();
    const QByteArray sufixo = v == swdB || v == swdD || v == swdST ? QByteArray(20, ' ') + "01" : QByteArray();
    SetAguardaImpressao(true);
    EnviaComando("1900" + fsCMDVinculado + sufixo, v == swdST ? 5 : 10);
    AguardarEstado({estNaoFiscal}, 2000);
    fsEmVinculado = true;
}

void TZIVoECFSweda::FechaRelatorio()
{
    const TZIVoECFSwedaVersao v = VersaoSweda();
    bool fechou = false;
    const QByteArray r = EnviaComando("28");
    if (r.contains('!')) {
        const int p = PosicaoLetra();
        QByteArray sufixo;
        if (v == swdST)
            sufixo = "N";
        else if ((v == swdB && Trim(fsNumVersao) != QLatin1String("1.1")) || v == swdC)
            sufixo = "NN";
        const QString letra = QString::fromLatin1(r.mid(p - 1, 1)).toUpper();
        const QString nome = Trim(QString::fromLatin1(r.mid(p, 8))).toUpper();
        const QString sub = Trim(QString::fromLatin1(r.mid(p + 8, 2)));
        if ((letra != QLatin1String("C") && nome == QLatin1String("N.FISCAL")) ||
            (sub == QLatin1String("08") && nome == QLatin1String("VENDAS"))) {
            SetAguardaImpressao(true);
            EnviaComando("12" + sufixo, 10);
            if (v == swdD) {
                SetAguardaImpressao(true);
                EnviaComando("12N", 10);
            }
            fechou = true;
        } else if (letra != QLatin1String("C") && nome == QLatin1String("LEIT. X")) {
            SetAguardaImpressao(true);
            EnviaComando("08", 10);
            fechou = true;
        }
    }
    if (v == swdB && fsNumVersao == QLatin1String("1.1") && fsEmVinculado) {
        fsEmVinculado = false;
        try {
            EnviaComando("13N");
            DataHora();
        } catch (const Exception&) {
        }
    }
    if (fechou)
        AguardarEstado({estLivre}, 2000);
}

void TZIVoECFSweda::LeituraX()
{
    SetAguardaImpressao(true);
    EnviaComando("13N", VersaoSweda() == swdST ? 20 : 120);
}

void TZIVoECFSweda::LeituraXSerial(QStringList& Linhas)
{
    Linhas.clear();
    if (VersaoSweda() == swdST)
        LerRelatorioSerial("13|", Linhas);
}

void TZIVoECFSweda::ReducaoZ(const QDateTime& DataHora)
{
    QByteArray cmd = "14";
    if (VersaoSweda() >= swdB)
        cmd += "N";
    if (DataHora.isValid())
        cmd += FormatDateTime(QStringLiteral("ddmmyy"), DataHora).toLatin1();
    SetAguardaImpressao(true);
    if (VersaoSweda() <= swdD)
        fsEsperaMinima = Agora().addSecs(30);
    EnviaComando(cmd, 180);
    AguardarEstado({estLivre, estRequerX}, 5000);
}

void TZIVoECFSweda::AbreGaveta()
{
    const bool vinte = fsModeloSweda == u'B' || fsModeloSweda == u'C' || fsModeloSweda == u'E' ||
                       fsModeloSweda == u'H';
    try {
        EnviaComando(vinte ? "21" : "42");
    } catch (const Exception&) {
        Dorme(300);
    }
}

void TZIVoECFSweda::PulaLinhas(int NumLinhas)
{
    int n = NumLinhas == 0 ? LinhasEntreCupons() : NumLinhas;
    n = std::clamp(n, 0, 9);
    EnviaComando((VersaoSweda() == swdA ? "089D" : "089") + QByteArray::number(n));
}

void TZIVoECFSweda::CortaPapel(bool CorteParcial)
{
    if (fpMFD)
        EnviaComando("087");
    else
        TZIVoECFClass::CortaPapel(CorteParcial);
}

void TZIVoECFSweda::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFSweda::MudaHorarioVerao(bool EHorarioVerao) { EnviaComando(EHorarioVerao ? "36S" : "36N", 3); }

void TZIVoECFSweda::CorrigeEstadoErro(bool Reducao)
{
    TZIVoECFClass::CorrigeEstadoErro(Reducao);
    try {
        EnviaComando("35" + FormatDateTime(QStringLiteral("hhnnssddmmyy"), Agora()).toLatin1());
    } catch (const Exception&) {
    }
}

void TZIVoECFSweda::CancelaImpressaoCheque() { EnviaComando("25"); }

QByteArray TZIVoECFSweda::LeituraCMC7()
{
    QByteArray r;
    if (fpMFD && VersaoSweda() == swdST) {
        const QByteArray resp = EnviaComando("492", 13);
        if (resp.startsWith(".{"))
            r = resp.mid(2, resp.size() - 3);
    }
    Dorme(100);
    return r;
}

void TZIVoECFSweda::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    EnviaComando("57" + Preenche(CodificarPaginaDeCodigoECF(MD5), 42) + Preenche(CodificarPaginaDeCodigoECF(NomeVersao), 42));
}

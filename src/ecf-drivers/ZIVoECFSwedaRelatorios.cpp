// The Sweda driver's documents other than the coupon: management reports, linked
// receipts and their closing, X and Z, drawer, line feed, cut, summer time, error
// correction, CMC-7 and the identification of the program.

#include "ZIVoECFSweda.h"

#include "CamposECF.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace {
// Gives a field its exact width, cutting what is too long: "Real" at 20 is four letters and 16
// blanks. The width is in bytes, so text has to be converted to the printer's code page before it
// comes here.
QByteArray Preenche(const QByteArray& Bytes, int Largura)
{
    return Bytes.size() >= Largura ? Bytes.left(Largura) : Bytes + QByteArray(Largura - Bytes.size(), ' ');
}
}  // namespace

void TZIVoECFSweda::AbreRelatorioGerencial(int Indice)
{
    SetAguardaImpressao(true);
    // Set before the command goes out, so that it already holds when EnviaComando runs; ReducaoZ
    // does the same for these versions.
    if (VersaoSweda() <= swdD)
        fsEsperaMinima = Agora().addSecs(30);
    QByteArray cmd = "13S";
    // Index 0 opens the report without a name. For others the description is looked up under a
    // two-digit index, 3 as "03", and an unknown index stops before anything is sent.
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

// Lines of a linked receipt take the same path and the same "080" command as those of a management
// report.
void TZIVoECFSweda::LinhaCupomVinculado(const QByteArray& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TZIVoECFSweda::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                       const QString& CodComprovanteNaoFiscal, double Valor)
{
    Q_UNUSED(CodComprovanteNaoFiscal);
    Q_UNUSED(Valor);
    bool ok = false;
    const int coo = Trim(COO).toInt(&ok);
    // Kept in a field because ImprimirViasCupomVinculado reopens the receipt with it for each
    // further copy. COO "123" with code "02" gives "012302"; a COO that is not a number becomes
    // four blanks, so the code keeps its place.
    fsCMDVinculado = (ok ? ZerosEsquerda(coo, 4).toLatin1() : QByteArray(4, ' ')) + CodFormaPagto.toLatin1();
    const TZIVoECFSwedaVersao v = VersaoSweda();
    const QByteArray sufixo = v == swdB || v == swdD || v == swdST ? QByteArray(20, ' ') + "01" : QByteArray();
    SetAguardaImpressao(true);
    EnviaComando("1900" + fsCMDVinculado + sufixo, v == swdST ? 5 : 10);
    AguardarEstado({estNaoFiscal}, 2000);
    // Set last, so an opening that raises an error does not mark a linked receipt as open.
    // FechaRelatorio reads and clears it.
    fsEmVinculado = true;
}

void TZIVoECFSweda::FechaRelatorio()
{
    const TZIVoECFSwedaVersao v = VersaoSweda();
    bool fechou = false;
    // The status decides how to close, because each kind of document takes its own command.
    // Without the '!' mark the reply is not examined and no closing command is sent.
    const QByteArray r = EnviaComando("28");
    if (r.contains('!')) {
        const int p = PosicaoLetra();
        QByteArray sufixo;
        if (v == swdST)
            sufixo = "N";
        else if ((v == swdB && Trim(fsNumVersao) != QLatin1String("1.1")) || v == swdC)
            sufixo = "NN";
        // The letter's position is 1-based while mid counts from 0. With p = 10 the letter is the
        // 10th byte, the name the 11th to 18th and the sub-code the 19th and 20th.
        const QString letra = QString::fromLatin1(r.mid(p - 1, 1)).toUpper();
        const QString nome = Trim(QString::fromLatin1(r.mid(p, 8))).toUpper();
        const QString sub = Trim(QString::fromLatin1(r.mid(p + 8, 2)));
        // Letter "C" rules out the closing of an "N.FISCAL" document, but the "VENDAS" case with
        // sub-code 08 is accepted whatever the letter.
        if ((letra != QLatin1String("C") && nome == QLatin1String("N.FISCAL")) ||
            (sub == QLatin1String("08") && nome == QLatin1String("VENDAS"))) {
            SetAguardaImpressao(true);
            EnviaComando("12" + sufixo, 10);
            // This version takes a second closing command, with its own suffix, after the first.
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
        // Cleared before the commands, so that a failure in them does not make the next closing
        // repeat this step. Errors here are swallowed and do not undo the closing above.
        fsEmVinculado = false;
        try {
            EnviaComando("13N");
            DataHora();
        } catch (const Exception&) {
        }
    }
    // Waits for the free state only if a closing command went out; otherwise there is no change to
    // wait for.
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
    // Other versions send nothing and leave the list empty, with no error.
    if (VersaoSweda() == swdST)
        LerRelatorioSerial("13|", Linhas);
}

void TZIVoECFSweda::ReducaoZ(const QDateTime& DataHora)
{
    QByteArray cmd = "14";
    // The suffix comes before the optional date: 31 January 2024 gives "14N310124" from swdB on
    // and "14310124" on swdA.
    if (VersaoSweda() >= swdB)
        cmd += "N";
    if (DataHora.isValid())
        cmd += FormatDateTime(QStringLiteral("ddmmyy"), DataHora).toLatin1();
    SetAguardaImpressao(true);
    if (VersaoSweda() <= swdD)
        fsEsperaMinima = Agora().addSecs(30);
    EnviaComando(cmd, 180);
    // The reduction may end with the printer free or asking for an X reading; either state ends
    // the wait.
    AguardarEstado({estLivre, estRequerX}, 5000);
}

void TZIVoECFSweda::AbreGaveta()
{
    const bool vinte = fsModeloSweda == u'B' || fsModeloSweda == u'C' || fsModeloSweda == u'E' ||
                       fsModeloSweda == u'H';
    try {
        // A failure to open the drawer is not passed on to the caller; it just costs a 300 ms
        // pause.
        EnviaComando(vinte ? "21" : "42");
    } catch (const Exception&) {
        Dorme(300);
    }
}

void TZIVoECFSweda::PulaLinhas(int NumLinhas)
{
    // Zero means the configured spacing between coupons, not "no feed". The clamp keeps the count
    // to the single digit the command carries: 12 lines become 9, sent as "0899", or "089D9" on
    // swdA.
    int n = NumLinhas == 0 ? LinhasEntreCupons() : NumLinhas;
    n = std::clamp(n, 0, 9);
    EnviaComando((VersaoSweda() == swdA ? "089D" : "089") + QByteArray::number(n));
}

void TZIVoECFSweda::CortaPapel(bool CorteParcial)
{
    // With MFD the cut has one form and CorteParcial is ignored; the base class handles the rest.
    if (fpMFD)
        EnviaComando("087");
    else
        TZIVoECFClass::CortaPapel(CorteParcial);
}

// Asks the printer for its current setting and sends the opposite.
void TZIVoECFSweda::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFSweda::MudaHorarioVerao(bool EHorarioVerao) { EnviaComando(EHorarioVerao ? "36S" : "36N", 3); }

void TZIVoECFSweda::CorrigeEstadoErro(bool Reducao)
{
    TZIVoECFClass::CorrigeEstadoErro(Reducao);
    try {
        // Sends the computer's time after the base class's correction: 14:05:09 on 31 January 2024
        // goes as "140509310124". An error here is ignored, so what the base class did still
        // stands.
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
        // Takes off the two opening bytes and the last one: ".{123}" gives "123". Other replies,
        // and printers that are not swdST with MFD, give an empty result.
        if (resp.startsWith(".{"))
            r = resp.mid(2, resp.size() - 3);
    }
    Dorme(100);
    return r;
}

void TZIVoECFSweda::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    // The MD5 goes first and the name second, the reverse of the parameters. Each fills 42 bytes,
    // so the command is 86 bytes long.
    EnviaComando("57" + Preenche(CodificarPaginaDeCodigoECF(MD5), 42) + Preenche(CodificarPaginaDeCodigoECF(NomeVersao), 42));
}

// ---- cheque

void TZIVoECFSweda::ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido,
                                  const QString& Cidade, const QDateTime& Data, const QString& Observacao)
{
    if (!ChequePronto())
        throw EZIVoECFErro(QStringLiteral("Cheque não está posicionado"));
    bool ok = false;
    int banco = Trim(Banco).toInt(&ok);
    // A bank that is not a number is sent as 1 instead of being refused.
    if (!ok)
        banco = 1;
    // The payee, the city and the currency in singular and plural go ahead in a command of their
    // own; the cheque command below carries the bank, amount, note and date.
    EnviaComando("44" + Preenche(CodificarPaginaDeCodigoECF(Favorecido), 80) +
                 Preenche(CodificarPaginaDeCodigoECF(Cidade), 30) + Preenche("Real", 20) + Preenche("Reais", 20));
    Dorme(300);

    const QByteArray cmd = "24" + ZerosEsquerda(banco, 3).toLatin1() + CampoNumerico(Valor, 2, 12) + " " +
                           Preenche(CodificarPaginaDeCodigoECF(Observacao), 120) + "4" +
                           FormatDateTime(QStringLiteral("ddmmyyyy"), Data).toLatin1();
    const bool retentar = Retentar();
    // Retrying stays off while the cheque is sent and its removal polled. The guard restores the
    // earlier setting on each way out, exceptions included.
    auto restaura = qScopeGuard([&] { SetRetentar(retentar); });
    SetRetentar(false);
    QDateTime inicio = Agora();
    SetAguardaImpressao(true);
    EnviaComando(cmd, 25);
    if (VersaoSweda() == swdB) {
        // On swdB the same command is sent twice, and the time limit counts from the second
        // sending.
        inicio = Agora();
        SetAguardaImpressao(true);
        EnviaComando(cmd, 25);
    }

    // The cheque's removal: polled until it leaves the station or the time is over.
    int limite = 25;
    for (;;) {
        bool presente = true;
        // The limit runs from before the command was sent, so printing time is part of the 25
        // seconds. If they are already over, the loop is skipped and the operator is asked at
        // once.
        while (Agora() < inicio.addSecs(limite)) {
            try {
                presente = ChequePronto();
            } catch (const Exception&) {
                // A failed query counts as "still there", so that an error is not mistaken for the
                // removal.
                presente = true;
                Dorme(100);
            }
            if (!presente)
                break;
        }
        if (!presente)
            return;
        // OK grants another 5 seconds of polling, and the question returns as long as the cheque
        // stays. Any other answer ends the method without an error.
        if (Dialogs::Mensagem(QStringLiteral("Favor remover o cheque e pressionar OK"), Dialogs::TituloPergunta,
                              Dialogs::icPergunta, Dialogs::btOKCancel) != Dialogs::mrOk)
            return;
        inicio = Agora();
        limite = 5;
    }
}

// ---- copies of a management report

void TZIVoECFSweda::ImprimirViasRelatorioGerencial(const QStringList& Relatorio, int Vias, int)
{
    const bool antiga = VersaoSweda() < swdC;
    ImprimirViasRelatorioPorLinha(Relatorio, Vias,
                                  antiga ? QStringLiteral("Enviando %s  %dª Via ") : MsgRelatorio(), !antiga,
                                  antiga ? QStringLiteral("Imprimindo Relatório Gerencial")
                                         : QStringLiteral("Fechando Relatório Gerencial"));
}

// ---- copies of a linked receipt

void TZIVoECFSweda::ImprimirViasCupomVinculado(const QStringList& Relatorio, int Vias)
{
    // From swdC on the base class does the work. Older versions first send all the copies, then go
    // through the closings in a second loop.
    if (VersaoSweda() >= swdC) {
        TZIVoECFClass::ImprimirViasCupomVinculado(Relatorio, Vias);
        return;
    }
    for (int i = 1; i <= Vias; ++i) {
        FormMsgPinta(QStringLiteral("Enviando %1  %2ª Via ").arg(QStringLiteral("Cupom Vinculado")).arg(i));
        for (const QString& linha : Relatorio) {
            // The line is cut to the printer's columns while still text, before the conversion to
            // bytes.
            LinhaCupomVinculado(CodificarPaginaDeCodigoECF(linha.left(Colunas())));
            if (Device() && Device()->ProcessaMensagens())
                QCoreApplication::processEvents();
        }
        // Between copies the paper is fed and the receipt reopened with the data saved by
        // AbreCupomVinculado, which must therefore have run before. The last copy is not followed
        // by a reopening.
        if (i < Vias) {
            PulaLinhas(0);
            EnviaComando("1900" + fsCMDVinculado);
        }
    }
    for (int i = 1; i <= Vias; ++i) {
        // The pause comes before each closing except the first: two copies give a closing, pause 1
        // and a closing.
        if (i > 1)
            PausarEntreVias(i - 1);
        FechaRelatorio();
    }
}

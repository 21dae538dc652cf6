// The driver base's command loop: the round trip of one command (EnviaComando), the
// writing of frames, the on-line test, the reply wait with its retry question, the
// wait window and the command log.

#include "ZIVoECFClass.h"

#include "Aplicacao.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "ZIVoECFFormMsg.h"
#include "EntradaQt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPalette>
#include <QScopeGuard>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
// A text of the log in the system code page.
QByteArray BytesLog(const QString& Texto) { return CodificaPagina(Texto, cpSistema); }

const QByteArray MarcaErro = QByteArrayLiteral("ZIVoErro: ");
}  // namespace

// ---- the command log

QByteArray TZIVoECFClass::TraduzLog(const QByteArray& Bytes)
{
    return ::TraduzLog(Bytes);
}

void TZIVoECFClass::GravaLog(const QByteArray& AString, bool Traduz)
{
    const QByteArray texto = Traduz ? TraduzLog(AString) : AString;
    if (OnGravarLog) {
        bool tratado = false;
        OnGravarLog(DecodificaPagina(texto, cpSistema), tratado);
        if (tratado)
            return;
    }
    if (fpArqLOG.isEmpty())
        return;
    QFile arquivo(CaminhoLocal(fpArqLOG));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    arquivo.write("-- " + BytesLog(FormatDateTime(QStringLiteral("dd/mm hh:nn:ss:zzz"), Agora())) + ' ' + texto + "\r\n");
}

// ---- one command

void TZIVoECFClass::AtivaPortaDoComando()
{
    if (fpDevice && !fpDevice->Ativo()) {
        GravaLog(BytesLog(QStringLiteral("   Ativando a porta: ") + fpDevice->Porta()));
        fpDevice->Ativar();
    }
}

QByteArray TZIVoECFClass::EnviaComando(const QByteArray& cmd)
{
    auto fechaPorta = [this] {
        if (fpControlePorta && fpDevice) {
            GravaLog(BytesLog(QStringLiteral("   Desativando a porta: ") + fpDevice->Porta()));
            fpDevice->Desativar();
        }
    };
    // The end of a command that reached the model, whatever happened there.
    auto encerra = [&] {
        SetAguardandoResposta(false);
        fpIgnorarErroSemPapel = false;
        GravaLog("    RX <- " + fpRespostaComando, true);
        fechaPorta();
    };

    QByteArray resultado;
    try {
        AtivaPortaDoComando();
        GravaLog(fpComandoLOG, true);
        if (fpDevice && !fpDevice->Ativo())
            throw EZIVoECFNaoInicializado(QStringLiteral("Componente ZIVoECF não está Ativo"));
        if (fpAguardandoResposta)
            throw EZIVoECFOcupado(
                QStringLiteral("Componente ZIVoECF ocupado\r\nAguardando resposta do comando anterior"));

        fpEmComando = true;
        fpPerguntasRetentar = 0;
        fpInicioComando = Agora();
        bool noModelo = false;
        try {
            VerificarEmLinha(3);
            fpBytesLidos = 0;
            noModelo = true;  // from here on the command is undone by encerra
            SetAguardandoResposta(true);
            resultado = EnviaComando_ECF(cmd);
        } catch (...) {
            fpEmComando = false;
            if (noModelo)
                encerra();
            else
                fechaPorta();  // a printer off line: the port is not kept either
            throw;
        }
        fpEmComando = false;
        encerra();
    } catch (...) {
        const QString mensagem = TAplicacao::MensagemDe(std::current_exception());
        fpComandoLOG.clear();
        GravaLog(BytesLog(QStringLiteral("\r\n----------------- ERRO -----------------\r\n") + mensagem +
                          QStringLiteral("\r\n") + QString(40, u'-') + QStringLiteral("\r\n")));
        throw;
    }
    fpComandoLOG.clear();
    return resultado;
}

QByteArray TZIVoECFClass::EnviaComando(const QByteArray& cmd, int lTimeOut)
{
    const int anterior = TimeOut();
    SetTimeOut(std::max(anterior, lTimeOut));
    auto restaura = qScopeGuard([&] { SetTimeOut(anterior); });
    return EnviaComando(cmd);
}

QByteArray TZIVoECFClass::EnviaComando(const QByteArray& cmd, int lTimeOut, int lTempoInicioMsg)
{
    const int anterior = fpTempoInicioMsg;
    fpTempoInicioMsg = std::max(anterior, lTempoInicioMsg);
    auto restaura = qScopeGuard([&] { fpTempoInicioMsg = anterior; });
    return EnviaComando(cmd, lTimeOut);
}

bool TZIVoECFClass::TransmitirComando(const QByteArray& cmd)
{
    if (!fpDevice)
        return true;
    try {
        AtivaPortaDoComando();
        GravaLog("                TX -> " + cmd, true);
        fpDevice->EnviaString(cmd);
        return true;
    } catch (const Exception&) {
        if (PerguntarRetentar(
                QStringLiteral("Comandos não estão sendo enviados para Impressora %1 ").arg(ModeloStr()),
                QStringLiteral("TransmitirComando")))
            return false;
        throw EZIVoECFSemResposta(QStringLiteral("Erro ao enviar comandos para a Impressora %1 ").arg(ModeloStr()));
    }
}

void TZIVoECFClass::VerificarEmLinha(int TimeOut)
{
    while (!EmLinha(TimeOut)) {
        if (!fpRetentar ||
            !PerguntarRetentar(QStringLiteral("A impressora %1 não está pronta.").arg(ModeloStr()),
                               QStringLiteral("VerEmLinha")))
            throw EZIVoECFSemResposta(QStringLiteral("Impressora %1 não está em linha").arg(ModeloStr()));
    }
}

// ---- the reply

void TZIVoECFClass::LerResposta()
{
    // Whether the user sees the wait: not when neither the message nor the blocking is
    // wanted, nor when the window could never appear before the time-out (unless the
    // wait also covers the printing); else when the application shows a window.
    bool visivel = false;
    if ((fpExibeMensagem || fpBloqueiaMouseTeclado) && (fpAguardaImpressao || TimeOut() - fpTempoInicioMsg >= 2))
        visivel = fpFormMsgControla && TZIVoECFFormMsg::JanelaPrincipal();

    // There is no system-wide input blocking, so a wait the user sees runs inside the
    // wait window (modal when BloqueiaMouseTeclado). A window already up (a procedure of
    // the driver's own running in it) takes the wait's texts instead of a second window.
    if (visivel && !fpFormMsg)
        FormMsgDoProcedure([this] { AguardarResposta(); }, 0);
    else
        AguardarResposta();

    if (fpRespostaComando.startsWith(MarcaErro.trimmed())) {
        fpRespostaComando.remove(0, MarcaErro.size());
        GravaLog("RespostaComando: " + fpRespostaComando, true);
        throw EZIVoECFTimeOut(QStringLiteral("Impressora %1 não está respondendo").arg(ModeloStr()));
    }
}

bool TZIVoECFClass::ProcessaMensagens() const { return !fpDevice || fpDevice->ProcessaMensagens(); }

// The reply wait: reads what comes until the model finds the reply complete (and, with
// AguardaImpressao, the printing ended). Silence past the deadline asks whether to keep
// trying (with Retentar); a wait that ends unanswered, or that reaches the command's
// absolute limit, leaves the reply marked with "ZIVoErro: ".
void TZIVoECFClass::AguardarResposta()
{
    // Always at the end: the printing wait is over and the wait's text is cleared.
    auto fim = [this] {
        fpAguardaImpressao = false;
        if (OnMsgAguarde)
            OnMsgAguarde(QString());
    };
    try {
        if (fpDevice)
            EsperaResposta();
    } catch (...) {
        fim();
        throw;
    }
    fim();
}

void TZIVoECFClass::EsperaResposta()
{
    fpRespostaComando.clear();
    const bool pinta = fpFormMsg && fpFormMsgControla;
    QDateTime agora = Agora();
    QDateTime limite = agora.addSecs(TimeOut());
    const QDateTime inicioMsg = agora.addSecs(fpTempoInicioMsg);
    const QDateTime inicio = fpEmComando && fpInicioComando.isValid() ? fpInicioComando : agora;
    const QDateTime limiteAbsoluto = inicio.addSecs(std::max(fpTempoMaximoComando, TimeOut()));
    // However the reply's bytes and the model move the deadline on (a reply still
    // coming, a printer busy printing), one wait ends within its time-out once for
    // itself and once for each retry it may take: a line that keeps sending (noise, a
    // byte a second, endless busy answers) cannot hold the command longer.
    const auto tetoDesde = [this](const QDateTime& Inicio) {
        return Inicio.addSecs(qint64(TimeOut()) * (1 + std::max(0, fpMaxRetentativas)));
    };
    QDateTime teto = tetoDesde(agora);
    auto esgotado = [&](const QDateTime& Instante) {
        return Instante > limite || Instante >= limiteAbsoluto || Instante >= teto;
    };

    bool leituraFeita = false;
    bool terminou = false;
    do {
        agora = Agora();
        if (pinta && agora >= inicioMsg) {
            const qint64 s = std::abs(agora.msecsTo(limite)) / 1000;
            QString texto;
            if (TimeOut() - s <= 1)
                texto = fpMsgTrabalhando;
            else {
                try {
                    texto = Format(fpMsgAguarde, {QVariant(int(s))});
                } catch (const Exception&) {
                    texto = fpMsgAguarde;
                }
            }
            FormMsgPinta(texto);
        }

        if (esgotado(agora)) {
            if (fpRetentar && agora < limiteAbsoluto) {
                if (pinta && fpFormMsg)
                    fpFormMsg->resize(0, 0);
                if (PerguntarRetentar(QStringLiteral("A impressora %1 não está repondendo.").arg(ModeloStr()),
                                      QStringLiteral("LerResposta"))) {
                    limite = Agora().addSecs(TimeOut());
                    teto = std::min(tetoDesde(Agora()), limiteAbsoluto);
                }
            }
            if (esgotado(Agora())) {
                fpRespostaComando.prepend(MarcaErro);
                break;
            }
        }

        terminou = true;
        if (!leituraFeita) {
            terminou = false;
            try {
                fpRespostaComando += fpDevice->LeString(100);
                if (fpRespostaComando.size() != fpBytesLidos) {
                    limite = Agora().addSecs(TimeOut());
                    fpBytesLidos = fpRespostaComando.size();
                }
            } catch (const Exception&) {
                Dorme(10);
            }
            leituraFeita = VerificaFimLeitura(fpRespostaComando, limite);
        } else if (fpAguardaImpressao) {
            terminou = VerificaFimImpressao(limite);
            if (!terminou)
                Dorme(200);
        }

        if (ProcessaMensagens())
            QCoreApplication::processEvents();
    } while (!terminou);
}

// ---- the retry question and input blocking

bool TZIVoECFClass::PerguntarRetentar(const QString& Mensagem, const QString& Situacao)
{
    if (fpEmComando) {
        if (fpPerguntasRetentar >= fpMaxRetentativas)
            return false;
        ++fpPerguntasRetentar;
    }
    const bool bloqueado = fpMouseTecladoBloqueado;
    if (bloqueado)
        BloquearMouseTeclado(false, true);
    auto bloqueia = qScopeGuard([&] {
        if (bloqueado)
            BloquearMouseTeclado(true, false);
    });
    bool resposta = false;
    if (OnMsgRetentar)
        OnMsgRetentar(Mensagem, Situacao, resposta);
    else if (fpRetentar)
        resposta = Dialogs::Pergunta(Mensagem + QStringLiteral("\r\n\r\nDeseja tentar novamente ?"));
    return resposta;
}

void TZIVoECFClass::BloquearMouseTeclado(bool Bloqueia, bool LimparTeclado)
{
    if (LimparTeclado)
        for (const QEvent::Type tipo : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::removePostedEvents(nullptr, tipo);
    fpMouseTecladoBloqueado = Bloqueia;
}

// ---- the wait window

QWidget* TZIVoECFClass::FormMsg() const { return fpFormMsg; }

bool TZIVoECFClass::FormMsgDoProcedure(const std::function<void()>& AProcedure, quint16 TeclaParaFechar)
{
    if (fpFormMsg)
        throw EZIVoECFErro(QStringLiteral("Erro. Chamada recurssiva de FormMsgDoProcedure"));

    QColor cor = QApplication::palette().color(QPalette::Highlight);
    QFont fonte = QApplication::font();
    QColor corFonte = QApplication::palette().color(QPalette::WindowText);
    if (TZIVoECF* componente = ObterComponenteECF(this)) {
        cor = componente->FormMsgColor();
        fonte = componente->FormMsgFonte();
        corFonte = componente->FormMsgCorFonte();
    }
    fpFormMsgProcedure = AProcedure;
    fpFormMsgTeclaParaFechar = TeclaParaFechar;
    fpFormMsgEstado = fmsProcessando;
    fpFormMsgTemErro = false;
    fpFormMsgErro.clear();
    {
        auto janela = std::make_unique<TZIVoECFFormMsg>(cor, fonte, corFonte);
        fpFormMsg = janela.get();
        auto libera = qScopeGuard([this] {
            fpFormMsg = nullptr;
            fpFormMsgProcedure = nullptr;
        });

        janela->OnTecla = [this](quint16 Tecla) {
            if (fpFormMsgTeclaParaFechar != 0 && Tecla == fpFormMsgTeclaParaFechar && fpFormMsgEstado != fmsAbortado)
                fpFormMsgEstado = fmsAbortado;
        };
        janela->OnPodeFechar = [this] { return fpFormMsgEstado != fmsProcessando; };
        janela->Centraliza();

        if (fpBloqueiaMouseTeclado) {
            janela->setWindowModality(Qt::ApplicationModal);
            QEventLoop laco;
            Liga(janela.get(), &TZIVoECFFormMsg::Fechada, &laco, &QEventLoop::quit);
            auto* temporizador = new QTimer(janela.get());
            temporizador->setSingleShot(true);
            temporizador->setInterval(3);
            Liga(temporizador, &QTimer::timeout, janela.get(), [this, temporizador] {
                temporizador->stop();
                FormMsgExecutaProcedure();
            });
            janela->show();
            temporizador->start();
            laco.exec();
            // A loop that left before the timer fired (the program ending) still runs it.
            if (temporizador->isActive()) {
                temporizador->stop();
                FormMsgExecutaProcedure();
            }
        } else {
            janela->show();
            FormMsgExecutaProcedure();
        }
    }
    if (fpFormMsgTemErro)
        throw EZIVoECFErro(fpFormMsgErro);
    return true;
}

// Runs the window's procedure and closes the window; an error is kept for the caller.
void TZIVoECFClass::FormMsgExecutaProcedure()
{
    auto guardaErro = [this] {
        if (!fpFormMsgTemErro) {
            fpFormMsgTemErro = true;
            fpFormMsgErro = TAplicacao::MensagemDe(std::current_exception());
        }
    };
    try {
        if (fpFormMsgProcedure)
            fpFormMsgProcedure();
    } catch (...) {
        guardaErro();
    }
    try {
        if (OnMsgAguarde)
            OnMsgAguarde(QString());
    } catch (...) {
        guardaErro();
    }
    fpFormMsgEstado = fpFormMsgEstado == fmsProcessando ? fmsConcluido : fmsAbortado;
    if (fpFormMsg) {
        fpFormMsg->close();
        if (QWidget* principal = TZIVoECFFormMsg::JanelaPrincipal(fpFormMsg)) {
            principal->raise();
            principal->activateWindow();
        }
    }
}

void TZIVoECFClass::FormMsgPinta(const QString& Texto)
{
    if (OnMsgAguarde)
        OnMsgAguarde(Texto);
    if (fpFormMsg && fpFormMsg->isVisible() && fpExibeMensagem) {
        // The window stays on top by its flags; it takes the keyboard back.
        fpFormMsg->activateWindow();
        fpFormMsg->setFocus();
        fpFormMsg->Pinta(Texto);
        if (ProcessaMensagens())
            QCoreApplication::processEvents();
    }
}

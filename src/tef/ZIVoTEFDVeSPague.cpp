// The V&SPague client: connection, exchange of frames, conversations, data collection
// and the operations.
#include "ZIVoTEFDVeSPague.h"

#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Processos.h"
#include "Relogio.h"
#include "SocketTCP.h"
#include "ZIVoTEFD.h"

#include <QMap>
#include <QRegularExpression>

namespace {

const QString Executar = QStringLiteral("executar");
const QString ColetaMensagem = QStringLiteral("automacao_coleta_mensagem");
const QString ColetaInformacao = QStringLiteral("automacao_coleta_informacao");
const QString TempoExcedido = QStringLiteral("Tempo limite de espera excedido");

// The frame as the log shows it: the operator's answers hidden.
QString TextoLog(const QByteArray& Frame)
{
    // The match runs from the field name to the end of its line, so
    // automacao_coleta_informacao="1234" is logged as automacao_coleta_informacao="********". The
    // group keeps the name and the equals sign.
    static const QRegularExpression informacao(QStringLiteral("(automacao_coleta_informacao=)[^\\r\\n]*"));
    return DecodificaPagina(Frame, cpSistema).replace(informacao, QStringLiteral("\\1\"********\""));
}

// Runs Passo and then Fim, also when Passo raises.
template <class P, class F>
auto ComFim(P&& Passo, F&& Fim)
{
    // Fim must not raise and must bear being run twice: it is called inside the try, so an
    // exception of its own would lead to the catch and a second call.
    try {
        if constexpr (std::is_void_v<decltype(Passo())>) {
            Passo();
            Fim();
        } else {
            // The result is held until Fim has run. A void Passo has nothing to hold, hence the
            // separate branch.
            auto r = Passo();
            Fim();
            return r;
        }
    } catch (...) {
        Fim();
        throw;
    }
}

}  // namespace

const QByteArray& TZIVoTEFDVeSPague::Terminador()
{
    static const QByteArray t("\r\n\t\t\r\n\t\t\t\r\n\t\t\r\n\t");
    return t;
}

TZIVoTEFDVeSPague::TZIVoTEFDVeSPague(QObject* AOwner)
    : TZIVoTEFDClass(AOwner)
{
    SetTipo(gpVeSPague);
    SetName(QStringLiteral("VeSPague"));
    // The exchange runs over a socket, so the request, answer, status and temporary file names are
    // left empty.
    SetArqReq(QString());
    SetArqResp(QString());
    SetArqSTS(QString());
    SetArqTemp(QString());
    SetGPExeName(QString());
    // The response must be of this type, because RespVeSPague casts fResp to it without a check.
    fResp = std::make_unique<TZIVoTEFDRespVeSPague>();
    fResp->SetTipoGP(gpVeSPague);
    fEnderecoIP = QStringLiteral("localhost");
    fPorta = QStringLiteral("60906");
    fTransacaoCRT = QStringLiteral("Cartao Vender");
    fTransacaoCHQ = QStringLiteral("Cheque Consultar");
    fTransacaoCNC = QStringLiteral("Administracao Cancelar");
    fTransacaoReImpressao = QStringLiteral("Administracao Reimprimir");
    fTransacaoPendente = QStringLiteral("Administracao Pendente");
}

TZIVoTEFDVeSPague::~TZIVoTEFDVeSPague() { FecharConexao(); }

TZIVoTEFDRespVeSPague& TZIVoTEFDVeSPague::RespVeSPague() { return static_cast<TZIVoTEFDRespVeSPague&>(*fResp); }

// The number of copies is fixed at 2, whatever value is given.
void TZIVoTEFDVeSPague::SetNumVias(int Valor)
{
    Q_UNUSED(Valor);
    TZIVoTEFDClass::SetNumVias(2);
}

void TZIVoTEFDVeSPague::SetTimeOut(int Valor)
{
    // The same limit serves connecting, sending and each wait for an answer.
    if (Valor < 100)
        throw EZIVoTEFDErro(QStringLiteral("Valor mínimo deve ser 100"));
    fTimeOut = Valor;
}

// ---- connection

int TZIVoTEFDVeSPague::AbrirConexao()
{
    if (!fSocket)
        fSocket = std::make_unique<TSocketTCP>();
    // The socket object is kept between connections, so it is closed first and a reconnection
    // starts from a closed socket.
    fSocket->Fecha();
    return fSocket->Conecta(fEnderecoIP, fPorta, fTimeOut);
}

int TZIVoTEFDVeSPague::FecharConexao() { return fSocket ? fSocket->Fecha() : 0; }

QString TZIVoTEFDVeSPague::DescricaoConexao(int Codigo) const
{
    return QStringLiteral("\r\nEndereço: ") + fEnderecoIP + QStringLiteral("\r\nPorta: ") + fPorta +
           QStringLiteral("\r\nErro: ") + QString::number(Codigo) + u'-' + (fSocket ? fSocket->DescricaoErro() : QString());
}

void TZIVoTEFDVeSPague::Inicializar()
{
    if (Inicializado())
        return;
    // Both handlers are checked before connecting because ColetarDados calls them without testing
    // them, in the middle of a conversation.
    if (!OnExibeMenu)
        throw EZIVoTEFDErro(QStringLiteral("Evento \"OnExibeMenu\" não programado"));
    if (!OnObtemCampo)
        throw EZIVoTEFDErro(QStringLiteral("Evento \"OnObtemCampo\" não programado"));
    int erro = AbrirConexao();
    // Only a refused connection leads to starting the client program, and only with automatic
    // activation on and both program and parameters given. Another error goes straight to the
    // exception below.
    if (erro == TSocketTCP::ErroRecusado && AutoAtivarGP() && !GPExeName().isEmpty() && !fGPExeParams.isEmpty()) {
        AtivarGP();
        // Up to ten more attempts, each after a pause. The loop also stops when the error changes
        // to something other than a refusal, which is then raised.
        for (int i = 0; i < 10 && erro == TSocketTCP::ErroRecusado; ++i) {
            Dorme(1000);
            GravaLog(QStringLiteral("Tentativa de conexão ") + QString::number(i));
            erro = AbrirConexao();
        }
    }
    if (erro != 0)
        throw EZIVoTEFDErro(QStringLiteral("Erro ao conectar no V&SPague") + DescricaoConexao(erro));
    GravaLog(Name() + QStringLiteral(" Inicializado VeSPague"));
    IniciarSessao();
    VerificarTransacoesPendentesClass(true);
    // Marked last: if the opening of the session or the check of pending transactions raises, the
    // object stays uninitialized and VerificaAtivo will run Inicializar again.
    MarcaInicializado(true);
}

void TZIVoTEFDVeSPague::DesInicializar()
{
    FecharConexao();
    TZIVoTEFDClass::DesInicializar();
}

void TZIVoTEFDVeSPague::AtivarGP()
{
    if (GPExeName().isEmpty())
        throw EZIVoTEFDErro(QStringLiteral("Linha de comando de execuçao do V&SPague Cliente não definida"));
    if (fGPExeParams.isEmpty())
        throw EZIVoTEFDErro(QStringLiteral("Parametros de Execução para o V&SPague Cliente não informados\r\n"
                                           "Especifique: IPSerividor Porta  Exemplo:\r\n200.111.222.333 65432"));
    GravaLog(QStringLiteral("Ativando V&SPague Client: ") + GPExeName() + u' ' + fGPExeParams);
    ExecutaPrograma(GPExeName(), fGPExeParams, true);
    Dorme(2000);
    TEFD()->RestaurarFocoAplicacao();
}

void TZIVoTEFDVeSPague::VerificaAtivo()
{
    if (Inicializado())
        TZIVoTEFDClass::VerificaAtivo();
    else
        Inicializar();
}

// ---- the exchange

void TZIVoTEFDVeSPague::EnviarFrame()
{
    auto envia = [this] {
        const QByteArray frame = fReqVS.FrameEnvio();
        GravaLog(QStringLiteral("TRANSMITINDO ->\r\n") + TextoLog(frame));
        const int erro = fSocket->Envia(frame, fTimeOut);
        GravaLog(QStringLiteral("  TRANSMITIDO, (") + QString::number(erro) + QStringLiteral(") ") +
                 fSocket->DescricaoErro() + QStringLiteral("\r\n"));
        return erro;
    };
    // RespostaDoPedido matches answers against these numbers. A new request sets the collection
    // number back to 0, so that the first question is compared with the request and not with an
    // answer from an earlier conversation.
    if (fReqVS.IsColeta()) {
        fSequencialColeta = fReqVS.Sequencial();
    } else {
        fSequencialPedido = fReqVS.Sequencial();
        fServicoPedido = fReqVS.Servico();
        fSequencialColeta = 0;
    }
    int erro = envia();
    // A lost connection is reopened once and the same request is sent again; if that fails as
    // well, the error is raised.
    if (erro == TSocketTCP::ErroReset || erro == TSocketTCP::ErroNaoConectado) {
        GravaLog(QStringLiteral("** Tentando Re-conexao"));
        FecharConexao();
        Dorme(1000);
        AbrirConexao();
        erro = envia();
    }
    if (erro != 0)
        throw EZIVoTEFDErro(QStringLiteral("Erro ao Transmitir Comando para V&SPague") + DescricaoConexao(erro));
}

void TZIVoTEFDVeSPague::EnviarReceberFrame()
{
    if (!fSocket)
        throw EZIVoTEFDErro(QStringLiteral("TEF ") + Name() + QStringLiteral(" não inicializado"));
    // The previous answer is dropped before sending, so a failed exchange does not leave it to be
    // taken for the new one. EncerraSessao depends on this, as it looks at fRespVS after catching
    // an exception.
    fRespVS.Clear();
    EnviarFrame();
    // After an interruption the service gets a bounded number of waits to answer.
    int esperasAposInterrupcao = -1;
    for (;;) {
        GravaLog(QStringLiteral("Aguardando Resposta do V&SPague"));
        QByteArray texto;
        const int erro = fSocket->Recebe(Terminador(), fTimeOut, texto);
        if (erro == 0) {
            GravaLog(QStringLiteral("<- RECEBIDO\r\n") + DecodificaPagina(texto, cpSistema));
            fRespVS.SetFrameEnvio(texto);
            if (!RespostaDoPedido()) {
                // A late answer to an earlier request (or one that names none): never taken
                // for the answer to this one.
                GravaLog(QStringLiteral("<- DESPREZADO: não responde ao pedido ") + QString::number(fSequencialPedido) +
                         (fSequencialColeta > 0 ? QStringLiteral(" (coleta ") + QString::number(fSequencialColeta) + u')'
                                                : QString()));
                fRespVS.Clear();
                continue;
            }
            // The request goes out again under the number the service gave: sent as 7 and answered
            // with code 2 and number 9, it is repeated as 9, and EnviarFrame makes 9 the number
            // expected from then on.
            if (fRespVS.Retorno() == 2) {
                fReqVS.SetSequencial(fRespVS.Sequencial());
                EnviarFrame();
                continue;
            }
            ChecarRetorno(fRespVS.Retorno());
            return;
        }
        GravaLog(QStringLiteral("<- ERRO, (") + QString::number(erro) + QStringLiteral(") ") + fSocket->DescricaoErro());
        // Only a timeout keeps the loop waiting; other socket errors end the exchange.
        if (erro != TSocketTCP::ErroTimeOut)
            throw EZIVoTEFDErro(QStringLiteral("Erro ao Receber resposta do V&SPague") + DescricaoConexao(erro));
        // The counter is -1 until an interruption, and the waits are then not counted. With
        // fMaximoTentativas at 3, an interruption sets it to 0 and the third timeout after it
        // raises.
        if (esperasAposInterrupcao >= 0 && ++esperasAposInterrupcao >= fMaximoTentativas)
            throw EZIVoTEFDSTSInvalido(TempoExcedido);
        bool interromper = false;
        if (TEFD()->OnAguardaResp)
            TEFD()->OnAguardaResp(QStringLiteral("23"), 0, interromper);
        if (interromper) {
            GravaLog(QStringLiteral("** Interrompido pelo usuário **"));
            // The number is taken before Clear wipes the request. The interruption goes out as a
            // collection frame with code 9 and the next number: after request 12 it carries 13.
            const int sequencial = fReqVS.Sequencial() + 1;
            fReqVS.Clear();
            fReqVS.SetIsColeta(true);
            fReqVS.SetSequencial(sequencial);
            fReqVS.SetRetorno(9);
            EnviarFrame();
            // A further interruption sends another frame but does not restart the count, so the
            // limit on waits still holds.
            if (esperasAposInterrupcao < 0)
                esperasAposInterrupcao = 0;
        }
    }
}

// A frame answers the last request when:
// - it carries "sequencial": equal to the request's; for the start and the end of a
//   conversation also a lower number with the same service (the service's own count,
//   which the conversation then takes); any number with return code 2 (the service
//   asks for the request again under its number);
// - it is a collection frame without "sequencial": its collection number is above the
//   last answer sent (the next question), or at least the request's number when no
//   answer was sent yet (the first question).
// Anything else (a leftover of an earlier request, a frame naming no number) is not.
bool TZIVoTEFDVeSPague::RespostaDoPedido()
{
    int sequencial = 0;
    // A missing or zero number leaves the decision to the collection test further down.
    if (fRespVS.LeInteiro(QStringLiteral("sequencial"), sequencial) && sequencial > 0) {
        if (sequencial == fSequencialPedido || (fSequencialColeta == 0 && fRespVS.Retorno() == 2))
            return true;
        // If "iniciar" went out as 20, an answer to "iniciar" with number 5 is accepted, while one
        // with 25 is discarded unless its code is 2.
        const bool conversa = fServicoPedido == QLatin1String("iniciar") || fServicoPedido == QLatin1String("finalizar");
        return conversa && fSequencialColeta == 0 && sequencial < fSequencialPedido &&
               fRespVS.Servico() == fServicoPedido;
    }
    if (!fRespVS.IsColeta())
        return false;
    const int coleta = fRespVS.Sequencial();
    // For request 12 the first question may carry 12. Once it is answered as 12, a repeated 12 is
    // discarded and 13 is the lowest number accepted.
    return fSequencialColeta > 0 ? coleta > fSequencialColeta : coleta >= fSequencialPedido;
}

void TZIVoTEFDVeSPague::ChecarRetorno(int Codigo)
{
    // These codes are outcomes that the callers tell apart themselves, so they come back without
    // an exception.
    if (Codigo == 0 || Codigo == 1 || Codigo == 3 || Codigo == 9)
        return;
    // The service's own message takes precedence; the fixed texts below fill in only when it sent
    // none.
    QString mensagem = fRespVS.GetParamString(fRespVS.IsColeta() ? ColetaMensagem : QStringLiteral("mensagem"));
    if (mensagem.isEmpty() && Codigo == TZIVoTEFDVeSPagueCmd::RetornoInvalido)
        mensagem = QStringLiteral("Resposta do V&SPague sem código de retorno válido");
    if (mensagem.isEmpty() && Codigo == 5)
        mensagem = QStringLiteral("Parâmetros insuficientes ou inválidos");
    else if (mensagem.isEmpty() && Codigo == 8)
        mensagem = TempoExcedido;
    // Another code without a message does not raise: the caller finds it in fRespVS, and
    // IniciarTransacao, for one, returns it.
    if (!mensagem.isEmpty())
        throw EZIVoTEFDSTSInvalido(mensagem);
}

// ---- conversations

void TZIVoTEFDVeSPague::IniciarSessao()
{
    // Repeats the opening until the service answers this same service with code 1, for at most
    // fMaximoTentativas rounds.
    for (int rodada = 0;; ++rodada) {
        if (rodada >= fMaximoTentativas)
            throw EZIVoTEFDSTSInvalido(TempoExcedido);
        fReqVS.SetServico(QStringLiteral("iniciar"));
        fReqVS.AddParamString(QStringLiteral("aplicacao"), fAplicacao);
        fReqVS.AddParamString(QStringLiteral("versao"), fAplicacaoVersao);
        EnviarReceberFrame();
        // A lower number in the answer is the service's own count, and the conversation goes on
        // from it: a request sent as 20 and answered as 5 leaves fReqVS at 5.
        if (fRespVS.Sequencial() < fReqVS.Sequencial())
            fReqVS.SetSequencial(fRespVS.Sequencial());
        if (fRespVS.Retorno() == 1 && fRespVS.Servico() == fReqVS.Servico())
            return;
    }
}

void TZIVoTEFDVeSPague::FinalizarSessao()
{
    fReqVS.SetServico(QStringLiteral("finalizar"));
    EnviarReceberFrame();
    if (fRespVS.Sequencial() < fReqVS.Sequencial())
        fReqVS.SetSequencial(fRespVS.Sequencial());
}

// The end of a conversation, repeated until the service answers it with 1.
void TZIVoTEFDVeSPague::EncerraSessao()
{
    for (int rodada = 0;; ++rodada) {
        if (rodada >= fMaximoTentativas)
            throw EZIVoTEFDSTSInvalido(TempoExcedido);
        // A failed attempt is only logged and uses up a round, so a passing error does not stop
        // the closing from being tried again.
        try {
            FinalizarSessao();
        } catch (const std::exception& e) {
            GravaLog(Name() + QStringLiteral(" FinalizarSessao: ") + QString::fromUtf8(e.what()));
        }
        if (fRespVS.Retorno() == 1)
            return;
    }
}

void TZIVoTEFDVeSPague::FinalizarRequisicao()
{
    // A question still open is answered before the conversation can be closed.
    if (fRespVS.IsColeta() && fRespVS.Retorno() == 0)
        ColetarDados();
    // The message is read first because the exchanges of EncerraSessao replace fRespVS. It is
    // shown once the conversation is closed, so the operator does not hold the service waiting.
    const QString mensagem = fRespVS.GetParamString(fRespVS.IsColeta() ? ColetaMensagem : QStringLiteral("mensagem"));
    EncerraSessao();
    if (!mensagem.isEmpty())
        TEFD()->DoExibeMsg(opmOK, mensagem);
}

void TZIVoTEFDVeSPague::FinalizarDesfazimento()
{
    // The code is kept before FinalizarRequisicao overwrites the answer. A 9 raises only after the
    // conversation has been closed.
    const int codigo = fRespVS.Retorno();
    FinalizarRequisicao();
    if (codigo == 9)
        throw EZIVoTEFDErro(QStringLiteral("A operação de desfazimento será reiniciada."));
}

// ---- transactions

int TZIVoTEFDVeSPague::IniciarTransacao(const QString& Transacao, const QString& Header, double Valor,
                                        const QString& Documento, const QString& Extra)
{
    // The flag is up while ProcessarRetornoTransacao works, so a transaction started from one of
    // the handlers it calls is refused here.
    if (AguardandoResposta())
        throw EZIVoTEFDErro(QStringLiteral("Requisição anterior não concluida"));
    // Compared with this fixed name, in any letter case, and not with fTransacaoCNC. A
    // cancellation under another name would go through ColetarDados without its confirmation.
    fCancelandoTransacao = Transacao.toUpper() == QLatin1String("ADMINISTRACAO CANCELAR");
    IniciarSessao();
    fReqVS.SetServico(Executar);
    fReqVS.AddParamString(QStringLiteral("transacao"), Transacao);
    // An amount of zero or less is left out of the request, whereas the adjustment is always sent,
    // as 0.
    if (Valor > 0)
        fReqVS.AddParamDouble(QStringLiteral("transacao_valor"), Valor);
    if (!fTransacaoOpcao.isEmpty())
        fReqVS.AddParamString(QStringLiteral("transacao_opcao"), fTransacaoOpcao);
    fReqVS.AddParamDouble(QStringLiteral("transacao_valor_ajuste"), 0);
    // Extra is added as it stands, so it must already be a complete name="value" line, as LinhaNSU
    // builds it.
    if (!Extra.isEmpty())
        fReqVS.Params() << Extra;
    EnviarReceberFrame();

    const int codigo = fRespVS.Retorno();
    // The old response is cleared for a refused code too, so the caller does not find the data of
    // an earlier transaction.
    fResp->Clear();
    if (codigo != 0 && codigo != 1)
        return codigo;
    const QString documento = Documento.isEmpty() ? QString::number(IDSeq()) : Documento;
    // Read after the exchange, since the service may have had the request repeated under another
    // number.
    const int sequencial = fReqVS.Sequencial();
    TZIVoTEFDArquivo& c = fResp->Conteudo();
    c.GravaInformacao(899, 100, Header);
    c.GravaInformacao(899, 101, QString::number(sequencial));
    c.GravaInformacao(899, 102, documento);
    TZIVoInformacao centavos;
    centavos.SetAsFloat(Valor);
    c.GravaInformacao(899, 103, centavos);
    // Field 27 keeps what ExecutaFinalizacao needs later, the transaction and its number joined by
    // a bar, as in "Cartao Vender|15".
    c.GravaInformacao(27, 0, Transacao + u'|' + QString::number(sequencial));
    fResp->SetTipoGP(gpVeSPague);
    fReq->Clear();
    fReq->SetHeader(Header);
    fReq->SetID(sequencial);
    fReq->SetDocumentoVinculado(documento);
    fReq->SetValorTotal(Valor);
    return codigo;
}

void TZIVoTEFDVeSPague::ColetarDados()
{
    // The answers below reuse fReqVS with the numbers of the questions; the request's number is
    // put back at the end, also after an exception.
    const int sequencialPedido = fReqVS.Sequencial();
    // Answers by question number. The confirmation reads 3 (date), 4 (document), 5 (sale amount)
    // and 7 (amount to cancel); one not yet answered shows as empty.
    QMap<int, QString> historico;
    bool cancelamentoConfirmado = false;
    auto confirmaCancelamento = [&](bool ComValorACancelar) {
        // Set before asking, so the operator is asked once per collection, whatever the reply.
        cancelamentoConfirmado = true;
        QString texto = QStringLiteral("Data da Venda: ") + historico.value(3) + QStringLiteral("\r\nValor da Venda: ") +
                        historico.value(5) + QStringLiteral("\r\n");
        if (ComValorACancelar)
            texto += QStringLiteral("Valor a Cancelar: ") + historico.value(7) + QStringLiteral("\r\n");
        texto += QStringLiteral("Docto: ") + historico.value(4) +
                 QStringLiteral("\r\n\r\nConfirma o cancelamento desta transação?");
        if (TEFD()->DoExibeMsg(opmYesNo, texto) == 7)
            return false;
        SetSalvarArquivoBackup(false);
        return true;
    };
    ComFim(
        [&] {
            // Each pass answers one question, and EnviarReceberFrame brings the next frame into
            // fRespVS. The loop ends with a frame that is not a collection or has a code other
            // than 0.
            while (fRespVS.IsColeta() && fRespVS.Retorno() == 0) {
                bool cancela = false;
                QString resposta;
                QString mensagem = fRespVS.GetParamString(ColetaMensagem);
                const QString mascara = fRespVS.GetParamString(QStringLiteral("automacao_coleta_mascara"));
                const QString tipoTexto = fRespVS.GetParamString(QStringLiteral("automacao_coleta_tipo"));
                const QChar tipo = tipoTexto.isEmpty() ? QChar(u' ') : tipoTexto.at(0);
                QStringList opcoes, extras;
                fRespVS.GetParamStrings(QStringLiteral("automacao_coleta_opcao"), opcoes);
                fRespVS.GetParamStrings(QStringLiteral("automacao_coleta_video_mensagem"), extras);

                if (fCancelandoTransacao && !cancelamentoConfirmado &&
                    mensagem.contains(QLatin1String("SOLICITANDO"), Qt::CaseInsensitive) && !confirmaCancelamento(false)) {
                    // With the message emptied, a refused cancellation does not go on to show the
                    // service's text; the answer sent is the cancelling one.
                    mensagem.clear();
                    cancela = true;
                }

                // A single option is answered without asking the operator.
                if (opcoes.size() == 1) {
                    resposta = opcoes.first();
                } else if (opcoes.size() == 2 && opcoes[0] == QLatin1String("Sim") && opcoes[1] == QStringLiteral("Não")) {
                    // Exactly "Sim" and "Não", in this order, become a yes/no question: 6 answers
                    // the first, 7 the second, and another result cancels. Other lists go to the
                    // menu.
                    const int r = TEFD()->DoExibeMsg(opmYesNo, mensagem);
                    if (r == 6)
                        resposta = opcoes[0];
                    else if (r == 7)
                        resposta = opcoes[1];
                    else
                        cancela = true;
                } else if (!opcoes.isEmpty()) {
                    TEFD()->BloquearMouseTeclado(false);
                    // Starting at -1 makes a handler that chooses nothing count as a cancellation,
                    // as does an index outside the list.
                    int item = -1;
                    OnExibeMenu(mensagem, opcoes, extras, item);
                    TEFD()->BloquearMouseTeclado(true);
                    if (item >= 0 && item < opcoes.size())
                        resposta = opcoes[item];
                    else
                        cancela = true;
                } else if (tipo == u' ') {
                    // No options and no type means there is nothing to enter: the text is shown if
                    // there is one, and the reply goes back without information.
                    if (!mensagem.isEmpty())
                        TEFD()->DoExibeMsg(opmExibirMsgOperador, mensagem);
                } else {
                    TEFD()->BloquearMouseTeclado(false);
                    bool digitado = false;
                    OnObtemCampo(mensagem, mascara, tipo, resposta, digitado);
                    TEFD()->BloquearMouseTeclado(true);
                    if (!digitado)
                        cancela = true;
                }

                // The answer must carry the number of the question it belongs to.
                const int sequencialPergunta = fRespVS.Sequencial();
                fReqVS.Clear();
                fReqVS.SetIsColeta(true);
                fReqVS.SetSequencial(sequencialPergunta);
                if (!resposta.isEmpty()) {
                    // A numeric field is sent as a number, and text that cannot be read as one
                    // becomes 0. The history keeps the text as entered.
                    if (tipo == u'N')
                        fReqVS.AddParamDouble(ColetaInformacao, StrToFloatDef(resposta, 0));
                    else
                        fReqVS.AddParamString(ColetaInformacao, resposta);
                    historico.insert(fReqVS.Sequencial(), resposta);
                }
                // Placed after the history is filled, so the amount just entered can appear in the
                // question, and before the sending, so a refusal can still turn this reply into a
                // 9.
                if (fCancelandoTransacao && !cancelamentoConfirmado &&
                    mensagem.compare(QLatin1String("VALOR CANCELAMENTO"), Qt::CaseInsensitive) == 0 &&
                    !confirmaCancelamento(true))
                    cancela = true;
                fReqVS.SetRetorno(cancela ? 9 : 0);
                EnviarReceberFrame();
            }
        },
        [&] {
            fReqVS.Clear();
            fReqVS.SetIsColeta(false);
            fReqVS.SetSequencial(sequencialPedido);
        });
}

int TZIVoTEFDVeSPague::ProcessarRetornoTransacao()
{
    // The flag and the input lock are released by the closing step of ComFim, on each return and
    // on an exception.
    SetAguardandoResposta(true);
    TEFD()->BloquearMouseTeclado(true);
    return ComFim(
        [&] {
            int codigo = fRespVS.Retorno();
            if (fRespVS.IsColeta()) {
                ColetarDados();
                // The collection ends with another frame in fRespVS, and its code is the one that
                // decides.
                codigo = fRespVS.Retorno();
            }
            if (codigo != 0 && codigo != 1)
                return codigo;
            TZIVoTEFDRespVeSPague& resp = RespVeSPague();
            resp.Conteudo().GravaInformacao(899, 101, QString::number(fRespVS.Sequencial()));
            const QString reservados = QStringLiteral("retorno,sequencial,servico");
            for (const QString& linha : fRespVS.Params()) {
                // Only the first equals sign separates: "a=b=c" gives the name "a" and the value
                // "b=c". A line without one is a name with an empty value.
                const qsizetype igual = linha.indexOf(u'=');
                const QString nome = igual < 0 ? linha : linha.left(igual);
                if (!reservados.contains(nome))
                    resp.GravaInformacao(nome, igual < 0 ? QString() : linha.mid(igual + 1));
            }
            // With code 1 and receipt lines already in the answer, the transaction and number
            // stored by IniciarTransacao are emptied; with code 0 they stay.
            if (codigo == 1 && fRespVS.Params().join(QString()).contains(QLatin1String("transacao_comprovante_")))
                resp.Conteudo().GravaInformacao(27, 0, QString());
            // Runs last, when all the fields are in place.
            resp.ConteudoToProperty();
            return codigo;
        },
        [&] {
            SetAguardandoResposta(false);
            TEFD()->BloquearMouseTeclado(false);
        });
}

QString TZIVoTEFDVeSPague::LinhaNSU(const QString& NSU)
{
    // " 123 " gives transacao_nsu="123". A blank NSU gives an empty text, which IniciarTransacao
    // leaves out of the request.
    const QString nsu = NSU.trimmed();
    return nsu.isEmpty() ? QString() : QStringLiteral("transacao_nsu=\"") + nsu + u'"';
}

void TZIVoTEFDVeSPague::ExecutaFinalizacao(const QString& Finalizacao, int Retorno)
{
    // "Cartao Vender|15" splits into the transaction and number 15. Without a bar the whole text
    // is the transaction and the number is 0, as it is when the number cannot be read.
    const qsizetype barra = Finalizacao.indexOf(u'|');
    const QString transacao = barra < 0 ? Finalizacao : Finalizacao.left(barra);
    const int sequencial = barra < 0 ? 0 : StrToIntDef(Finalizacao.mid(barra + 1).trimmed(), 0);
    fReqVS.Clear();
    fReqVS.SetSequencial(sequencial);
    fReqVS.SetRetorno(Retorno);
    fReqVS.AddParamString(QStringLiteral("servico"), Executar);
    fReqVS.AddParamString(QStringLiteral("transacao"), transacao);
    EnviarReceberFrame();
}

void TZIVoTEFDVeSPague::DesfazerPendente(const QString& NSU, double Valor)
{
    // The option is set before IniciarTransacao, which adds it to the request.
    if (fTemPendencias)
        fTransacaoOpcao = QStringLiteral("Confirmar");
    if (IniciarTransacao(fTransacaoPendente, QStringLiteral("ADM"), Valor, QString(), LinhaNSU(NSU)) == 0)
        ProcessarRetornoTransacao();
    if (fTemPendencias) {
        // Lowered before FinalizarDesfazimento, which raises on code 9, so the flag does not stay
        // up after that exception.
        fTemPendencias = false;
        FinalizarDesfazimento();
    } else {
        ProcessarResposta();
    }
}

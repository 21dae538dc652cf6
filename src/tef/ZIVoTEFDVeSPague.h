#pragma once

// The client of the V&SPague payment service, a program of its own reached over TCP:
// text frames of name="value" lines, conversations, data collection through the
// client's two events, confirmation and undo by transaction name and sequence.

#include "ZIVoTEFDClass.h"

#include <functional>

class TSocketTCP;

// One frame: one line name="value" per parameter, in the order of insertion.
class TZIVoTEFDVeSPagueCmd {
public:
    QStringList& Params() { return fParams; }
    const QStringList& Params() const { return fParams; }
    bool IsColeta() const { return fIsColeta; }
    void SetIsColeta(bool Valor) { fIsColeta = Valor; }
    // Read from the frame the first time it is asked, then kept.
    int Sequencial();
    void SetSequencial(int Valor);
    // The return code; RetornoInvalido when the frame has none that reads (absent, not a
    // decimal number, negative or beyond 32 bits): such a frame is never a success.
    int Retorno() const;
    void SetRetorno(int Valor);
    static constexpr int RetornoInvalido = -1;
    QString Servico() const { return GetParamString(QStringLiteral("servico")); }
    // A new request: sequencial (the kept number + 1), retorno 1 and servico.
    void SetServico(const QString& Valor);
    // The bytes to send: each line with CR LF, "\xHH" turned into that byte.
    QByteArray FrameEnvio() const;
    // Takes a received frame (see the source for the line rules).
    void SetFrameEnvio(const QByteArray& Valor);

    void Clear();
    void AddParamString(const QString& Nome, const QString& Valor);
    void AddParamInteger(const QString& Nome, int Valor);
    void AddParamDouble(const QString& Nome, double Valor);
    // Tipo "D" date, "H" or "T" time, anything else both.
    void AddParamDateTime(const QString& Nome, const QDateTime& Valor, const QString& Tipo = QString());
    void AddParamStrings(const QString& Nome, const QStringList& Valor);
    QString GetParamString(const QString& Nome) const;
    // 0 when absent or unreadable (also beyond 32 bits: never cut to a smaller number).
    int GetParamInteger(const QString& Nome) const;
    // The parameter as a 32-bit decimal integer; false when absent or unreadable.
    bool LeInteiro(const QString& Nome, int& Valor) const;
    double GetParamDouble(const QString& Nome) const;
    QDateTime GetParamDateTime(const QString& Nome) const;
    void GetParamStrings(const QString& Nome, QStringList& Valor) const;

    // The value encodings, shared with the response.
    static QString TextoDeValor(const QString& Valor);
    static double NumeroDeTexto(const QString& Texto);
    static QDateTime DataHoraDeTexto(const QString& Texto);
    static QString TextoDeNumero(double Valor);
    // Every byte below 32 or above 127 as "\xHH" (Windows-1252 bytes).
    static QString Escapa(const QString& Texto);

private:
    QString ValorBruto(const QString& Nome) const;
    void GravaLinha(const QString& Nome, const QString& ValorCodificado);

    QStringList fParams;
    bool fIsColeta = false;
    int fSequencial = 0;
};

// The response of the service: its result parameters as "name = value" lines.
class TZIVoTEFDRespVeSPague : public TZIVoTEFDResp {
public:
    bool TransacaoAprovada() const override { return true; }
    void ConteudoToProperty() override;
    // Stores the frame text Informacao escaped under PalavraChave (empty removes the line).
    void GravaInformacao(const QString& PalavraChave, const QString& Informacao);
};

// Shows a menu with extra lines (Memo); ItemSelecionado comes in as -1.
using TZIVoTEFDVeSPagueExibeMenu = std::function<void(const QString& Titulo, const QStringList& Opcoes,
                                                      const QStringList& Memo, int& ItemSelecionado)>;
// Captures one field; Digitado comes in false and must be set to go on.
using TZIVoTEFDVeSPagueObtemCampo = std::function<void(const QString& Titulo, const QString& Mascara, QChar Tipo,
                                                       QString& Resposta, bool& Digitado)>;

class TZIVoTEFDVeSPague : public TZIVoTEFDClass {
public:
    explicit TZIVoTEFDVeSPague(QObject* AOwner);
    ~TZIVoTEFDVeSPague() override;

    TZIVoTEFDVeSPagueExibeMenu OnExibeMenu;
    TZIVoTEFDVeSPagueObtemCampo OnObtemCampo;

    QString Aplicacao() const { return fAplicacao; }
    void SetAplicacao(const QString& Valor) { fAplicacao = Valor; }
    QString AplicacaoVersao() const { return fAplicacaoVersao; }
    void SetAplicacaoVersao(const QString& Valor) { fAplicacaoVersao = Valor; }
    QString GPExeParams() const { return fGPExeParams; }
    void SetGPExeParams(const QString& Valor) { fGPExeParams = Valor; }
    QString EnderecoIP() const { return fEnderecoIP; }
    void SetEnderecoIP(const QString& Valor) { fEnderecoIP = Valor; }
    QString Porta() const { return fPorta; }
    void SetPorta(const QString& Valor) { fPorta = Valor; }
    int TimeOut() const { return fTimeOut; }
    // Below 100 raises "Valor mínimo deve ser 100".
    void SetTimeOut(int Valor);
    bool TemPendencias() const { return fTemPendencias; }
    void SetTemPendencias(bool Valor) { fTemPendencias = Valor; }
    QString TransacaoADM() const { return fTransacaoADM; }
    void SetTransacaoADM(const QString& Valor) { fTransacaoADM = Valor; }
    QString TransacaoCRT() const { return fTransacaoCRT; }
    void SetTransacaoCRT(const QString& Valor) { fTransacaoCRT = Valor; }
    QString TransacaoCHQ() const { return fTransacaoCHQ; }
    void SetTransacaoCHQ(const QString& Valor) { fTransacaoCHQ = Valor; }
    QString TransacaoCNC() const { return fTransacaoCNC; }
    void SetTransacaoCNC(const QString& Valor) { fTransacaoCNC = Valor; }
    QString TransacaoOpcao() const { return fTransacaoOpcao; }
    void SetTransacaoOpcao(const QString& Valor) { fTransacaoOpcao = Valor; }
    QString TransacaoReImpressao() const { return fTransacaoReImpressao; }
    void SetTransacaoReImpressao(const QString& Valor) { fTransacaoReImpressao = Valor; }
    QString TransacaoPendente() const { return fTransacaoPendente; }
    void SetTransacaoPendente(const QString& Valor) { fTransacaoPendente = Valor; }
    // Rounds the service may take to start or end a conversation, or to answer after an
    // interruption, before "Tempo limite de espera excedido".
    int MaximoTentativas() const { return fMaximoTentativas; }
    void SetMaximoTentativas(int Valor) { fMaximoTentativas = Valor < 1 ? 1 : Valor; }

    TSocketTCP* Socket() const { return fSocket.get(); }
    TZIVoTEFDVeSPagueCmd& ReqVS() { return fReqVS; }
    TZIVoTEFDVeSPagueCmd& RespVS() { return fRespVS; }
    static const QByteArray& Terminador();

    // Always 2 copies.
    void SetNumVias(int Valor) override;
    void FinalizarRequisicao() override;
    void ProcessarResposta() override;
    bool ProcessarRespostaPagamento(const QString& IndiceFPG_ECF, double Valor) override;
    void Inicializar() override;
    void DesInicializar() override;
    void AtivarGP() override;
    void VerificaAtivo() override;
    void VerificarTransacoesPendentesClass(bool aVerificarCupom) override;
    void ATV() override;
    bool ADM() override;
    bool CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
             int Moeda = 0) override;
    bool CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
             const QString& CMC7 = QString(), QChar TipoPessoa = u' ', const QString& DocumentoPessoa = QString(),
             const QDateTime& DataCheque = QDateTime(), const QString& Banco = QString(),
             const QString& Agencia = QString(), const QString& AgenciaDC = QString(),
             const QString& Conta = QString(), const QString& ContaDC = QString(), const QString& Cheque = QString(),
             const QString& ChequeDC = QString(), const QString& Compensacao = QString()) override;
    using TZIVoTEFDClass::CNC;
    using TZIVoTEFDClass::CNF;
    using TZIVoTEFDClass::NCN;
    void NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor = 0,
             const QString& DocumentoVinculado = QString()) override;
    void CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
             const QString& DocumentoVinculado = QString()) override;
    bool CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor) override;

private:
    TZIVoTEFDRespVeSPague& RespVeSPague();
    int AbrirConexao();
    int FecharConexao();
    QString DescricaoConexao(int Codigo) const;
    void EnviarFrame();
    void EnviarReceberFrame();
    // Whether the frame in RespVS answers the last request sent (see the source).
    bool RespostaDoPedido();
    void ChecarRetorno(int Codigo);
    void IniciarSessao();
    void FinalizarSessao();
    void EncerraSessao();
    int IniciarTransacao(const QString& Transacao, const QString& Header, double Valor, const QString& Documento,
                         const QString& Extra);
    void ColetarDados();
    int ProcessarRetornoTransacao();
    void DesfazerPendente(const QString& NSU, double Valor);
    void FinalizarDesfazimento();
    bool Pagamento(const QString& Transacao, const QString& Header, double Valor, const QString& IndiceFPG_ECF,
                   const QString& DocumentoVinculado);
    void ExecutaFinalizacao(const QString& Finalizacao, int Retorno);
    static QString LinhaNSU(const QString& NSU);

    QString fAplicacao, fAplicacaoVersao, fGPExeParams, fEnderecoIP, fPorta;
    int fTimeOut = 1000;
    bool fTemPendencias = false;
    QString fTransacaoADM, fTransacaoCRT, fTransacaoCHQ, fTransacaoCNC, fTransacaoOpcao, fTransacaoReImpressao,
        fTransacaoPendente;
    int fMaximoTentativas = 10;
    std::unique_ptr<TSocketTCP> fSocket;
    TZIVoTEFDVeSPagueCmd fReqVS, fRespVS;
    bool fCancelandoTransacao = false;
    // The last request sent outside the data collection (its sequence number and service)
    // and the sequence number of the last collection answer sent after it (0: none).
    int fSequencialPedido = 0;
    QString fServicoPedido;
    int fSequencialColeta = 0;
};

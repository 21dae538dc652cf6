#pragma once

// The TEF component: the one object the application talks to for card and cheque
// transactions. It owns one client per payment manager, forwards the operations to
// the current one, keeps the approved payments still to be printed and confirmed,
// and reaches the fiscal printer, the screen and the keyboard only through its events.

#include "ZIVoTEFDClass.h"

#include <QObject>
#include <functional>

enum TZIVoTEFDOperacaoECF {
    opeAbreGerencial, opeFechaGerencial, opePulaLinhas, opeSubTotalizaCupom, opeFechaCupom, opeFechaVinculado,
    opeCancelaCupom, opeImprimePagamentos
};
enum TZIVoTEFDOperacaoMensagem {
    opmOK, opmYesNo, opmExibirMsgOperador, opmRemoverMsgOperador, opmExibirMsgCliente, opmRemoverMsgCliente,
    opmDestaqueVia
};
enum TZIVoTEFDInfoECF { ineSubTotal, ineEstadoECF, ineTotalAPagar };
enum TZIVoTEFDTipoRelatorio { trGerencial, trVinculado };

// The names of the enumeration values, as the log and the messages show them.
QString NomeOperacaoECF(TZIVoTEFDOperacaoECF Valor);
QString NomeOperacaoMensagem(TZIVoTEFDOperacaoMensagem Valor);
QString NomeInfoECF(TZIVoTEFDInfoECF Valor);
QString NomeTipoRelatorio(TZIVoTEFDTipoRelatorio Valor);

// The answer "yes" of OnExibeMsg for opmYesNo.
constexpr int mrYesTEF = 6;
// The default of InfoECFAsDouble for the callers that need a real number.
constexpr double InfoECFSemValor = -98787158;

// The automation's identification sent to the managers (fields 701, 716, 738).
class TZIVoTEFDIdentificacao {
public:
    QString NomeAplicacao() const { return fNomeAplicacao; }
    void SetNomeAplicacao(const QString& Valor) { fNomeAplicacao = Valor.trimmed(); }
    QString VersaoAplicacao() const { return fVersaoAplicacao; }
    void SetVersaoAplicacao(const QString& Valor) { fVersaoAplicacao = Valor.trimmed(); }
    // Trimmed and cut to 8 characters.
    QString SoftwareHouse() const { return fSoftwareHouse; }
    void SetSoftwareHouse(const QString& Valor) { fSoftwareHouse = Valor.trimmed().left(8); }
    QString RazaoSocial() const { return fRazaoSocial; }
    void SetRazaoSocial(const QString& Valor) { fRazaoSocial = Valor.trimmed(); }
    QString RegistroCertificacao() const { return fRegistroCertificacao; }
    void SetRegistroCertificacao(const QString& Valor) { fRegistroCertificacao = Valor.trimmed(); }

private:
    QString fNomeAplicacao, fVersaoAplicacao, fSoftwareHouse, fRazaoSocial, fRegistroCertificacao;
};

// A group of pending responses paid in one printer payment.
struct TZIVoTEFDGrupoRespostasPendentes {
    QString IndiceFPG_ECF;
    int OrdemPagamento = 0;
    double Total = 0;
};
using TZIVoTEFDArrayGrupoRespostasPendentes = std::vector<TZIVoTEFDGrupoRespostasPendentes>;

class TZIVoTEFD : public QObject {
    Q_OBJECT
public:
    // The fifteen clients in this order, which is the order of every loop over them.
    explicit TZIVoTEFD(QObject* AOwner = nullptr);
    ~TZIVoTEFD() override;

    // ---- events (results by reference, preset as the names say)
    std::function<void(TZIVoTEFDOperacaoMensagem Operacao, const QString& Mensagem, int& AModalResult)> OnExibeMsg;
    std::function<void(TZIVoTEFDOperacaoECF Operacao, TZIVoTEFDResp* Resp, int& RetornoECF)> OnComandaECF;
    std::function<void(double DescAcre, int& RetornoECF)> OnComandaECFSubtotaliza;
    std::function<void(const QString& IndiceECF, double Valor, int& RetornoECF)> OnComandaECFPagamento;
    std::function<void(const QString& COO, const QString& IndiceECF, double Valor, int& RetornoECF)>
        OnComandaECFAbreVinculado;
    std::function<void(TZIVoTEFDTipoRelatorio TipoRelatorio, int Via, const QStringList& ImagemComprovante,
                       int& RetornoECF)>
        OnComandaECFImprimeVia;
    std::function<void(TZIVoTEFDInfoECF Operacao, QString& RetornoECF)> OnInfoECF;
    std::function<void(const QString& Arquivo, int SegundosTimeOut, bool& Interromper)> OnAguardaResp;
    std::function<void(bool Bloqueia, bool& Tratado)> OnBloqueiaMouseTeclado;
    std::function<void(bool& Tratado)> OnLimpaTeclado;
    std::function<void(bool& Tratado)> OnRestauraFocoAplicacao;
    std::function<void(TZIVoTEFDReq* Req)> OnAntesFinalizarRequisicao;
    std::function<void(TZIVoTEFDResp* RespostaPendente)> OnAntesCancelarTransacao;
    std::function<void(TZIVoTEFDRespostasPendentes* RespostasPendentes)> OnDepoisCancelarTransacoes;
    std::function<void(TZIVoTEFDRespostasPendentes* RespostasPendentes)> OnDepoisConfirmarTransacoes;
    std::function<void(TZIVoTEFDReqEstado EstadoReq)> OnMudaEstadoReq;
    std::function<void(TZIVoTEFDRespEstado EstadoResp)> OnMudaEstadoResp;
    std::function<void(TZIVoTEFDTipo GP, const QString& ALogLine, bool& Tratado)> OnGravarLog;

    // ---- settings
    TZIVoTEFDIdentificacao& Identificacao() { return fIdentificacao; }
    bool MultiplosCartoes() const { return fMultiplosCartoes; }
    void SetMultiplosCartoes(bool Valor);
    int NumeroMaximoCartoes() const { return fNumeroMaximoCartoes; }
    void SetNumeroMaximoCartoes(int Valor) { fNumeroMaximoCartoes = Valor < 0 ? 0 : Valor; }
    bool AutoAtivarGP() const { return fAutoAtivarGP; }
    void SetAutoAtivarGP(bool Valor) { fAutoAtivarGP = Valor; }
    bool ExibirMsgAutenticacao() const { return fExibirMsgAutenticacao; }
    void SetExibirMsgAutenticacao(bool Valor) { fExibirMsgAutenticacao = Valor; }
    bool AutoEfetuarPagamento() const { return fAutoEfetuarPagamento; }
    void SetAutoEfetuarPagamento(bool Valor);
    bool AutoFinalizarCupom() const { return fAutoFinalizarCupom; }
    void SetAutoFinalizarCupom(bool Valor);
    int NumVias() const { return fNumVias; }
    // Also on every text-file client that still holds the previous value.
    void SetNumVias(int Valor);
    bool ImprimirViaClienteReduzida() const { return fImprimirViaClienteReduzida; }
    void SetImprimirViaClienteReduzida(bool Valor) { fImprimirViaClienteReduzida = Valor; }
    int EsperaSTS() const { return fEsperaSTS; }
    // Also on every text-file client that still holds the previous value.
    void SetEsperaSTS(int Valor);
    int EsperaSleep() const { return fEsperaSleep; }
    // 10 to 500 milliseconds.
    void SetEsperaSleep(int Valor);
    int EsperaMinimaMensagemFinal() const { return fEsperaMinimaMensagemFinal; }
    void SetEsperaMinimaMensagemFinal(int Valor) { fEsperaMinimaMensagemFinal = Valor; }
    // Empty reads as the program folder + "TEF".
    QString PathBackup() const;
    // Trimmed, one trailing separator removed; refused while the current client is initialised.
    void SetPathBackup(const QString& Valor);
    QString ArqLOG() const { return fArqLOG; }
    // Also on every client that still holds the previous value.
    void SetArqLOG(const QString& Valor);
    bool CHQEmGerencial() const { return fCHQEmGerencial; }
    void SetCHQEmGerencial(bool Valor) { fCHQEmGerencial = Valor; }
    double TrocoMaximo() const { return fTrocoMaximo; }
    void SetTrocoMaximo(double Valor) { fTrocoMaximo = Valor; }
    bool SuportaSaque() const { return fSuportaSaque; }
    void SetSuportaSaque(bool Valor) { fSuportaSaque = Valor; }
    bool SuportaDesconto() const { return fSuportaDesconto; }
    void SetSuportaDesconto(bool Valor) { fSuportaDesconto = Valor; }
    bool SuportaReajusteValor() const { return fSuportaReajusteValor; }
    void SetSuportaReajusteValor(bool Valor) { fSuportaReajusteValor = Valor; }
    bool SuportaNSUEstendido() const { return fSuportaNSUEstendido; }
    void SetSuportaNSUEstendido(bool Valor) { fSuportaNSUEstendido = Valor; }
    bool ConfirmarAntesDosComprovantes() const { return fConfirmarAntesDosComprovantes; }
    void SetConfirmarAntesDosComprovantes(bool Valor) { fConfirmarAntesDosComprovantes = Valor; }
    // Set by OnAntesCancelarTransacao when the document a pending card paid stays (the
    // printer keeps the coupon): the card is confirmed instead of undone and its backup
    // kept, so that the document's sale is stored with it. Cleared before each call.
    bool ManterTransacao() const { return fManterTransacao; }
    void SetManterTransacao(bool Valor) { fManterTransacao = Valor; }
    // Failed rounds after which a pending file or response is left for the next start-up.
    int TentativasPendentes() const { return fTentativasPendentes; }
    void SetTentativasPendentes(int Valor) { fTentativasPendentes = Valor < 1 ? 1 : Valor; }

    // ---- the clients
    TZIVoTEFDClass* TEFDial() const { return Cliente(gpTefDial); }
    TZIVoTEFDClass* TEFDisc() const { return Cliente(gpTefDisc); }
    TZIVoTEFDClass* TEFHiper() const { return Cliente(gpHiperTef); }
    TZIVoTEFDClass* TEFCliSiTef() const { return Cliente(gpCliSiTef); }
    TZIVoTEFDClass* TEFVeSPague() const { return Cliente(gpVeSPague); }
    TZIVoTEFDClass* TEFGPU() const { return Cliente(gpTefGpu); }
    TZIVoTEFDClass* TEFBanese() const { return Cliente(gpBanese); }
    TZIVoTEFDClass* TEFAuttar() const { return Cliente(gpTefAuttar); }
    TZIVoTEFDClass* TEFGood() const { return Cliente(gpGoodCard); }
    TZIVoTEFDClass* TEFFoxWin() const { return Cliente(gpFoxWin); }
    TZIVoTEFDClass* TEFCliDTEF() const { return Cliente(gpCliDTEF); }
    TZIVoTEFDClass* TEFPetrocard() const { return Cliente(gpPetrocard); }
    TZIVoTEFDClass* TEFCrediShop() const { return Cliente(gpCrediShop); }
    TZIVoTEFDClass* TEFTicketCar() const { return Cliente(gpTicketCar); }
    TZIVoTEFDClass* TEFConvCard() const { return Cliente(gpConvCard); }
    // The client of a manager (nullptr for gpNenhum).
    TZIVoTEFDClass* Cliente(TZIVoTEFDTipo GP) const;
    const TZIVoTEFDClassList& Clientes() const { return fTEFList; }

    // ---- the current client
    TZIVoTEFDTipo GPAtual() const { return fGPAtual; }
    void SetGPAtual(TZIVoTEFDTipo Valor);
    TZIVoTEFDClass* TEF() const { return fTefClass; }
    TZIVoTEFDReq& Req() const { return fTefClass->Req(); }
    TZIVoTEFDResp& Resp() const { return fTefClass->Resp(); }
    QString ArqTemp() const;
    QString ArqReq() const;
    QString ArqSTS() const;
    QString ArqResp() const;
    QString GPExeName() const;
    bool AguardandoResposta() const { return fTefClass->AguardandoResposta(); }
    TZIVoTEFDRespostasPendentes& RespostasPendentes() { return fRespostasPendentes; }
    bool TecladoBloqueado() const { return fTecladoBloqueado; }
    TZIVoTEFDReqEstado EstadoReq() const { return fEstadoReq; }
    void SetEstadoReq(TZIVoTEFDReqEstado Valor);
    TZIVoTEFDRespEstado EstadoResp() const { return fEstadoResp; }
    void SetEstadoResp(TZIVoTEFDRespEstado Valor);

    // ---- operations
    // Checks the events and the backup folder, then initialises one client (enabling it)
    // or every enabled one.
    void Inicializar(TZIVoTEFDTipo GP = gpNenhum);
    void DesInicializar(TZIVoTEFDTipo GP = gpNenhum);
    bool Inicializado(TZIVoTEFDTipo GP = gpNenhum);
    void AtivarGP(TZIVoTEFDTipo GP = gpNenhum);
    void ATV(TZIVoTEFDTipo GP = gpNenhum);
    bool ADM(TZIVoTEFDTipo GP = gpNenhum);
    bool CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(), int Moeda = 0);
    bool CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
             const QString& CMC7 = QString(), QChar TipoPessoa = u' ', const QString& DocumentoPessoa = QString(),
             const QDateTime& DataCheque = QDateTime(), const QString& Banco = QString(),
             const QString& Agencia = QString(), const QString& AgenciaDC = QString(), const QString& Conta = QString(),
             const QString& ContaDC = QString(), const QString& Cheque = QString(), const QString& ChequeDC = QString(),
             const QString& Compensacao = QString());
    bool CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor);
    void CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
             const QString& DocumentoVinculado = QString());
    void NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor = 0,
             const QString& DocumentoVinculado = QString());
    virtual bool PRE(double Valor, const QString& DocumentoVinculado = QString(), int Moeda = 0);

    // ---- the printer, the screen and the keyboard, through the events
    // One letter of "CGLNOPRV".
    QChar EstadoECF();
    QString InfoECFAsString(TZIVoTEFDInfoECF Operacao);
    double InfoECFAsDouble(TZIVoTEFDInfoECF Operacao, double DefaultValue = 0);
    int DoExibeMsg(TZIVoTEFDOperacaoMensagem Operacao, const QString& Mensagem, bool ManterTempoMinimo = false);
    int ComandarECF(TZIVoTEFDOperacaoECF Operacao);
    int ECFSubtotaliza(double DescAcres);
    int ECFPagamento(const QString& Indice, double Valor);
    int ECFAbreVinculado(const QString& COO, const QString& Indice, double Valor);
    int ECFImprimeVia(TZIVoTEFDTipoRelatorio TipoRelatorio, int Via, const QStringList& ImagemComprovante);
    void BloquearMouseTeclado(bool Bloqueia);
    void LimparTeclado();
    void RestaurarFocoAplicacao();
    // Waits, processing window messages, until EsperaMinimaMensagemFinal seconds have passed since Inicio.
    void AguardarTempoMinimoDeExibicao(const QDateTime& Inicio);

    // ---- finishing the coupon
    void AgruparRespostasPendentes(TZIVoTEFDArrayGrupoRespostasPendentes& Grupo);
    void FinalizarCupom(bool DesbloquearMouseTecladoNoTermino = true);
    void ImprimirTransacoesPendentes();
    void ConfirmarTransacoesPendentes(bool ApagarRespostasPendentes = true);
    void CancelarTransacoesPendentes();

    // Logs through the current client.
    void GravaLog(const QString& Texto);

private:
    void VerificaSemPendentes(const QString& Propriedade);

    TZIVoTEFDIdentificacao fIdentificacao;
    bool fMultiplosCartoes = false;
    int fNumeroMaximoCartoes = 0;
    bool fAutoAtivarGP = true;
    bool fExibirMsgAutenticacao = true;
    bool fAutoEfetuarPagamento = false;
    bool fAutoFinalizarCupom = true;
    int fNumVias = 2;
    bool fImprimirViaClienteReduzida = false;
    int fEsperaSTS = 7;
    int fEsperaSleep = 250;
    int fEsperaMinimaMensagemFinal = 5;
    QString fPathBackup;
    QString fArqLOG;
    bool fCHQEmGerencial = false;
    double fTrocoMaximo = 0;
    bool fSuportaSaque = true, fSuportaDesconto = true, fSuportaReajusteValor = false, fSuportaNSUEstendido = false;
    bool fConfirmarAntesDosComprovantes = false;
    bool fManterTransacao = false;
    int fTentativasPendentes = 3;

    TZIVoTEFDClassList fTEFList;
    TZIVoTEFDRespostasPendentes fRespostasPendentes;
    TZIVoTEFDTipo fGPAtual = gpNenhum;
    TZIVoTEFDClass* fTefClass = nullptr;
    bool fTecladoBloqueado = false;
    TZIVoTEFDReqEstado fEstadoReq = reqNenhum;
    TZIVoTEFDRespEstado fEstadoResp = respNenhum;
    QDateTime fTempoMsgOperador, fTempoMsgCliente;
};

// The client of a manager as the component creates it.
TZIVoTEFDClass* CriaClienteTEF(TZIVoTEFDTipo Tipo, TZIVoTEFD* AOwner);

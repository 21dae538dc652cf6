#pragma once

// The SiTef client: the payment library "CliSiTef32I.dll" loaded at run time drives the
// whole dialogue by returning one command at a time; the client answers through the
// component's events and its own OnExibeMenu and OnObtemCampo, and collects every field
// the library hands back in its response.

#include "ZIVoTEFDClass.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class TBibliotecaDinamica;

enum TZIVoTEFDCliSiTefOperacaoCampo { tcString, tcDouble, tcCMC7, tcBarCode };

// Shows a menu: ItemSelecionado comes in as -1, VoltarMenu as false.
using TZIVoTEFDCliSiTefExibeMenu =
    std::function<void(const QString& Titulo, const QStringList& Opcoes, int& ItemSelecionado, bool& VoltarMenu)>;
// Captures one field: Resposta comes in with the automatic answer, Digitado as true, VoltarMenu as false.
using TZIVoTEFDCliSiTefObtemCampo =
    std::function<void(const QString& Titulo, int TamanhoMinimo, int TamanhoMaximo, int TipoCampo,
                       TZIVoTEFDCliSiTefOperacaoCampo Operacao, QString& Resposta, bool& Digitado, bool& VoltarMenu)>;

// The fields of a SiTef dialogue, as the loop stores them.
class TZIVoTEFDRespCliSiTef : public TZIVoTEFDResp {
public:
    TZIVoTEFDRespCliSiTef() { SetTipoGP(gpCliSiTef); }
    bool TransacaoAprovada() const override { return true; }
    void ConteudoToProperty() override;
    // Stores one value escaped ("\xHH" for bytes below 32 or above 127); fields 141, 142,
    // 600 to 607 and 611 to 624 take the first free sequence, every other one 000.
    void GravaInformacao(int Identificacao, const QString& Informacao);
};

class TZIVoTEFDCliSiTef : public TZIVoTEFDClass {
public:
    explicit TZIVoTEFDCliSiTef(QObject* AOwner);
    ~TZIVoTEFDCliSiTef() override;

    static inline const QString NomeDLL = QStringLiteral("CliSiTef32I.dll");

    QString EnderecoIP() const { return fEnderecoIP; }
    void SetEnderecoIP(const QString& Valor) { fEnderecoIP = Valor; }
    QString CodigoLoja() const { return fCodigoLoja; }
    void SetCodigoLoja(const QString& Valor) { fCodigoLoja = Valor; }
    QString NumeroTerminal() const { return fNumeroTerminal; }
    void SetNumeroTerminal(const QString& Valor) { fNumeroTerminal = Valor; }
    QString CNPJEstabelecimento() const { return fCNPJEstabelecimento; }
    void SetCNPJEstabelecimento(const QString& Valor) { fCNPJEstabelecimento = Valor; }
    QString CNPJSoftwareHouse() const { return fCNPJSoftwareHouse; }
    void SetCNPJSoftwareHouse(const QString& Valor) { fCNPJSoftwareHouse = Valor; }
    QString Operador() const { return fOperador; }
    void SetOperador(const QString& Valor) { fOperador = Valor; }
    int PortaPinPad() const { return fPortaPinPad; }
    void SetPortaPinPad(int Valor) { fPortaPinPad = Valor; }
    QStringList& ParametrosAdicionais() { return fParametrosAdicionais; }
    void SetParametrosAdicionais(const QStringList& Valor) { fParametrosAdicionais = Valor; }
    QString Restricoes() const { return fRestricoes; }
    void SetRestricoes(const QString& Valor) { fRestricoes = Valor; }
    // Empty: the current time as "hhmmss".
    QString DocumentoFiscal() const;
    void SetDocumentoFiscal(const QString& Valor) { fDocumentoFiscal = Valor; }
    // Not set: the current date and time.
    QDateTime DataHoraFiscal() const;
    void SetDataHoraFiscal(const QDateTime& Valor) { fDataHoraFiscal = Valor; }
    int OperacaoATV = 111;
    int OperacaoADM = 110;
    int OperacaoCRT = 0;
    int OperacaoCHQ = 1;
    int OperacaoCNC = 200;
    int OperacaoPRE = 115;
    int OperacaoReImpressao = 112;
    bool ExibirErroRetorno = false;
    bool UsaUTF8 = false;
    TZIVoTEFDCliSiTefExibeMenu OnExibeMenu;
    TZIVoTEFDCliSiTefObtemCampo OnObtemCampo;

    // Automatic answers, "field=answer"; cleared when a transaction is finished.
    QStringList& Respostas() { return fRespostas; }
    // Folder of the library (empty: the bare file name).
    QString PathDLL() const { return fPathDLL; }
    void SetPathDLL(const QString& Valor) { fPathDLL = Valor; }

    // Always 2 copies.
    void SetNumVias(int Valor) override;
    QString CopiarResposta() override;
    void ProcessarResposta() override;
    bool ProcessarRespostaPagamento(const QString& IndiceFPG_ECF, double Valor) override;
    void ChecarRequisicaoIniciada() override;
    void Inicializar() override;
    void DesInicializar() override;
    void AtivarGP() override;
    void VerificaAtivo() override {}

    using TZIVoTEFDClass::CNC;
    using TZIVoTEFDClass::CNF;
    using TZIVoTEFDClass::NCN;
    void ATV() override;
    bool ADM() override;
    bool CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
             int Moeda = 0) override;
    bool CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
             const QString& CMC7 = QString(), QChar TipoPessoa = u' ', const QString& DocumentoPessoa = QString(),
             const QDateTime& DataCheque = QDateTime(), const QString& Banco = QString(),
             const QString& Agencia = QString(), const QString& AgenciaDC = QString(), const QString& Conta = QString(),
             const QString& ContaDC = QString(), const QString& Cheque = QString(), const QString& ChequeDC = QString(),
             const QString& Compensacao = QString()) override;
    void NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor = 0,
             const QString& DocumentoVinculado = QString()) override;
    void CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
             const QString& DocumentoVinculado = QString()) override;
    bool CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor) override;
    bool PRE(double Valor, const QString& DocumentoVinculado = QString(), int Moeda = 0) override;

    void FinalizarTransacao(bool Confirma, const QString& DocumentoVinculado, const QString& ParamAdic = QString());
    int DefineMensagemPermanentePinPad(const QString& Mensagem);
    int ObtemQuantidadeTransacoesPendentes(const QDateTime& Data, const QString& CupomFiscal);
    int EnviaRecebeSiTefDireto(qint16 RedeDestino, qint16 FuncaoSiTef, qint16 OffsetCartao, const QString& DadosTx,
                               QString& DadosRx, qint16& CodigoResposta, qint16 TempoEsperaRx,
                               const QString& CuponFiscal, bool Confirmar);
    int ValidaCampoCodigoEmBarras(const QString& Dados, qint16& Tipo);
    bool VerificaPresencaPinPad();

    // The message shown for a failed function's status (empty: none).
    static QString MensagemErroRetorno(int Status);
    // The discount is left to the automation (a software house, a subtotal event, no automatic payment).
    bool AutomacaoTrataDesconto() const;

private:
    struct TFuncoes;

    void CarregaDLL();
    void DescarregaDLL();
    TZIVoTEFDRespCliSiTef& RespSiTef();
    int IniciarFuncaoInterativa(int Funcao, const QString& Header, double Valor, const QString& Documento,
                                QString Restricoes);
    int ContinuarFuncaoInterativa();
    // Starts a function, runs its dialogue and tells the reason of a failure; true on status 0.
    bool ExecutaFuncao(int Funcao, const QString& Header, double Valor, const QString& Documento,
                       const QString& Restricoes);
    void TratarErroRetorno(int Status);
    QByteArray Ansi(const QString& Texto) const;
    QString DeAnsi(const QByteArray& Bytes) const;

    std::unique_ptr<TBibliotecaDinamica> fDLL;
    std::unique_ptr<TFuncoes> fFuncoes;
    QString fEnderecoIP, fCodigoLoja, fNumeroTerminal, fCNPJEstabelecimento, fCNPJSoftwareHouse, fOperador;
    int fPortaPinPad = 0;
    QStringList fParametrosAdicionais;
    QString fRestricoes, fDocumentoFiscal;
    QDateTime fDataHoraFiscal;
    QStringList fRespostas;
    QString fPathDLL;
    bool fIniciouRequisicao = false, fReimpressao = false, fCancelamento = false;
    QString fDocumentosProcessados;
    QString fArqBackUp;
    // Fields whose value the operator typed in this dialogue (masked in the debug log).
    QSet<int> fCamposDigitados;
};
